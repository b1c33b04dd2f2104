/*
 * Runs the save manager against real folders under the system's temporary directory, checking what
 * it returns, what it logs and the bytes it leaves on disk. A test usually calls Initialize to
 * create or open a world, then Save, WriteThrough or Load for single chunks, with files planted by
 * hand in between. An open world is locked, so a test that reopens one resets the fixture's
 * manager first. Refusals are checked from both sides: the exception, and then that the disk or
 * the manager is as it was before.
 */
#include "save/save_data_manager.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

// Gives each test its own data folder and a manager with no world open yet; Initialize has to come
// before chunks are saved or loaded.
class SaveDataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep runs side by side apart. A folder left by an earlier run
    // that had the same id is cleared first.
    dataDir = fs::temp_directory_path() / ("oak_save_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    manager = std::make_unique<SaveDataManager>(dataDir);
  }
  void TearDown() override {
    // The manager goes before the folder does, so no world is still held open while its files are
    // deleted.
    manager.reset();
    fs::remove_all(dataDir);
  }

  // Writes straight to the path, without the manager's temporary file and rename, so a test can
  // plant torn or foreign contents. The stream is a temporary and closes at the end of the
  // statement, so the next line sees the bytes.
  static void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Walks into the worlds too, so an empty result means that not even a folder was made. Directory
  // iteration has no fixed order; sort before comparing with a list.
  std::vector<fs::path> WorldsFolderEntries() const {
    std::vector<fs::path> entries;
    for (const auto& e : fs::recursive_directory_iterator(dataDir / "Worlds")) entries.push_back(e.path());
    return entries;
  }

  fs::path dataDir;
  std::unique_ptr<SaveDataManager> manager;
};

TEST_F(SaveDataManagerTest, ConstructorMakesWorldsFolderAndInstance) {
  EXPECT_TRUE(fs::is_directory(dataDir / "Worlds"));
  EXPECT_EQ(SaveDataManager::instance, manager.get());
  // The static pointer must be cleared with the manager, or it would dangle.
  manager.reset();
  EXPECT_EQ(SaveDataManager::instance, nullptr);
}

// Seed 0 is a seed like others: it comes back as 0 and is stored as 0, not replaced by a chosen
// one.
TEST_F(SaveDataManagerTest, NewWorldStoresCompactDescriptionAndSeedZero) {
  LogCapture log;
  const WorldInfo made = manager->Initialize({"Meadow", 0});
  EXPECT_EQ(made, (WorldInfo{"Meadow", 0}));
  EXPECT_EQ(log.Count("Creating world"), 1);
  EXPECT_EQ(ReadWholeFile(dataDir / "Worlds/Meadow/Info.json"), R"({"name":"Meadow","seed":0})");
  EXPECT_EQ(manager->worldDirectory(), dataDir / "Worlds/Meadow");
}

TEST_F(SaveDataManagerTest, ExistingWorldKeepsItsStoredSeed) {
  // 2147483648 does not fit in an int, so the lowest 32-bit seed is written as a subtraction.
  manager->Initialize({"Meadow", -2147483647 - 1});
  manager.reset();  // the world stays locked while a manager holds it
  LogCapture log;
  SaveDataManager reopened(dataDir);
  // The 99 is ignored: for a world that exists, the seed on disk wins over the one passed in.
  EXPECT_EQ(reopened.Initialize({"Meadow", 99}), (WorldInfo{"Meadow", -2147483647 - 1}));
  EXPECT_EQ(log.Count("World already exists, Loading world info"), 1);
  EXPECT_EQ(ReadWholeFile(dataDir / "Worlds/Meadow/Info.json"), R"({"name":"Meadow","seed":-2147483648})");
}

