/*
 * Takes chunks through construction, terrain loading, details loading with four neighbours, edits
 * and unloading, all on really generated terrain. The base fixture builds every chunk with one
 * shared noise and a null store, and slips a test's own change records in between the two loading
 * steps. The derived fixture points the same store pointer at a manager on a temporary folder, so
 * loading and unloading go through files. Expected heights come from a column scan or from the
 * unedited terrain, so the tests do not depend on the exact surface the seed gives.
 */
#include "world/chunk_data.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/noise/noise.h"
#include "save/save_data_manager.h"

namespace oak {
namespace {

namespace fs = std::filesystem;
using B = BlockTypes;
using C = ChunkSaveData::C;

constexpr int32_t kSeed = 12345;

class ChunkDataTest : public ::testing::Test {
 protected:
  // A chunk with terrain whose details load with the given saved changes (set in place of
  // what the save data manager returned, so these tests need no files).
  std::unique_ptr<ChunkData> ReadyChunk(Vec2i position, std::vector<C> changes = {}) {
    // The order matters: LoadTerrain fills saveData, so the changes go in after it, and details
    // loading replays them, so they must be there before it starts.
    auto chunk = std::make_unique<ChunkData>(position, noise_, store_);
    chunk->LoadTerrain();
    chunk->saveData.changes = std::move(changes);
    LoadDetails(*chunk);
    return chunk;
  }

  void LoadDetails(ChunkData& chunk) {
    // The neighbours live only until this function returns, so the chunk must have let go of its
    // pointers to them by then. The offsets stand in the argument order of StartDetailsLoading,
    // and each neighbour needs its terrain before it is passed in.
    std::array<std::unique_ptr<ChunkData>, 4> n;
    const Vec2i offsets[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
      n[i] = std::make_unique<ChunkData>(chunk.position + offsets[i], noise_, store_);
      n[i]->LoadTerrain();
    }
    chunk.StartDetailsLoading(n[0].get(), n[1].get(), n[2].get(), n[3].get());
  }

