// The menu's world list and its two changes to the disk, and the player's place file.
#include "save/world_list.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "save/player_place.h"
#include "save/save_data_manager.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

// Keeps no manager of its own, so the worlds are closed when they are listed, renamed or trashed.
// The data folder does not exist when a test starts.
class WorldListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = fs::temp_directory_path() /
              ("oak_worlds_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
    fs::remove_all(dataDir);
  }
  void TearDown() override { fs::remove_all(dataDir); }

  // The manager is local, so the world's lock is let go on return. chunkBytes go into the chunk
  // file raw and need not be real records.
  void MakeWorld(const std::string& name, int32_t seed, const std::string& chunkBytes = {}) {
    SaveDataManager manager(dataDir);
    manager.Initialize({name, seed});
    if (!chunkBytes.empty()) WriteFileAtomically(manager.worldDirectory() / "R.0.0.bin", chunkBytes);
  }
  fs::path World(const std::string& name) const { return dataDir / "Worlds" / name; }

  fs::path dataDir;
};

TEST_F(WorldListTest, ListsNameSeedSizeAndLastPlayedNewestFirst) {
  // With no data folder at all the list is empty rather than an error.
  EXPECT_TRUE(ListWorlds(dataDir).empty());
  MakeWorld("Old", 11, std::string(400, 'x'));
  MakeWorld("New", -7);
  fs::create_directories(World("Broken"));
  WriteFileAtomically(World("Broken") / "Info.json", "{");
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(World("Old") / "Info.json", now - std::chrono::hours(48));
  fs::last_write_time(World("Old") / "R.0.0.bin", now - std::chrono::hours(24));
  // The times are set after all the writing, because creating a file renews its folder's time. The
  // chunk file, 24 hours old, is now the newest thing in this world.
  fs::last_write_time(World("Old"), now - std::chrono::hours(48));

  const auto worlds = ListWorlds(dataDir);
  ASSERT_EQ(worlds.size(), 3u);
  EXPECT_EQ(worlds.back().name, "Old");
  EXPECT_EQ(worlds.back().seed, 11);
  // The size is the chunk file's 400 bytes plus the length of the description.
  EXPECT_EQ(worlds.back().sizeBytes, 400u + ReadWholeFile(World("Old") / "Info.json").size());
  // The front entry was made moments ago, so taking 86400000 ms from it gives the expected time
  // for "Old". The minute of tolerance covers a slow run; a 48-hour answer would be far outside
  // it.
  const int64_t dayAgo = worlds.front().lastPlayedMs - 24 * 3600 * 1000;
  EXPECT_NEAR(double(worlds.back().lastPlayedMs), double(dayAgo), 60e3);  // the newest file counts
  // Searched for by name, since "New" and "Broken" were made so close together that their order is
  // not worth fixing. A world with an unreadable description is still listed, just without a seed.
  const auto broken = std::find_if(worlds.begin(), worlds.end(), [](auto& w) { return w.name == "Broken"; });
  ASSERT_NE(broken, worlds.end());
  EXPECT_FALSE(broken->seed.has_value());
}

TEST_F(WorldListTest, RenameMovesTheFolderAndTheNameInItsDescription) {
  MakeWorld("Meadow", 5, "abcd");
  RenameWorld(dataDir, "Meadow", "Valley");
  EXPECT_FALSE(fs::exists(World("Meadow")));
  EXPECT_EQ(ReadWholeFile(World("Valley") / "Info.json"), R"({"name":"Valley","seed":5})");
  EXPECT_EQ(ReadWholeFile(World("Valley") / "R.0.0.bin"), "abcd");
  SaveDataManager manager(dataDir);
  // Seed 5 coming back for the 0 passed in shows that the renamed world opens as an existing one.
  EXPECT_EQ(manager.Initialize({"Valley", 0}), (WorldInfo{"Valley", 5}));
}