TEST_F(SaveDataManagerTest, StoreWorldInfoRewritesTheDescription) {
  manager->Initialize({"Meadow", 0});
  manager->StoreWorldInfo({"Meadow", 2147483647});
  manager.reset();
  // Opening with seed 0 shows that the answer comes from the rewritten file. The reset above has
  // to come first, as this temporary manager needs the lock.
  EXPECT_EQ(SaveDataManager(dataDir).Initialize({"Meadow", 0}).seed, 2147483647);
}

// A child process stands for a second game: it opens the world, says so through a pipe
// and waits to be killed.
pid_t OpenInChild(const fs::path& dataDir, const std::string& name) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    // Neither outcome may fall back into the copy of the test runner that fork made. An exception
    // becomes the answer "n", and _exit ends the child without running the exit handlers it
    // inherited.
    try {
      SaveDataManager other(dataDir);
      other.Initialize({name, 4});
      (void)!::write(ready[1], "y", 1);
      ::pause();  // holding the world
    } catch (...) {
      (void)!::write(ready[1], "n", 1);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  char answer = 0;
  // Blocks until the child answers. The parent has closed its own write end, so a child that dies
  // silently gives end of file here instead of a hang.
  const bool opened = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
  ::close(ready[0]);
  // The child > 0 test matters: after a failed fork child is -1, and kill with -1 signals every
  // process the user may signal. A child that could not open the world is killed and reaped, so no
  // zombie stays behind.
  if (!opened && child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
  }
  // After a failed fork this is -1 as well, so callers have one failure value to check.
  return child;
}

TEST_F(SaveDataManagerTest, AWorldOpenInAnotherProcessIsRefusedByNameUntilThatProcessDies) {
  manager->Initialize({"Shared", 4});
  // Released before the fork, so the child starts without a copy of a manager that holds the
  // world.
  manager.reset();
  const pid_t other = OpenInChild(dataDir, "Shared");
  ASSERT_GT(other, 0);
  manager = std::make_unique<SaveDataManager>(dataDir);
  try {
    manager->Initialize({"Shared", 4});
    ADD_FAILURE() << "a second opener was let in";
  } catch (const std::runtime_error& e) {
    // The message has to give the holder's process id, which is the child's and not this
    // process's.
    EXPECT_NE(std::string(e.what()).find("World \"Shared\" is already open in another game (process " +
                                         std::to_string(other) + ")"),
              std::string::npos)
        << e.what();
  }
  // A refused Initialize leaves no world set, so the same manager can simply try again, as it does
  // below.
  EXPECT_TRUE(manager->worldDirectory().empty());
  // Killed, it leaves its lock file behind; the lock itself went with the process.
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  EXPECT_TRUE(fs::exists(dataDir / "Worlds/Shared/session.lock"));
  // The leftover lock file does not block the opening. Getting seed 4 and not 9 shows that the
  // existing world was opened.
  EXPECT_EQ(manager->Initialize({"Shared", 9}).seed, 4);
  // In one process too, a second manager is a second opener.
  SaveDataManager second(dataDir);
  EXPECT_THROW(second.Initialize({"Shared", 4}), std::runtime_error);
}

TEST_F(SaveDataManagerTest, TemporaryFilesOfDeadProcessesAreRemovedAtOpenAndLiveOnesKept) {
  manager->Initialize({"W", 1});
  manager.reset();
  const fs::path world = dataDir / "Worlds/W";
  // The parent process is certain to have been running and is not this one, so its id stands for
  // another live writer.
  const pid_t live = ::getppid();
  WriteBytes(world / "R.0.0.bin.tmp999999999", "torn");  // above any pid the kernel hands out
  WriteBytes(world / ("R.1.0.bin.tmp" + std::to_string(live)), "busy");
  // The ending after .tmp is not a number, so no process can be matched to it and the file must
  // stay.
  WriteBytes(world / "R.2.0.bin.tmpx", "not ours");
  // The clean-up belongs to opening a world, so the manager is made anew after the files are
  // planted.
  manager = std::make_unique<SaveDataManager>(dataDir);
  manager->Initialize({"W", 1});
  EXPECT_FALSE(fs::exists(world / "R.0.0.bin.tmp999999999"));
  EXPECT_TRUE(fs::exists(world / ("R.1.0.bin.tmp" + std::to_string(live))));
  EXPECT_TRUE(fs::exists(world / "R.2.0.bin.tmpx"));
}