  const SeededNoise noise_{kSeed};
  const ChunkChangeStore* store_ = nullptr;  // the save tests give their chunks a folder
};

// Works out from the blocks what Highest should report. An empty column gives 0, the same as a
// column whose only block is at y = 0.
int ScanHighest(const ChunkData& chunk, int x, int z) {
  for (int y = kChunkHeight - 1; y >= 0; --y) {
    if (chunk.GetBlock(x, y, z) != B::AIR) return y;
  }
  return 0;
}

TEST_F(ChunkDataTest, ConstructionGeneratesNothing) {
  ChunkData chunk(Vec2i(4, -2), noise_, store_);
  EXPECT_EQ(chunk.position, Vec2i(4, -2));
  EXPECT_FALSE(chunk.terrainReady || chunk.startedLoadingDetails || chunk.chunkReady || chunk.isDirty);
  EXPECT_EQ(chunk.blocks, nullptr);
  EXPECT_TRUE(chunk.references.empty() && chunk.lightSources.empty());
  for (uint8_t h : chunk.highestNonAirBlock) EXPECT_EQ(h, 0);
}

TEST_F(ChunkDataTest, DetailsLoadingReadiesTheChunkAndDropsTheNeighbours) {
  auto chunk = ReadyChunk(Vec2i(-1, 2));
  EXPECT_TRUE(chunk->terrainReady && chunk->chunkReady && chunk->startedLoadingDetails);
  EXPECT_FALSE(chunk->isDirty);
  EXPECT_EQ(chunk->front, nullptr);
  EXPECT_EQ(chunk->left, nullptr);
  EXPECT_EQ(chunk->back, nullptr);
  EXPECT_EQ(chunk->right, nullptr);
  EXPECT_EQ(chunk->saveData.position, Vec2i(-1, 2));
  for (int x = 0; x < kChunkSize; ++x) {
    for (int z = 0; z < kChunkSize; ++z) EXPECT_EQ(chunk->Highest(x, z), ScanHighest(*chunk, x, z)) << x << "x" << z;
  }
  // Loading places blocks but leaves every light value at zero.
  for (uint8_t v : chunk->GetLights()) ASSERT_EQ(v, 0);
}

TEST_F(ChunkDataTest, HighestBlockMapFollowsEdits) {
  auto chunk = ReadyChunk(Vec2i(0, 0));
  const int top = chunk->Highest(5, 9);
  // Keeps top - 10 well above the floor, so the steps below stay inside the chunk.
  ASSERT_GE(top, 64);
  struct Step {
    const char* what;
    int y;
    BlockId block;
    int expected;
  };
  const Step steps[] = {
      {"place above the top", top + 3, B::PLANKS_OAK, top + 3},
      {"place below the top", top - 10, B::GLOWSTONE, top + 3},
      {"remove a block that is not the top", top - 10, B::AIR, top + 3},
      {"remove the top: the next non-air block below", top + 3, B::AIR, top},
      {"place at the very top", 255, B::STONE, 255},
      {"remove it again", 255, B::AIR, top},
  };
  // The steps build on each other, so their order is part of the test. With a top of 70 the map
  // goes 73, 73, 73, 70, 255, 70: removing the block at 73 has to search down past the air at 72
  // and 71.
  for (const Step& s : steps) {
    chunk->Modify(5, s.y, 9, s.block);
    EXPECT_EQ(chunk->Highest(5, 9), s.expected) << s.what;
    EXPECT_EQ(chunk->GetBlock(5, s.y, 9), s.block) << s.what;
  }
  // Each edit adds its own record, removals included, and a second edit of the same cell does not
  // replace the first.
  EXPECT_EQ(chunk->saveData.changes.size(), std::size(steps));
  EXPECT_EQ(chunk->saveData.changes.back(), C(5, 255, 9, B::AIR));
}

TEST_F(ChunkDataTest, ColumnsWithNothingAboveTheFloorReadZero) {
  auto chunk = ReadyChunk(Vec2i(2, 2));
  // Clear column (3, 4) down to y = 1, then also y = 0.
  for (int y = ScanHighest(*chunk, 3, 4); y >= 1; --y) chunk->Modify(3, y, 4, B::AIR);
  EXPECT_EQ(chunk->GetBlock(3, 0, 4), B::BEDROCK);
  // Height 0 has two meanings: a block at y = 0 or no block at all. The next steps go through both
  // and then check that a block at y = 1 is told apart from them.
  EXPECT_EQ(chunk->Highest(3, 4), 0);
  chunk->Modify(3, 0, 4, B::AIR);
  EXPECT_EQ(chunk->Highest(3, 4), 0);
  chunk->Modify(3, 0, 4, B::DIRT);
  EXPECT_EQ(chunk->Highest(3, 4), 0);
  chunk->Modify(3, 1, 4, B::DIRT);
  EXPECT_EQ(chunk->Highest(3, 4), 1);
}

TEST_F(ChunkDataTest, ModifyLogsTheColumnBeforeAndAfter) {
  auto chunk = ReadyChunk(Vec2i(0, 1));
  const int top = chunk->Highest(15, 0);
  // Capturing starts after the chunk is loaded, so the two lines counted below come from Modify
  // alone.
  LogCapture log;
  chunk->Modify(15, top + 1, 0, B::COBBLESTONE);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Debug);
  EXPECT_EQ(log.lines()[0].text, fmt::format("Current highest block at 15x0 is {}", top));
  EXPECT_EQ(log.lines()[1].text, fmt::format("New highest block at 15x0 is {}", top + 1));
}

TEST_F(ChunkDataTest, ModifyBeforeReadyChangesNothing) {
  // This chunk has no terrain at all; the one below has terrain but no details. Modify must refuse
  // both.
  ChunkData fresh(Vec2i(0, 0), noise_, store_);
  EXPECT_THROW(fresh.Modify(1, 70, 1, B::STONE), std::runtime_error);

  ChunkData chunk(Vec2i(0, 0), noise_, store_);
  chunk.LoadTerrain();
  // A record put in by hand shows that the refused edit neither adds to the list nor clears it.
  chunk.saveData.changes = {C(1, 2, 3, B::GLOWSTONE)};
  const BlockArray before = chunk.GetBlocks();
  try {
    chunk.Modify(1, 70, 1, B::STONE);
    FAIL() << "Modify of a chunk that is not ready must throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Chunk has not finished loading");
  }
  EXPECT_EQ(chunk.GetBlocks(), before);
  EXPECT_EQ(chunk.saveData.changes, std::vector<C>{C(1, 2, 3, B::GLOWSTONE)});
}

