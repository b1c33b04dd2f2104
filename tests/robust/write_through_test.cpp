// Every accepted change reaches its chunk's file at once, and the file always holds exactly
// the chunk's change list, whatever state an earlier crash or failed write left it in.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "blocks/block_types.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "save/save_data_manager.h"
#include "world/chunk_data.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const ChunkSaveData& saveData) {
  std::string bytes;
  for (const ChunkSaveData::C& c : saveData.changes) bytes += {char(c.x), char(c.y), char(c.z), char(c.b)};
  return bytes;
}

class WriteThroughTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("oak-write-through-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    save = SaveDataManager::ForWorldFolder(folder);
  }
  void TearDown() override {
    save.reset();
    fs::remove_all(folder);
  }
  fs::path File(Vec2i position) const { return folder / SaveDataManager::GetFileName(position); }

  // A ready chunk over flat stone; the structure plan finds no spot on it worth a structure
  // that could reach a neighbour, and the neighbours are not needed.
  std::unique_ptr<ChunkData> ReadyChunk(Vec2i position) {
    auto blocks = std::make_unique<BlockArray>();
    blocks->fill(BlockTypes::AIR);
    for (int x = 0; x < kChunkSize; ++x)
      for (int z = 0; z < kChunkSize; ++z) (*blocks)[BlockIndex(x, 0, z)] = BlockTypes::BEDROCK;
    auto chunk = std::make_unique<ChunkData>(position, noise, save.get());
    chunk->LoadTerrain(std::move(blocks));
    chunk->StartDetailsLoading(nullptr, nullptr, nullptr, nullptr);
    return chunk;
  }

  const SeededNoise noise{7};
  fs::path folder;
  std::unique_ptr<SaveDataManager> save;
};

TEST_F(WriteThroughTest, FileEqualsTheListWhateverItHeldBefore) {
  struct Case {
    const char* name;
    std::string before;  // file contents before the change; "-" for no file
  };
  const Case cases[] = {
      {"no file yet", "-"},
      {"in step", std::string("\1\2\3\4", 4)},
      {"torn last record after a kill", std::string("\1\2\3\4\5\6", 6)},
      {"longer than the list", std::string("\1\2\3\4\5\6\7\10\11\12\13\14", 12)},
      {"short after a failed write", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2i position(3, -2);
    fs::remove(File(position));
    if (std::string(c.before) != "-") WriteFileAtomically(File(position), c.before);
    ChunkSaveData saveData(position);
    saveData.changes = {{1, 2, 3, 4}, {15, 255, 15, BlockTypes::GLOWSTONE}};
    save->WriteThrough(saveData);
    EXPECT_EQ(ReadWholeFile(File(position)), Bytes(saveData));
  }
}

TEST_F(WriteThroughTest, EachChangeIsOnDiskBeforeUnloadAndUnloadWritesTheSameBytes) {
  auto chunk = ReadyChunk({-1, -1});
  chunk->Modify(4, 100, 5, BlockTypes::GLOWSTONE);
  EXPECT_EQ(fs::file_size(File({-1, -1})), 4u);
  chunk->Modify(4, 100, 5, BlockTypes::AIR);
  chunk->Modify(4, 100, 5, BlockTypes::STONE);
  const std::string live = ReadWholeFile(File({-1, -1}));
  EXPECT_EQ(live, Bytes(chunk->saveData));
  EXPECT_EQ(live.size(), 12u);
  chunk->isDirty = true;
  chunk->Unload();
  EXPECT_EQ(ReadWholeFile(File({-1, -1})), live);
  // Reloaded from the file the third change wins.
  auto again = ReadyChunk({-1, -1});
  EXPECT_EQ(again->GetBlock(4, 100, 5), BlockTypes::STONE);
}

// A write that fails keeps the edit (in memory, with a warning naming the file) and the
// next write that succeeds puts the whole list on disk, the missed record included.
TEST_F(WriteThroughTest, AFailedWriteKeepsTheChangeAndTheNextWriteCatchesUp) {
  auto chunk = ReadyChunk({0, 0});
  fs::create_directory(File({0, 0}));  // the file cannot be opened for writing
  LogCapture log;
  chunk->Modify(1, 90, 1, BlockTypes::PLANKS_OAK);
  EXPECT_EQ(chunk->GetBlock(1, 90, 1), BlockTypes::PLANKS_OAK);
  EXPECT_EQ(chunk->saveData.changes.size(), 1u);
  EXPECT_EQ(log.CountContaining("kept in memory only"), 1);
  EXPECT_TRUE(log.Contains(File({0, 0}).string()));
  fs::remove(File({0, 0}));
  chunk->Modify(2, 90, 2, BlockTypes::STONE);
  EXPECT_EQ(ReadWholeFile(File({0, 0})), Bytes(chunk->saveData));
  EXPECT_EQ(fs::file_size(File({0, 0})), 8u);
}

}  // namespace
}  // namespace oak
