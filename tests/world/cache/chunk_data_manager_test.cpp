/*
 * Tests ChunkDataManager against a real world folder: positions are loaded, built, changed, saved
 * and unloaded, and the outcome is read from the manager's maps, the captured log and the change
 * files. Loading goes in turns: Load creates the chunks with their terrain and queues the
 * position's square, Update builds what is queued, and a later Load answers true. The fixture
 * gives the test its own folder and hands its save manager to the chunk manager as a raw pointer.
 * Two tests also compare managed chunks with ChunkData objects made alone, which ties the terrain
 * to seed and position.
 */
#include "world/chunk_data_manager.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/noise/noise.h"
#include "save/save_data_manager.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kSeed = 424242;

// The chunks one loaded position keeps in memory: its 3 x 3 square, which becomes ready, plus the
// side neighbours of those nine. That makes a 5 x 5 square without its corners: (2, 1) sums to 3
// and is in, (2, 2) sums to 4 and is out, so 25 - 4 = 21 chunks.
std::set<Vec2i> Footprint(Vec2i p) {
  std::set<Vec2i> out;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz)
      if (std::abs(dx) + std::abs(dz) <= 3) out.insert(p + Vec2i(dx, dz));
  return out;
}

// The world "W" in a fresh data folder of the running test's own.
std::unique_ptr<SaveDataManager> OpenWorld(const fs::path& dataDir) {
  // Files left by an earlier run would be read back as saved changes, so the folder goes before
  // the save manager is made.
  fs::remove_all(dataDir);
  auto save = std::make_unique<SaveDataManager>(dataDir);
  save->Initialize({"W", kSeed});
  return save;
}

// The test's name and the process id keep tests that run at the same time out of each other's
// folders. current_test_info() is null outside a running test; the fixture's constructor already
// runs inside one.
fs::path TestDataDir() {
  return fs::temp_directory_path() /
         ("oak_cdm_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
          std::to_string(::getpid()));
}

class ChunkDataManagerTest : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration, so dataDir must stay declared before
  // save, and save before manager. The null argument means that the manager gets no JobSystem.
  ChunkDataManagerTest() : dataDir(TestDataDir()), save(OpenWorld(dataDir)), manager(kSeed, nullptr, save.get()) {}
  void TearDown() override {
    // The save manager goes first, so that nothing it does on destruction can touch a folder
    // already deleted.
    save.reset();
    fs::remove_all(dataDir);
  }

  fs::path ChunkFile(Vec2i p) const { return save->worldDirectory() / SaveDataManager::GetFileName(p); }
  // A sorted set, so that comparing with Footprint does not depend on the order of the manager's
  // map.
  std::set<Vec2i> Keys() const {
    std::set<Vec2i> keys;
    for (const auto& [p, chunk] : manager.data) keys.insert(p);
    return keys;
  }
  // Load, then Update until the square is ready.
  void LoadReady(Vec2i p) {
    // A new position needs one round: Load answers false, Update builds, and the next Load answers
    // true and ends the loop before another Update. Such a position is therefore still in the
    // queue on return.
    for (int i = 0; i < 3 && !manager.Load(p); ++i) manager.Update();
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(manager.Load(p));
  }

  fs::path dataDir;
  std::unique_ptr<SaveDataManager> save;
  ChunkDataManager manager;
};

TEST_F(ChunkDataManagerTest, FirstLoadCreates21Queues9ThenReadyThenQueueEmpties) {
  const Vec2i p(3, -2);
  EXPECT_FALSE(manager.Load(p));
  EXPECT_EQ(manager.GetChunksInMemoryCount(), 21);
  EXPECT_EQ(Keys(), Footprint(p));
  // Nine, not 21: only the 3 x 3 square is to be built. The other 12 chunks just supply terrain to
  // its edges.
  EXPECT_EQ(manager.loadQueue.size(), 9u);
  for (const auto& [q, chunk] : manager.data) {
    EXPECT_TRUE(chunk->terrainReady);
    // The set names the loaded position itself, not the queued neighbours, so unloading that one
    // position is enough to release the chunk.
    EXPECT_EQ(chunk->references, std::unordered_set<Vec2i>{p});
  }
  manager.Update();
  EXPECT_TRUE(manager.Load(p));
  EXPECT_EQ(manager.loadQueue.size(), 9u) << "ready positions leave the queue in the next Update";
  manager.Update();
  EXPECT_TRUE(manager.loadQueue.empty());
  EXPECT_EQ(manager.GetChunksInMemoryCount(), 21) << "ring chunks with terrain only are counted too";
  EXPECT_FALSE(manager.data.at(p + Vec2i(2, 0))->chunkReady);
}

