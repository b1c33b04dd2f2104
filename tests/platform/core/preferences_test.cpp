// The preference store: round trip through its file, missing keys, and bad files.
#include "platform/core/preferences.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace oak {
namespace {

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
    store.SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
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
  EXPECT_NE(ReadWholeFile(file).find("\"WalkSpeed\": 0.1\n"), std::string::npos) << ReadWholeFile(file);
}

TEST_F(PreferencesTest, BadFileWarnsOnceAndIsKeptUntilAStore) {
  const std::string bad[] = {
      "{\"WalkSpeed\": 2.5",           // cut short
      "[1, 2]",                        // not an object
      "{\"WalkSpeed\": \"fast\"}",     // not a number
      "{\"WalkSpeed\": 3.4028236e38}",  // rounds to an infinite float
      std::string("\x00\xff\x10", 3),  // binary junk
      "",
  };
  for (const std::string& text : bad) {
    WriteRaw(text);
    LogCapture log;
    PreferenceStore store(file);
    EXPECT_EQ(log.lines().size(), 1u) << text;
    EXPECT_EQ(log.CountContaining("could not be read"), 1) << text;
    EXPECT_FALSE(store.HasKey("WalkSpeed")) << text;
    EXPECT_EQ(store.GetFloat("WalkSpeed"), 0.0f);
    EXPECT_EQ(ReadWholeFile(file), text);
    store.SetFloat("RunSpeed", 4.0f);
    EXPECT_EQ(PreferenceStore::Parse(ReadWholeFile(file)).at("RunSpeed"), 4.0f);
  }
}

TEST_F(PreferencesTest, RefusesValuesJsonCannotHold) {
  PreferenceStore store(file);
  store.SetFloat("WalkSpeed", 1.0f);
  EXPECT_THROW(store.SetFloat("WalkSpeed", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
  EXPECT_THROW(store.SetFloat("Other", std::numeric_limits<float>::infinity()), std::invalid_argument);
  EXPECT_EQ(store.GetFloat("WalkSpeed"), 1.0f);
  EXPECT_FALSE(store.HasKey("Other"));
  EXPECT_EQ(PreferenceStore(file).GetFloat("WalkSpeed"), 1.0f);
}

TEST_F(PreferencesTest, FailedWriteKeepsValueInMemory) {
  LogCapture log;
  PreferenceStore store(folder / "missing-folder" / "preferences.json");
  store.SetFloat("WalkSpeed", 2.0f);
  EXPECT_EQ(store.GetFloat("WalkSpeed"), 2.0f);
  EXPECT_EQ(log.CountContaining("Preferences could not be saved"), 1);
}

TEST(PreferencesMemoryTest, EmptyPathStaysInMemory) {
  PreferenceStore store;
  store.SetFloat("WalkSpeed", 2.0f);
  EXPECT_EQ(store.GetFloat("WalkSpeed"), 2.0f);
  EXPECT_TRUE(store.file().empty());
}

}  // namespace
}  // namespace oak