TEST_F(SaveDataManagerTest, LinksAndSpecialFilesInTheWorldAreNeitherReadNorWrittenThrough) {
  manager->Initialize({"W", 1});
  const fs::path world = dataDir / "Worlds/W";
  const fs::path outside = dataDir / "outside.bin";
  WriteBytes(outside, "abcd");
  fs::create_symlink(outside, world / "R.0.0.bin");
  // A hard link is a regular file, told apart by its link count of two. A check for symbolic links
  // alone would let it through.
  fs::create_hard_link(outside, world / "R.1.0.bin");
  // Opening a pipe for reading normally waits for a writer, so a reader that did not check the
  // file type first could hang here.
  ASSERT_EQ(::mkfifo((world / "R.2.0.bin").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", world / "R.3.0.bin");
  ChunkSaveData change({0, 0});
  change.changes = {{1, 2, 3, 4}};
  // x picks the planted file: 0 the symbolic link, 1 the hard link, 2 the pipe, 3 the link to the
  // endless device.
  for (int x = 0; x < 4; ++x) {
    SCOPED_TRACE(x);
    EXPECT_THROW(manager->Load({x, 0}), std::runtime_error);
    change.position = {x, 0};
    EXPECT_THROW(manager->WriteThrough(change), std::runtime_error);
  }
  EXPECT_EQ(ReadWholeFile(outside), "abcd");
  // The atomic rewrite replaces the link itself, never its target.
  manager->Save(change);
  EXPECT_EQ(ReadWholeFile(outside), "abcd");
  // change still has position (3, 0) from the last turn of the loop, so this is the link that Save
  // replaced.
  EXPECT_FALSE(fs::is_symlink(world / "R.3.0.bin"));
}

TEST_F(SaveDataManagerTest, OversizedChunkFileIsRefusedBeforeItIsRead) {
  manager->Initialize({"W", 1});
  const fs::path file = dataDir / "Worlds/W/R.0.0.bin";
  WriteBytes(file, "");
  // The cast comes first because 2 << 30 overflows a 32-bit int. The result is 2147483648 bytes,
  // or 536870912 records of four bytes.
  fs::resize_file(file, uint64_t(2) << 30);  // sparse: no disk is used
  try {
    manager->Load({0, 0});
    ADD_FAILURE() << "read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
  }
}

TEST_F(SaveDataManagerTest, SymlinkedWorldsFolderChosenByTheUserIsFollowed) {
  // These two folders lie beside dataDir, not in it, so TearDown does not reach them and the test
  // removes them itself.
  const fs::path real = dataDir.string() + "_real";
  fs::create_directories(real / "Worlds");
  const fs::path linked = dataDir.string() + "_linked";
  fs::create_directories(linked);
  fs::create_directory_symlink(real / "Worlds", linked / "Worlds");
  {
    // The inner block ends this manager, and its hold on the world, before the folders are
    // removed.
    SaveDataManager viaLink(linked);
    viaLink.Initialize({"W", 3});
    ChunkSaveData change({0, 0});
    change.changes = {{1, 2, 3, 4}};
    viaLink.WriteThrough(change);
    EXPECT_EQ(viaLink.Load({0, 0}).changes.size(), 1u);
  }
  // Looked up by the real path, which shows that the record went through the link.
  EXPECT_EQ(fs::file_size(real / "Worlds/W/R.0.0.bin"), 4u);
  fs::remove_all(real);
  fs::remove_all(linked);
}

struct BadName {
  const char* label;
  // A std::string, since a C string would end at the zero byte in the "nul" case.
  std::string name;
  const char* reason;
};

TEST_F(SaveDataManagerTest, BadWorldNamesAreRefusedBeforeTheDiskIsTouched) {
  const BadName cases[] = {
      {"empty", "", "is empty"},
      {"dot", ".", "not a folder name"},
      {"dotdot", "..", "not a folder name"},
      {"slash", "../escape", "path separator '/'"},
      {"inner slash", "a/b", "path separator '/'"},
      {"backslash", "a\\b", "path separator '\\'"},
      {"newline", "a\nb", "control character 0x0a at byte 1"},
      {"nul", std::string("a\0b", 3), "control character 0x00"},
      {"delete", "a\x7f", "control character 0x7f"},
      {"101 bytes", std::string(101, 'w'), "101 bytes long; at most 100"},
  };
  for (const BadName& c : cases) {
    SCOPED_TRACE(c.label);
    // CheckWorldName answers with the reason as text, empty for a good name, while Initialize
    // throws. Byte positions in the reason count from 0, so the newline in "a\nb" is at byte 1.
    EXPECT_NE(SaveDataManager::CheckWorldName(c.name).find(c.reason), std::string::npos)
        << SaveDataManager::CheckWorldName(c.name);
    EXPECT_THROW(manager->Initialize({c.name, 1}), std::invalid_argument);
    EXPECT_TRUE(WorldsFolderEntries().empty());
    EXPECT_TRUE(manager->worldDirectory().empty());
  }
  // "../escape" taken from the Worlds folder would land here, outside what WorldsFolderEntries
  // looks at.
  EXPECT_FALSE(fs::exists(dataDir / "escape"));
}

TEST_F(SaveDataManagerTest, PlainNamesUpToOneHundredBytesAreAccepted) {
  // The limit counts bytes, not letters: in UTF-8 the last name has 8 characters but 9 bytes.
  for (const std::string& name : {std::string(100, 'w'), std::string("My world..."), std::string("Wälder 2")}) {
    EXPECT_EQ(SaveDataManager::CheckWorldName(name), "");
    // One manager opens three worlds in turn, so Initialize must also work when a world is already
    // open.
    EXPECT_EQ(manager->Initialize({name, 7}).name, name);
    EXPECT_TRUE(fs::is_regular_file(dataDir / "Worlds" / name / "Info.json"));
  }
}

TEST_F(SaveDataManagerTest, InvalidUtf8NameLeavesNoFolder) {
  EXPECT_THROW(manager->Initialize({"bad\xff", 1}), std::invalid_argument);
  // The byte 0xff cannot occur in UTF-8. The name has to be refused before the folder is made, or
  // an empty world would be left behind.
  EXPECT_TRUE(WorldsFolderEntries().empty());
}

struct BrokenInfo {
  const char* label;
  const char* text;  // nullptr: no Info.json at all
  const char* problem;
};

TEST_F(SaveDataManagerTest, BrokenDescriptionIsAnErrorNamingFileAndProblemAndNothingChanges) {
  // The seeds sit one past each end of the range -2147483648 to 2147483647. The last is the
  // largest unsigned 64-bit number, which would turn into -1 if it were narrowed without a range
  // check.
  const BrokenInfo cases[] = {
      {"missing file", nullptr, "Could not read"},
      {"not JSON", "{\"name\":", "not valid JSON"},
      {"empty file", "", "not valid JSON"},
      {"array", "[1,2]", "not a JSON object"},
      {"no name", R"({"seed":3})", "\"name\" is missing"},
      {"name not text", R"({"name":3,"seed":3})", "\"name\" is not a string"},
      {"no seed", R"({"name":"Old"})", "\"seed\" is missing"},
      {"seed text", R"({"name":"Old","seed":"3"})", "\"seed\" is not an integer"},
      {"seed fraction", R"({"name":"Old","seed":1.5})", "\"seed\" is not an integer"},
      {"seed above 32 bits", R"({"name":"Old","seed":2147483648})", "2147483648 does not fit in 32 bits"},
      {"seed below 32 bits", R"({"name":"Old","seed":-2147483649})", "-2147483649 does not fit in 32 bits"},
      {"seed far above", R"({"name":"Old","seed":18446744073709551615})", "does not fit in 32 bits"},
  };
  const fs::path world = dataDir / "Worlds/Old";
  for (const BrokenInfo& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts each case afresh, so no description from the case before is found.
    fs::remove_all(world);
    fs::create_directories(world);
    // The chunk file stands for a player's work: a folder with a broken description must not be
    // taken for a new world.
    WriteBytes(world / "R.0.0.bin", "abcd");
    if (c.text) WriteBytes(world / "Info.json", c.text);
    try {
      manager->Initialize({"Old", 5});
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find((world / "Info.json").string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
    EXPECT_EQ(ReadWholeFile(world / "R.0.0.bin"), "abcd");
    // A bad description stays byte for byte, and a missing one is not made up from the seed passed
    // in.
    if (c.text) EXPECT_EQ(ReadWholeFile(world / "Info.json"), c.text);
    else EXPECT_FALSE(fs::exists(world / "Info.json"));
    EXPECT_TRUE(manager->worldDirectory().empty());
  }
}

TEST_F(SaveDataManagerTest, WorldPathThatIsAFileIsRefused) {
  // A file in the place of the world folder must be neither replaced nor emptied.
  WriteBytes(dataDir / "Worlds/Plain", "x");
  EXPECT_THROW(manager->Initialize({"Plain", 1}), std::runtime_error);
  EXPECT_EQ(ReadWholeFile(dataDir / "Worlds/Plain"), "x");
}

TEST_F(SaveDataManagerTest, FileNamesCarryTheSignedChunkPosition) {
  EXPECT_EQ(SaveDataManager::GetFileName({3, -2}), "R.3.-2.bin");
  EXPECT_EQ(SaveDataManager::GetFileName({-1, -1}), "R.-1.-1.bin");
  EXPECT_EQ(SaveDataManager::GetFileName({0, 2147483647}), "R.0.2147483647.bin");
}

TEST_F(SaveDataManagerTest, SaveWritesWholeListAndLoadReadsItBackInOrder) {
  manager->Initialize({"W", 1});
  ChunkSaveData data({-1, -1});
  // Three edits of one cell: they are kept as three records and not merged, and their order tells
  // which came last.
  data.changes = {{3, 70, 4, 11}, {3, 70, 4, 255}, {3, 70, 4, 9}};
  LogCapture log;
  manager->Save(data);
  EXPECT_EQ(log.Count("Saving changes to chunk (-1, -1)"), 1);
  EXPECT_EQ(log.Count("SaveManager saved changes to chunk (-1, -1)"), 1);
  const fs::path file = dataDir / "Worlds/W/R.-1.-1.bin";
  // Each edit is four bytes in the order x, y, z, b: {3, 70, 4, 11} becomes 03 46 04 0b.
  EXPECT_EQ(ReadWholeFile(file), std::string("\x03\x46\x04\x0b\x03\x46\x04\xff\x03\x46\x04\x09", 12));

  ChunkSaveData loaded = manager->Load({-1, -1});
  EXPECT_EQ(loaded.position, Vec2i(-1, -1));
  EXPECT_EQ(loaded.changes, data.changes);
  loaded.changes.emplace_back(0, 0, 0, 4);
  manager->Save(loaded);
  // Save replaces the file: four records make 16 bytes, where appending to the 12 already there
  // would give 28.
  EXPECT_EQ(fs::file_size(file), 16u);
  EXPECT_EQ(manager->Load({-1, -1}).changes, loaded.changes);
}

TEST_F(SaveDataManagerTest, ChunkWithoutFileLoadsEmptyAndWritesNothing) {
  manager->Initialize({"W", 1});
  // A chunk with no file is the normal state of an unedited chunk, not an error.
  EXPECT_TRUE(manager->Load({5, 5}).changes.empty());
  std::vector<fs::path> entries = WorldsFolderEntries();
  std::sort(entries.begin(), entries.end());
  const std::vector<fs::path> expected{dataDir / "Worlds/W", dataDir / "Worlds/W/Info.json",
                                       dataDir / "Worlds/W/session.lock"};
  EXPECT_EQ(entries, expected);
}

TEST_F(SaveDataManagerTest, TrailingPartialRecordIsIgnoredWithOneWarning) {
  manager->Initialize({"W", 1});
  // Nine bytes are two whole records and one byte over; the 07 is dropped.
  WriteBytes(dataDir / "Worlds/W/R.0.0.bin", std::string("\x01\x02\x03\x04\x10\x20\x30\x40\x07", 9));
  LogCapture log;
  const ChunkSaveData loaded = manager->Load({0, 0});
  EXPECT_EQ(loaded.changes, (std::vector<ChunkSaveData::C>{{1, 2, 3, 4}, {16, 32, 48, 64}}));
  // Has to be an ASSERT, as the lines below index the first entry.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_NE(log.lines()[0].text.find("R.0.0.bin"), std::string::npos);
}

TEST_F(SaveDataManagerTest, RecordsOutsideTheChunkAreKeptAsRead) {
  manager->Initialize({"W", 1});
  WriteBytes(dataDir / "Worlds/W/R.0.0.bin", std::string("\xff\x10\x20\x63", 4));
  // The bytes come back as 255, 16, 32, 99: Load neither clamps nor drops a position, so range
  // checks are not its work.
  EXPECT_EQ(manager->Load({0, 0}).changes, (std::vector<ChunkSaveData::C>{{255, 16, 32, 99}}));
}

TEST_F(SaveDataManagerTest, FailedWriteNamesTheFileAndKeepsTheOldOne) {
  manager->Initialize({"W", 1});
  // A folder in the file's place makes the final rename fail.
  const fs::path file = dataDir / "Worlds/W/R.2.3.bin";
  fs::create_directories(file / "inside");
  ChunkSaveData data({2, 3});
  data.changes = {{1, 1, 1, 1}};
  try {
    manager->Save(data);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  // The failed save must also take away the temporary file it wrote before the rename.
  for (const auto& e : fs::directory_iterator(dataDir / "Worlds/W")) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }
}

TEST_F(SaveDataManagerTest, UnreadableChunkFileIsAnError) {
  manager->Initialize({"W", 1});
  // A folder in the file's place must not pass for a chunk without edits.
  fs::create_directories(dataDir / "Worlds/W/R.0.0.bin");
  EXPECT_THROW(manager->Load({0, 0}), std::runtime_error);
}

TEST_F(SaveDataManagerTest, ForWorldFolderOpensAFolderByPath) {
  // A missing folder is an error here and is not created, unlike a new world in Initialize.
  EXPECT_THROW(SaveDataManager::ForWorldFolder(dataDir / "absent"), std::runtime_error);
  const fs::path folder = dataDir / "loose";
  fs::create_directories(folder);
  WriteBytes(folder / "R.1.-4.bin", std::string("\x01\x02\x03\x04", 4));
  const auto opened = SaveDataManager::ForWorldFolder(folder);
  // The fixture's manager is still alive, so instance follows the manager made last.
  EXPECT_EQ(SaveDataManager::instance, opened.get());
  EXPECT_EQ(opened->Load({1, -4}).changes.size(), 1u);
  // The folder is itself the world: it needs no Info.json, and no Worlds folder is made inside it.
  EXPECT_FALSE(fs::exists(folder / "Worlds"));
}

}  // namespace
}  // namespace oak