TEST_F(ChunkDataManagerTest, UnloadingOneOfTwoAdjacentPositionsKeepsWhatTheOtherNeeds) {
  // Diagonal neighbours: a's corner chunk (-1, -1) is ready and outside b's footprint.
  const Vec2i a(0, 0), b(1, 1);
  LoadReady(a);
  LoadReady(b);
  std::set<Vec2i> both = Footprint(a);
  // merge leaves chunks found in both footprints behind in the temporary, so the union holds each
  // once.
  both.merge(Footprint(b));
  EXPECT_EQ(Keys(), both);
  // (-1, -1) is needed by a only, (0, 0) by both; both are changed.
  manager.Modify({-1, -1}, 1, 100, 1, BlockTypes::PLANKS_OAK);
  manager.Modify({0, 0}, 2, 100, 2, BlockTypes::PLANKS_OAK);
  manager.UnloadChunk(a);
  EXPECT_EQ(Keys(), Footprint(b));
  // One change takes four bytes on disk.
  EXPECT_EQ(fs::file_size(ChunkFile({-1, -1})), 4u);
  EXPECT_EQ(fs::file_size(ChunkFile({0, 0})), 4u) << "a change reaches its file at once, still loaded or not";
  EXPECT_FALSE(fs::exists(ChunkFile({-2, 0}))) << "an unchanged chunk writes nothing";
  for (const auto& [q, chunk] : manager.data) EXPECT_EQ(chunk->references, std::unordered_set<Vec2i>{b}) << q;
  manager.UnloadChunk(b);
  EXPECT_TRUE(manager.data.empty());
  // Still four bytes: unloading does not append the change a second time.
  EXPECT_EQ(fs::file_size(ChunkFile({0, 0})), 4u);
}

// A queued position is loaded again in every pass until it is built; once unloaded, its
// next load must reference its footprint again even where a neighbour kept the chunks.
TEST_F(ChunkDataManagerTest, LoadingAgainAfterAnUnloadReferencesTheFootprintAgain) {
  const Vec2i a(0, 0), b(1, 0);
  LoadReady(a);
  LoadReady(b);
  manager.UnloadChunk(a);
  // Unloading a dropped only the chunks outside b's footprint, such as (-2, 0). a's square spans x
  // -1 to 1, and (-1, 1) is (-2, 1) from b, a sum of 3, so it stayed. Load can answer true at once
  // while it creates the dropped ring chunks anew.
  EXPECT_TRUE(manager.Load(a)) << "b keeps a's square, all of it ready";
  for (const Vec2i q : Footprint(a)) EXPECT_TRUE(manager.data.at(q)->references.contains(a)) << q;
  // If the second load of a had not entered its references, the chunks held by b alone would go
  // here.
  manager.UnloadChunk(b);
  EXPECT_EQ(Keys(), Footprint(a));
}

TEST_F(ChunkDataManagerTest, UnloadingTheOnlyPositionEmptiesData) {
  LoadReady({-5, 7});
  // Ready positions leave the queue in this Update, so the check on the queue below does not rest
  // on the unload alone.
  manager.Update();
  manager.UnloadChunk({-5, 7});
  EXPECT_TRUE(manager.data.empty());
  EXPECT_TRUE(manager.loadQueue.empty());
  for (const auto& entry : fs::directory_iterator(save->worldDirectory())) {
    // rfind with start 0 answers 0 exactly when the name begins with "R.", as change files do. A
    // world without changes must leave none.
    EXPECT_NE(entry.path().filename().string().rfind("R.", 0), 0u) << entry.path();
  }
}