// A mesh build on another thread reads the blocks a chunk data shared with it while the
// chunk goes on changing (details, saved changes, edits): what was shared never changes,
// and the chunk's own blocks get every change.
TEST_F(ChunkDataTest, SharedBlocksStayAsTheyWereWhileTheChunkChanges) {
  ChunkData chunk(Vec2i(0, 0), noise_, store_);
  chunk.LoadTerrain();
  chunk.saveData.changes = {C(1, 200, 1, B::GLOWSTONE)};
  const std::shared_ptr<const BlockArray> terrain = chunk.ShareBlocks();
  // A copy by value, since comparing the shared array with itself through another pointer would
  // prove nothing.
  const BlockArray terrainBefore = *terrain;
  // The replay writes the glowstone while the terrain array is still held here, so the write has
  // to land in a different array.
  LoadDetails(chunk);
  EXPECT_TRUE(*terrain == terrainBefore);
  EXPECT_EQ(chunk.GetBlock(1, 200, 1), B::GLOWSTONE);

  const std::shared_ptr<const BlockArray> ready = chunk.ShareBlocks();
  const BlockArray readyBefore = *ready;
  chunk.Modify(2, 200, 2, B::STONE);
  EXPECT_TRUE(*ready == readyBefore);
  EXPECT_EQ(chunk.GetBlock(2, 200, 2), B::STONE);

  const std::shared_ptr<const BlockArray> edited = chunk.ShareBlocks();
  // Writing through the reference from GetBlocks bypasses Modify, yet it must leave the shared
  // array alone too. The shared one therefore has the stone from the earlier Modify but still air
  // at (3, 200, 3).
  chunk.GetBlocks()[size_t(BlockIndex(3, 200, 3))] = B::STONE;
  EXPECT_EQ((*edited)[size_t(BlockIndex(2, 200, 2))], B::STONE);
  EXPECT_EQ((*edited)[size_t(BlockIndex(3, 200, 3))], B::AIR);
  EXPECT_EQ(chunk.GetBlock(3, 200, 3), B::STONE);
}

TEST_F(ChunkDataTest, ModifyOutsideTheChunkThrowsAndChangesNothing) {
  const auto chunk = ReadyChunk({0, 0});
  const BlockArray before = chunk->GetBlocks();
  const auto highest = chunk->highestNonAirBlock;
  // Each cell is one step outside on a single axis; x and z run from 0 to 15 and y from 0 to 255.
  // The exception type differs from the runtime_error of an unready chunk, and neither derives
  // from the other.
  for (const Vec3i cell : {Vec3i(16, 70, 0), Vec3i(-1, 70, 0), Vec3i(0, 256, 0), Vec3i(0, -1, 0), Vec3i(0, 70, 16)}) {
    EXPECT_THROW(chunk->Modify(cell.x, cell.y, cell.z, B::STONE), std::out_of_range) << cell;
  }
  EXPECT_EQ(chunk->GetBlocks(), before);
  EXPECT_EQ(chunk->highestNonAirBlock, highest);
  EXPECT_TRUE(chunk->saveData.changes.empty());
}