TEST_F(WorldListTest, RenameRefusalsLeaveTheDiskAsItWas) {
  MakeWorld("A", 1);
  MakeWorld("B", 2);
  fs::create_directories(World("Empty"));
  // "Empty" is there because a plain POSIX rename silently replaces an empty folder, so the target
  // has to be checked for beforehand. "../A" tests the old name, which needs the same check as the
  // new one.
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {{"A", "B"}, {"A", "Empty"}, {"A", ""}, {"A", "x/y"}, {"A", ".."}, {"Missing", "C"}, {"../A", "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    // The cases fail for different reasons, so the type of the exception is left open.
    EXPECT_ANY_THROW(RenameWorld(dataDir, c.from, c.to));
    EXPECT_EQ(ReadWholeFile(World("A") / "Info.json"), R"({"name":"A","seed":1})");
    EXPECT_EQ(ReadWholeFile(World("B") / "Info.json"), R"({"name":"B","seed":2})");
    EXPECT_TRUE(fs::is_empty(World("Empty")));
  }
  // A folder without a readable description is renamed back.
  fs::create_directories(World("NoInfo"));
  EXPECT_THROW(RenameWorld(dataDir, "NoInfo", "C"), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(World("NoInfo")));
  // The target name must be free again, or a later rename to it would be refused.
  EXPECT_FALSE(fs::exists(World("C")));
}

TEST_F(WorldListTest, TrashKeepsEveryDeletedWorldUnderItsOwnName) {
  MakeWorld("Meadow", 1, "abcd");
  EXPECT_EQ(TrashWorld(dataDir, "Meadow"), dataDir / "Trash" / "Meadow");
  MakeWorld("Meadow", 2);
  // The first "Meadow" is already in the trash, so the second gets a number instead of replacing
  // it.
  EXPECT_EQ(TrashWorld(dataDir, "Meadow"), dataDir / "Trash" / "Meadow (2)");
  EXPECT_FALSE(fs::exists(World("Meadow")));
  EXPECT_EQ(ReadWholeFile(dataDir / "Trash/Meadow/R.0.0.bin"), "abcd");
  // The number is on the folder alone; the description keeps the name the world had.
  EXPECT_EQ(ReadWholeFile(dataDir / "Trash/Meadow (2)/Info.json"), R"({"name":"Meadow","seed":2})");
  EXPECT_TRUE(ListWorlds(dataDir).empty());
  EXPECT_THROW(TrashWorld(dataDir, "Meadow"), std::runtime_error);
  // A name that is not allowed is a different error from a world that is not there.
  EXPECT_THROW(TrashWorld(dataDir, ".."), std::invalid_argument);
}

TEST(PlayerPlaceTest, RoundTripsAndRefusesDamagedFiles) {
  // The coordinates are exact in binary floating point, so the place can be compared for equality
  // after the trip through text.
  const PlayerPlace place{.position = {-12.5f, 71.25f, 1e6f}, .yaw = 135, .pitch = -30, .slot = 6, .mode = "flying"};
  EXPECT_EQ(ParsePlayerPlace(SerializePlayerPlace(place)), place);
  // Besides broken syntax and missing fields these cover values of the right type but out of
  // range: a pitch of 95, a height of 5000, slot -1, and 1e300, which fits a double but not a
  // float.
  const char* damaged[] = {
      "",
      "[]",
      R"({"yaw":0,"pitch":0,"slot":0,"mode":"creative"})",
      R"({"position":[1,2],"yaw":0,"pitch":0,"slot":0,"mode":"creative"})",
      R"({"position":[1,"2",3],"yaw":0,"pitch":0,"slot":0,"mode":"creative"})",
      R"({"position":[1,2,3],"yaw":0,"pitch":95,"slot":0,"mode":"creative"})",
      R"({"position":[1,5000,3],"yaw":0,"pitch":0,"slot":0,"mode":"creative"})",
      R"({"position":[1e300,2,3],"yaw":0,"pitch":0,"slot":0,"mode":"creative"})",
      R"({"position":[1,2,3],"yaw":0,"pitch":0,"slot":-1,"mode":"creative"})",
      R"({"position":[1,2,3],"yaw":0,"pitch":0,"slot":1.5,"mode":"creative"})",
      R"({"position":[1,2,3],"yaw":0,"pitch":0,"slot":0,"mode":"god"})",
      R"({"position":[1,2,3],"yaw":0,"pitch":0,"slot":0})",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParsePlayerPlace(text), std::runtime_error);
  }
}

TEST_F(WorldListTest, DamagedPlaceFileWarnsAndStaysUntilTheNextSave) {
  MakeWorld("Meadow", 1);
  const fs::path file = World("Meadow") / "Player.json";
  WriteFileAtomically(file, R"({"position":[1,2)");
  SaveDataManager manager(dataDir);
  manager.Initialize({"Meadow", 0});
  {
    // The capture ends with the block, so it counts the warning from this one load.
    LogCapture log;
    EXPECT_FALSE(manager.LoadPlayerPlace().has_value());
    EXPECT_EQ(log.CountContaining("is damaged"), 1);
  }
  // Loading must not delete or repair the damaged file; the save below is what replaces it.
  EXPECT_EQ(ReadWholeFile(file), R"({"position":[1,2)");
  // Yaw and pitch are left at their defaults, which must survive the round trip too.
  const PlayerPlace place{.position = {1, 2, 3}, .slot = 2, .mode = "survival"};
  manager.SavePlayerPlace(place);
  EXPECT_EQ(manager.LoadPlayerPlace(), place);
}

}  // namespace
}  // namespace oak