// A coordinate one past the edge is read from the neighbour: x 16 is x 0 of chunk (1, 0), x -1 is
// x 15 of (-1, 0), and z 16 is z 0 of (0, 1), the second component of a chunk position being z.
// Heights run from 0 to 255; -1 and 256 give air instead of an error.
TEST_F(ChunkDataManagerTest, GetBlockStepsIntoNeighboursAndAnswersAirOutsideTheHeight) {
  LoadReady({0, 0});
  const ChunkData& east = *manager.data.at({1, 0});
  const ChunkData& west = *manager.data.at({-1, 0});
  const ChunkData& north = *manager.data.at({0, 1});
  for (int y : {0, 40, 70, 100}) {
    EXPECT_EQ(manager.GetBlock({0, 0}, 16, y, 3), east.GetBlock(0, y, 3));
    EXPECT_EQ(manager.GetBlock({0, 0}, -1, y, 3), west.GetBlock(15, y, 3));
    EXPECT_EQ(manager.GetBlock({0, 0}, 4, y, 16), north.GetBlock(4, y, 0));
    EXPECT_EQ(manager.GetBlock({0, 0}, 4, y, 5), manager.data.at({0, 0})->GetBlock(4, y, 5));
  }
  EXPECT_EQ(manager.GetBlock({0, 0}, 0, 0, 0), BlockTypes::BEDROCK);
  EXPECT_EQ(manager.GetBlock({0, 0}, 0, -1, 0), BlockTypes::AIR);
  EXPECT_EQ(manager.GetBlock({0, 0}, 0, 256, 0), BlockTypes::AIR);
}

TEST_F(ChunkDataManagerTest, ReadsAndChangesOfChunksThatAreNotReadyFail) {
  // With no Update, (0, 0) has terrain but is not ready. (2, 0) belongs to the outer ring, which
  // stays unready for this position even after an Update.
  manager.Load({0, 0});
  try {
    manager.GetBlock({2, 0}, 1, 1, 1);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Chunk (2, 0) is not ready");
  }
  // This chunk is not in memory at all, and the read fails with the same exception type.
  EXPECT_THROW(manager.GetBlock({40, -3}, 1, 1, 1), std::runtime_error);
  try {
    manager.Modify({0, 0}, 1, 100, 1, BlockTypes::GLOWSTONE);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Chunk has not finished loading");
  }
  // The refused change must leave no trace: no dirty flag, no light source and no entry that a
  // later save would write.
  const ChunkData& chunk = *manager.data.at({0, 0});
  EXPECT_FALSE(chunk.isDirty);
  EXPECT_TRUE(chunk.lightSources.empty());
  EXPECT_TRUE(chunk.saveData.changes.empty());
}

TEST_F(ChunkDataManagerTest, GlowstoneAddsAndAirRemovesALightSource) {
  LoadReady({0, 0});
  ChunkData& chunk = *manager.data.at({0, 0});
  LogCapture log;
  manager.Modify({0, 0}, 3, 90, 4, BlockTypes::GLOWSTONE);
  EXPECT_EQ(log.Count("LightSource added (11)"), 1);
  EXPECT_EQ(chunk.lightSources.at({3, 90, 4}), 14);
  EXPECT_TRUE(chunk.isDirty);
  log.Clear();
  manager.Modify({0, 0}, 3, 90, 4, BlockTypes::AIR);
  EXPECT_EQ(log.Count("LightSource removed"), 1);
  EXPECT_TRUE(chunk.lightSources.empty());
  log.Clear();
  // Air where no light source stands has nothing to remove and logs nothing, yet it is recorded
  // like the two changes before it, which makes three.
  manager.Modify({0, 0}, 5, 90, 5, BlockTypes::AIR);
  EXPECT_EQ(log.CountContaining("LightSource"), 0);
  EXPECT_EQ(chunk.saveData.changes.size(), 3u);
}