// Changes to one cell, replayed in order, with the block and light source that should remain at
// the end.
struct ReplayCase {
  const char* name;
  std::vector<C> changes;
  BlockId expectedBlock;
  bool expectLight;
};

TEST_F(ChunkDataTest, ReplayKeepsLightSourcesInStep) {
  // clang-format off
  const ReplayCase cases[] = {
      {"glowstone, air, glowstone", {C(4, 40, 6, B::GLOWSTONE), C(4, 40, 6, B::AIR), C(4, 40, 6, B::GLOWSTONE)}, B::GLOWSTONE, true},
      {"glowstone, glowstone, air", {C(4, 40, 6, B::GLOWSTONE), C(4, 40, 6, B::GLOWSTONE), C(4, 40, 6, B::AIR)}, B::AIR, false},
      {"glowstone replaced by stone", {C(4, 40, 6, B::GLOWSTONE), C(4, 40, 6, B::STONE)}, B::STONE, false},
  };
  // clang-format on
  for (const ReplayCase& c : cases) {
    auto chunk = ReadyChunk(Vec2i(1, -1), c.changes);
    EXPECT_EQ(chunk->GetBlock(4, 40, 6), c.expectedBlock) << c.name;
    // Light sources are keyed by cell, so two glowstones in a row make one entry and a single
    // removal clears it. The size is asserted first because at() throws when the entry is missing.
    ASSERT_EQ(chunk->lightSources.size(), c.expectLight ? 1u : 0u) << c.name;
    if (c.expectLight) {
      EXPECT_EQ(chunk->lightSources.at(Vec3i(4, 40, 6)), 14) << c.name;
    }
    // Replaying must not log the changes again, or the list would grow with every load.
    EXPECT_EQ(chunk->saveData.changes, c.changes) << c.name;
  }
}

TEST_F(ChunkDataTest, ReplayedChangesOverrideTerrainAndTheHighestBlockMap) {
  // The same position without changes has the same terrain, which tells the test where the top
  // block is before it is removed.
  auto plain = ReadyChunk(Vec2i(3, 3));
  const int top = plain->Highest(7, 7);
  auto chunk = ReadyChunk(Vec2i(3, 3), {C(0, 200, 15, B::LOG_OAK), C(7, uint8_t(top), 7, B::AIR), C(7, 1, 7, B::AIR)});
  EXPECT_EQ(chunk->GetBlock(0, 200, 15), B::LOG_OAK);
  EXPECT_EQ(chunk->Highest(0, 15), 200);
  EXPECT_EQ(chunk->GetBlock(7, 1, 7), B::AIR);
  EXPECT_EQ(chunk->GetBlock(7, top, 7), B::AIR);
  // The cell under the removed block may be air as well, so the new height is only known to be
  // lower; the scan gives the exact value.
  EXPECT_LT(chunk->Highest(7, 7), top);
  EXPECT_EQ(chunk->Highest(7, 7), ScanHighest(*chunk, 7, 7));
}

TEST_F(ChunkDataTest, BadSavedRecordsAreSkippedButKept) {
  // The first two records lie outside the chunk in x and in z. The third has a valid cell, so it
  // can only be refused for its block id.
  const std::vector<C> changes = {C(16, 70, 0, B::STONE), C(0, 70, 255, B::STONE), C(2, 70, 2, 77),
                                  C(3, 90, 3, B::GLOWSTONE)};
  auto reference = ReadyChunk(Vec2i(-5, 8));
  LogCapture log;
  auto chunk = ReadyChunk(Vec2i(-5, 8), changes);
  EXPECT_EQ(log.CountContaining("Skipping saved change"), 3);
  // Only the good record changed anything.
  BlockArray expected = reference->GetBlocks();
  expected[BlockIndex(3, 90, 3)] = B::GLOWSTONE;
  EXPECT_EQ(chunk->GetBlocks(), expected);
  EXPECT_EQ(chunk->lightSources.size(), 1u);
  // Skipped records stay in the list, so a later save does not drop them.
  EXPECT_EQ(chunk->saveData.changes, changes);
}

