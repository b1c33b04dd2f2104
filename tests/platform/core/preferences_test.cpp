// The preference store: round trip through its file, missing keys, and bad files.
#include "platform/core/preferences.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace oak {
namespace {

// Exercises a store of named floats backed by a JSON file: what reaches the disk, what becomes of
// damaged files and single bad values, and what survives a failed save. The fixture gives each
// test its own folder, emptied first in case an earlier run left files, and removed at the end.
// The preference file itself is not created, so each test decides what the store finds. Opening a
// second store on the same path shows what was really saved. The file is read during construction,
// so a LogCapture has to exist before the store whose warnings it counts.
struct PreferencesTest : ::testing::Test {
  PreferencesTest() {
    folder = std::filesystem::temp_directory_path() /
             ("oakstone-prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    file = folder / "preferences.json";
  }
  ~PreferencesTest() override { std::filesystem::remove_all(folder); }
  void WriteRaw(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

  std::filesystem::path folder, file;
};

TEST_F(PreferencesTest, RoundTripAndMissingKeys) {
  {
    PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("WalkSpeed"));
    EXPECT_EQ(store.GetFloat("WalkSpeed"), 0.0f);
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing is written before a store
    store.SetFloat("WalkSpeed", 0.1f);
    store.SetFloat("FlySpeed", -12.75f);
    // The smallest and the largest finite float must both survive the trip through text.
    store.SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
    // Overwrites the 0.1 set above, so the file must end up with the later value.
    store.SetFloat("WalkSpeed", 3.4028235e38f);
  }
  PreferenceStore again(file);
  EXPECT_TRUE(again.HasKey("FlySpeed"));
  EXPECT_EQ(again.GetFloat("WalkSpeed"), 3.4028235e38f);
  EXPECT_EQ(again.GetFloat("FlySpeed"), -12.75f);
  EXPECT_EQ(again.GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(again.GetFloat("Missing"), 0.0f);
  // Floats are written in their shortest form, so the file stays readable by hand.
  PreferenceStore(file).SetFloat("WalkSpeed", 0.1f);
  // Widened to a double, 0.1f would print as 0.10000000149011612. The newline right after the
  // number also means that no comma follows, so this is the last entry.
  EXPECT_NE(ReadWholeFile(file).find("\"WalkSpeed\": 0.1\n"), std::string::npos) << ReadWholeFile(file);
}

TEST_F(PreferencesTest, BadFileWarnsOnceAndIsKeptUntilAStore) {
  const struct {
    // A std::string rather than a char pointer, because the binary case begins with a zero byte.
    std::string text;
    const char* warning;
  } bad[] = {
      {"{\"WalkSpeed\": 2.5", "could not be read"},                      // cut short
      {"[1, 2]", "could not be read"},                                   // not an object
      {"{\"WalkSpeed\": \"fast\"}", "is ignored: is not a number"},      // one value only
      {"{\"WalkSpeed\": 3.4028236e38}", "is ignored: is out of range"},  // rounds to an infinite float
      {std::string("\x00\xff\x10", 3), "could not be read"},             // binary junk
      {"", "could not be read"},
  };
  for (const auto& [text, warning] : bad) {
    WriteRaw(text);
    LogCapture log;
    PreferenceStore store(file);
    EXPECT_EQ(log.lines().size(), 1u) << text;
    EXPECT_EQ(log.CountContaining(warning), 1) << text;
    EXPECT_TRUE(store.damaged()) << text;
    EXPECT_FALSE(store.HasKey("WalkSpeed")) << text;
    EXPECT_EQ(store.GetFloat("WalkSpeed"), 0.0f);
    // Reading alone never rewrites a damaged file, so its text can still be rescued by hand.
    EXPECT_EQ(ReadWholeFile(file), text);
    // The first store replaces the damaged text with valid JSON.
    store.SetFloat("RunSpeed", 4.0f);
    EXPECT_EQ(PreferenceStore::Parse(ReadWholeFile(file)).at("RunSpeed"), 4.0f);
  }
}

// One bad value costs only itself: the others are kept, it reads as its default, a value
// beyond its range is clamped, each warned of once, and the file stays as it was.
TEST_F(PreferencesTest, ValuesAreClampedToTheirRangeOneByOne) {
  const std::string text =
      R"({"WalkingSpeed": 3e38, "RunningSpeed": "fast", "CameraSpeed": -2, "Other": 7, "Zero": 0})";
  WriteRaw(text);
  LogCapture log;
  const PreferenceStore store(file);
  // 3e38 still fits a float, so it is read normally and then clamped to the upper bound.
  EXPECT_EQ(store.GetFloatInRange("WalkingSpeed", 500, 10000, 3000), 10000);
  EXPECT_EQ(store.GetFloatInRange("RunningSpeed", 1000, 20000, 7000), 7000);
  EXPECT_EQ(store.GetFloatInRange("CameraSpeed", 0.5f, 20, 5), 0.5f);
  // A stored zero is a value, not a missing key: it is clamped to 1 instead of giving the default
  // 1.5.
  EXPECT_EQ(store.GetFloatInRange("Zero", 1, 2, 1.5f), 1);
  EXPECT_EQ(store.GetFloatInRange("Other", 0, 10, 1), 7);
  EXPECT_EQ(store.GetFloatInRange("Missing", 0, 10, 4), 4);
  // Reading the same key again returns the same result without a second warning, which the count
  // below relies on.
  EXPECT_EQ(store.GetFloatInRange("WalkingSpeed", 500, 10000, 3000), 10000);
  EXPECT_EQ(log.CountContaining("\"WalkingSpeed\" = 3e+38 is outside [500, 10000]; 10000 is used"), 1);
  EXPECT_EQ(log.CountContaining("\"RunningSpeed\""), 2);  // ignored at reading, then its default
  EXPECT_EQ(log.CountContaining("\"CameraSpeed\""), 1);
  EXPECT_EQ(log.CountContaining("Other"), 0);
  EXPECT_EQ(log.CountContaining("Missing"), 0);
  EXPECT_EQ(ReadWholeFile(file), text);
}

TEST_F(PreferencesTest, AFifoOrAnEndlessFileIsRefusedWithoutHanging) {
  // Opening a FIFO for reading normally blocks until a writer comes, so the store has to check the
  // file type to avoid hanging.
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  {
    LogCapture log;
    EXPECT_TRUE(PreferenceStore(file).damaged());
    EXPECT_EQ(log.CountContaining("not a regular file"), 1);
  }
  // The FIFO must go first, since a symbolic link cannot be created over an existing name.
  std::filesystem::remove(file);
  std::filesystem::create_symlink("/dev/zero", file);
  LogCapture log;
  EXPECT_TRUE(PreferenceStore(file).damaged());
  EXPECT_EQ(log.CountContaining("symbolic link"), 1);
}

TEST_F(PreferencesTest, RefusesValuesJsonCannotHold) {
  PreferenceStore store(file);
  store.SetFloat("WalkSpeed", 1.0f);
  // JSON has no number for NaN or infinity. The refusal comes before any change, so the old value
  // stays both in memory and in the file.
  EXPECT_THROW(store.SetFloat("WalkSpeed", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
  EXPECT_THROW(store.SetFloat("Other", std::numeric_limits<float>::infinity()), std::invalid_argument);
  EXPECT_EQ(store.GetFloat("WalkSpeed"), 1.0f);
  EXPECT_FALSE(store.HasKey("Other"));
  EXPECT_EQ(PreferenceStore(file).GetFloat("WalkSpeed"), 1.0f);
}

TEST_F(PreferencesTest, FailedWriteKeepsValueInMemory) {
  LogCapture log;
  // The parent folder does not exist and the store does not create it, so the save fails with a
  // warning and SetFloat does not throw.
  PreferenceStore store(folder / "missing-folder" / "preferences.json");
  store.SetFloat("WalkSpeed", 2.0f);
  EXPECT_EQ(store.GetFloat("WalkSpeed"), 2.0f);
  EXPECT_EQ(log.CountContaining("Preferences could not be saved"), 1);
}

TEST(PreferencesMemoryTest, EmptyPathStaysInMemory) {
  // Without a path there is no file to read or write, so this test needs no folder and no fixture.
  PreferenceStore store;
  store.SetFloat("WalkSpeed", 2.0f);
  EXPECT_EQ(store.GetFloat("WalkSpeed"), 2.0f);
  EXPECT_TRUE(store.file().empty());
}

}  // namespace
}  // namespace oak