TEST_F(ChunkDataManagerTest, ThreeChangesToOneCellSaveTwelveBytesAndReloadToTheThird) {
  LoadReady({-1, -1});
  manager.Modify({-1, -1}, 8, 120, 8, BlockTypes::GLOWSTONE);
  manager.Modify({-1, -1}, 8, 120, 8, BlockTypes::DIRT);
  manager.Modify({-1, -1}, 8, 120, 8, BlockTypes::GLOWSTONE);
  manager.UnloadChunk({-1, -1});
  // Changes to the same cell are appended, not merged: 3 x 4 bytes = 12. Loading replays them in
  // order, so the third decides both the block and the single light source left.
  EXPECT_EQ(fs::file_size(save->worldDirectory() / "R.-1.-1.bin"), 12u);
  LoadReady({-1, -1});
  const ChunkData& chunk = *manager.data.at({-1, -1});
  EXPECT_EQ(chunk.GetBlock(8, 120, 8), BlockTypes::GLOWSTONE);
  EXPECT_EQ(chunk.lightSources.size(), 1u);
  EXPECT_EQ(chunk.Highest(8, 8), 120);
}

TEST_F(ChunkDataManagerTest, AFelledTreeStaysFelledAfterReloading) {
  // The first chunk near the origin that grows a tree.
  Vec2i where;
  std::optional<ChunkData::StructureInfo> tree;
  // A chunk without a tree is unloaded before the next is tried. When the loop ends with a tree,
  // only that chunk's position is loaded, so the one unload below empties the manager.
  for (int x = 0; x < 40 && !tree; x += 3) {
    where = {x, 0};
    LoadReady(where);
    // A planned tree need not stand in the world, because the density rule or a later structure
    // can keep its blocks out. The lowest trunk block is therefore looked up as well. Structure
    // positions are local to their chunk, as GetBlock expects.
    for (const auto& s : manager.data.at(where)->structures)
      if (s.type == Structure::Type::OAK_TREE && !tree &&
          manager.GetBlock(where, s.position.x, s.position.y, s.position.z) == BlockTypes::LOG_OAK) {
        tree = s;
      }
    if (!tree) manager.UnloadChunk(where);
  }
  ASSERT_TRUE(tree);
  const Vec3i trunk = tree->position;
  manager.Modify(where, trunk.x, trunk.y, trunk.z, BlockTypes::AIR);
  manager.UnloadChunk(where);
  // With nothing left in memory, the next load has to work from the seed and the change file.
  ASSERT_TRUE(manager.data.empty());
  LoadReady(where);
  EXPECT_EQ(manager.GetBlock(where, trunk.x, trunk.y, trunk.z), BlockTypes::AIR);
  const auto& plan = manager.data.at(where)->structures;
  // The plan comes from seed and terrain and knows nothing of changes; the felled block is laid
  // over it afterwards.
  EXPECT_NE(std::find(plan.begin(), plan.end(), *tree), plan.end()) << "the tree is still planned, and felled";
}

TEST_F(ChunkDataManagerTest, SameSeedAndPositionGiveTheSamePlanAndBlocks) {
  LoadReady({6, 6});
  // It shares the save folder, but no change was made, so both managers build from the seed alone.
  ChunkDataManager other(kSeed, nullptr, save.get());
  ASSERT_FALSE(other.Load({6, 6}));
  other.Update();
  ASSERT_TRUE(other.Load({6, 6}));
  // These three lie in the square of (6, 6), so they are compared fully built and not just with
  // terrain.
  for (const Vec2i q : {Vec2i(6, 6), Vec2i(7, 6), Vec2i(5, 5)}) {
    EXPECT_EQ(manager.data.at(q)->structures, other.data.at(q)->structures) << q;
    EXPECT_TRUE(manager.data.at(q)->GetBlocks() == other.data.at(q)->GetBlocks()) << q;
    EXPECT_EQ(manager.data.at(q)->highestNonAirBlock, other.data.at(q)->highestNonAirBlock) << q;
  }
}

TEST_F(ChunkDataManagerTest, SaveAllWritesDirtyChunksAndKeepsThem) {
  LoadReady({0, 0});
  manager.Modify({1, 0}, 0, 200, 0, BlockTypes::STONE);
  manager.Modify({0, -1}, 0, 200, 0, BlockTypes::STONE);
  // Capturing starts after the two changes, so the lines counted below come from SaveAll.
  LogCapture log;
  EXPECT_TRUE(manager.SaveAll().empty());
  EXPECT_EQ(log.Count("SaveManager saved changes to chunk (0, -1)"), 1);
  EXPECT_EQ(log.Count("SaveManager saved changes to chunk (1, 0)"), 1);
  EXPECT_EQ(log.CountContaining("saved changes"), 2);
  EXPECT_TRUE(fs::exists(ChunkFile({1, 0})));
  EXPECT_EQ(manager.GetChunksInMemoryCount(), 21);
}