TEST_F(ChunkDataTest, NewLightsReplacesTheArrayWithZeros) {
  auto chunk = ReadyChunk(Vec2i(0, 0));
  // A value other than zero, so that the check below fails if the old contents were kept.
  chunk->GetLights()[123] = 9;
  LightArray& fresh = chunk->NewLights();
  EXPECT_EQ(&fresh, &chunk->GetLights());
  for (uint8_t v : fresh) ASSERT_EQ(v, 0);
}

// Adds a real save folder. The process id in its name keeps test processes running at the same
// time apart, and anything left by an earlier run is deleted first. store_ must be set here,
// before the test body, because chunks are given it when they are constructed.
class ChunkDataSaveTest : public ChunkDataTest {
 protected:
  void SetUp() override {
    ChunkDataTest::SetUp();
    folder_ = fs::path(::testing::TempDir()) / ("oak_chunk_data_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    manager_ = SaveDataManager::ForWorldFolder(folder_);
    store_ = manager_.get();
  }
  void TearDown() override {
    // Chunks made in the test body are already destroyed here, so the manager can go, and then its
    // folder.
    manager_.reset();
    fs::remove_all(folder_);
    ChunkDataTest::TearDown();
  }
  fs::path File(Vec2i position) const { return folder_ / SaveDataManager::GetFileName(position); }

  fs::path folder_;
  std::unique_ptr<SaveDataManager> manager_;
};

TEST_F(ChunkDataSaveTest, SavedChangesComeBackAndOnlyDirtyChunksAreWritten) {
  ChunkSaveData stored(Vec2i(-1, -1));
  stored.changes = {C(1, 100, 1, B::GLOWSTONE), C(1, 100, 1, B::AIR), C(1, 100, 1, B::GLOWSTONE)};
  SaveDataManager::WriteChunk(File(Vec2i(-1, -1)), stored);
  const auto fileBefore = ReadWholeFile(File(Vec2i(-1, -1)));

  // Built by hand because ReadyChunk would overwrite the changes that LoadTerrain read from the
  // file.
  auto chunk = std::make_unique<ChunkData>(Vec2i(-1, -1), noise_, store_);
  chunk->LoadTerrain();
  EXPECT_EQ(chunk->saveData.changes, stored.changes);
  LoadDetails(*chunk);
  EXPECT_EQ(chunk->GetBlock(1, 100, 1), B::GLOWSTONE);
  EXPECT_EQ(chunk->lightSources.at(Vec3i(1, 100, 1)), 14);

  auto untouched = ReadyChunk(Vec2i(4, 4));
  chunk->Unload();
  untouched->Unload();
  // Replaying saved changes does not make a chunk dirty, so its file keeps the same bytes, and a
  // chunk without changes gets no file.
  EXPECT_EQ(ReadWholeFile(File(Vec2i(-1, -1))), fileBefore);
  EXPECT_FALSE(fs::exists(File(Vec2i(4, 4))));

  chunk->Modify(2, 90, 2, B::PLANKS_OAK);
  // The test sets the flag itself, so the write below does not depend on Modify doing so.
  chunk->isDirty = true;
  chunk->Unload();
  ChunkSaveData reread(Vec2i(-1, -1));
  SaveDataManager::ReadChunk(File(Vec2i(-1, -1)), reread);
  // The whole history is written back: the three stored records, repeats included, followed by the
  // new one.
  auto expected = stored.changes;
  expected.emplace_back(2, 90, 2, B::PLANKS_OAK);
  EXPECT_EQ(reread.changes, expected);
}

}  // namespace
}  // namespace oak