// A chunk that fails to save (here a folder took its file's place) does not cost the
// chunks after it their save: every one is tried, and the failures come back by name.
TEST_F(ChunkDataManagerTest, SaveAllTriesEveryChunkAndNamesTheOnesThatFailed) {
  LoadReady({0, 0});
  for (const Vec2i p : {Vec2i(-1, 0), Vec2i(0, 0), Vec2i(1, 0)}) manager.Modify(p, 0, 200, 0, BlockTypes::STONE);
  for (const Vec2i p : {Vec2i(-1, 0), Vec2i(0, 0)}) {
    fs::remove(ChunkFile(p));
    // The inner folder keeps the path from being an empty folder, which a plain remove could clear
    // away.
    fs::create_directories(ChunkFile(p) / "inside");
  }
  LogCapture log;
  const auto failures = manager.SaveAll();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].position, Vec2i(-1, 0));
  EXPECT_EQ(failures[1].position, Vec2i(0, 0));
  EXPECT_NE(failures[0].reason.find(ChunkFile({-1, 0}).string()), std::string::npos) << failures[0].reason;
  EXPECT_EQ(log.Count("SaveManager saved changes to chunk (1, 0)"), 1);
  EXPECT_TRUE(manager.data.at({0, 0})->isDirty);  // still held in memory for a later save
  EXPECT_EQ(manager.data.at({0, 0})->saveData.changes.size(), 1u);
}

// A change file that cannot be read (here a folder in its place) must not stop the world:
// the chunk loads without its changes, later changes are refused a place on disk with a
// warning, and the file is never written over.
TEST_F(ChunkDataManagerTest, AnUnreadableChangeFileLoadsWithoutItsChangesAndIsLeftAlone) {
  // (2, 0) lies in the square of (1, 0), so it becomes ready and accepts the change below.
  fs::create_directories(ChunkFile({2, 0}));
  LogCapture log;
  LoadReady({1, 0});
  EXPECT_EQ(log.CountContaining("The saved changes of chunk (2, 0) could not be read"), 1);
  manager.Modify({2, 0}, 1, 100, 1, BlockTypes::STONE);
  EXPECT_EQ(manager.GetBlock({2, 0}, 1, 100, 1), BlockTypes::STONE);
  EXPECT_EQ(log.CountContaining("Change to chunk (2, 0) is not saved"), 1);
  EXPECT_EQ(save->writeFailures(), 1);
  // The unload must go through even though the change has no place on disk.
  manager.UnloadChunk({1, 0});
  EXPECT_TRUE(manager.data.empty());
  EXPECT_TRUE(fs::is_directory(ChunkFile({2, 0})));
}

// Terrain of a fresh Load is generated on several threads; what comes out must be what one
// chunk generated on its own gives, and the change files must be read, and their warnings
// logged, in the order the chunks are created one after the other.
TEST_F(ChunkDataManagerTest, FreshLoadMatchesChunksMadeOneByOneAndReadsInCreationOrder) {
  const Vec2i p(-3, 5);
  std::vector<Vec2i> creationOrder;
  // For each chunk of the square, the chunk itself comes first and then its four side neighbours,
  // skipping those already listed. The centre adds 5, the chunks at z + 1 and z - 1 add 3 each,
  // those at x - 1 and x + 1 add 1 each, and the four corners add 2 each: 5 + 6 + 2 + 8 = 21.
  for (const Vec2i q : {p, p + Vec2i(0, 1), p + Vec2i(0, -1), p + Vec2i(-1, 0), p + Vec2i(1, 0), p + Vec2i(-1, 1),
                        p + Vec2i(1, 1), p + Vec2i(-1, -1), p + Vec2i(1, -1)}) {
    for (const Vec2i n : {q, q + Vec2i(0, 1), q + Vec2i(0, -1), q + Vec2i(-1, 0), q + Vec2i(1, 0)}) {
      if (std::find(creationOrder.begin(), creationOrder.end(), n) == creationOrder.end()) creationOrder.push_back(n);
    }
  }
  ASSERT_EQ(creationOrder.size(), 21u);
  // A stray byte makes each read log one warning naming its file.
  for (const Vec2i q : creationOrder) {
    // Five bytes are one four-byte change and one byte over. The temporary stream is destroyed at
    // the end of the statement, so the file is complete before Load reads it.
    std::ofstream(ChunkFile(q), std::ios::binary) << std::string("\x01\x64\x01\x0a\x07", 5);
  }
  LogCapture log;
  EXPECT_FALSE(manager.Load(p));
  std::vector<std::string> read;
  for (const LogLine& line : log.lines()) {
    for (const Vec2i q : creationOrder) {
      const std::string name = SaveDataManager::GetFileName(q);
      // The slash before and the space after make the whole file name match, not a part of a
      // longer one.
      if (line.text.find("/" + name + " ") != std::string::npos) read.push_back(name);
    }
  }
  std::vector<std::string> expected;
  for (const Vec2i q : creationOrder) expected.push_back(SaveDataManager::GetFileName(q));
  EXPECT_EQ(read, expected);

  const SeededNoise noise(kSeed);
  for (const Vec2i q : creationOrder) {
    // This chunk reads the same change file and can log its own warning, so it is made only after
    // the log lines were collected. No Update has run, so the loaded chunks are at the same stage
    // as this one.
    ChunkData alone(q, noise, save.get());
    alone.LoadTerrain();
    const ChunkData& loaded = *manager.data.at(q);
    EXPECT_TRUE(loaded.GetBlocks() == alone.GetBlocks()) << q;
    EXPECT_EQ(loaded.structures, alone.structures) << q;
    EXPECT_EQ(loaded.saveData.changes, alone.saveData.changes) << q;
  }
}

// Two worlds of different seeds, each built on its own thread (and its own worker) at the
// same time, each get exactly the chunks a world of their seed makes alone: neither sees the
// other's noise.
TEST(ChunkDataManagerWorldsTest, TwoWorldsBuiltAtOnceOnTwoThreadsEachGetTheirOwnChunks) {
  const int32_t seeds[] = {kSeed, -31337};
  const Vec2i positions[] = {{0, 0}, {9, -4}, {-6, 7}};
  // Declared before the managers that point to them, so they are destroyed after them.
  JobSystem workers[] = {JobSystem(1), JobSystem(1)};
  ChunkDataManager first(seeds[0], &workers[0]);
  ChunkDataManager second(seeds[1], &workers[1]);
  ChunkDataManager* worlds[] = {&first, &second};
  {
    // A jthread joins when destroyed, so the end of this block waits for both worlds before their
    // data is read.
    std::vector<std::jthread> threads;
    for (ChunkDataManager* world : worlds) {
      // The world pointer is captured by value because the loop variable changes while the thread
      // runs.
      threads.emplace_back([world, &positions] {
        for (const Vec2i p : positions) world->Load(p);
      });
    }
  }
  for (int w = 0; w < 2; ++w) {
    const SeededNoise noise(seeds[w]);
    // The three positions lie too far apart for their footprints to overlap, so 63 chunks are
    // expected.
    ASSERT_EQ(worlds[w]->GetChunksInMemoryCount(), 3 * 21);
    for (const auto& [q, loaded] : worlds[w]->data) {
      ChunkData alone(q, noise);
      alone.LoadTerrain();
      ASSERT_TRUE(loaded->GetBlocks() == alone.GetBlocks()) << "seed " << seeds[w] << " chunk " << q;
      ASSERT_EQ(loaded->structures, alone.structures) << "seed " << seeds[w] << " chunk " << q;
    }
  }
  // If both seeds gave the same blocks, the comparisons above could not tell one world's noise
  // from the other's.
  EXPECT_FALSE(first.data.at({0, 0})->GetBlocks() == second.data.at({0, 0})->GetBlocks())
      << "the two seeds should give different terrain";
}

}  // namespace
}  // namespace oak
