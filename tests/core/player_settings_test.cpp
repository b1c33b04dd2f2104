// The settings' preference keys: range checks on what was loaded, one key at a time.
#include "core/player_settings.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

TEST(PlayerSettingsTest, AValueOutsideItsRangeFallsBackToItsDefaultAloneWithAWarning) {
  const fs::path file = fs::temp_directory_path() / ("oak_settings_" + std::to_string(::getpid()) + ".json");
  WriteFileAtomically(file, R"({"RenderDistance": 99, "FieldOfView": 75, "MusicVolume": -0.5, "EffectsVolume": 0.25,
                                "VSync": 0, "InvertLook": 1, "Fullscreen": 2, "WalkingSpeed": 4000})");
  {
    PreferenceStore prefs(file);
    LogCapture log;
    EXPECT_EQ(CheckPreferenceRanges(prefs, PlayerSettings::kRanges), 3);
    EXPECT_EQ(log.CountContaining("outside"), 3);
    EXPECT_TRUE(log.Contains("\"RenderDistance\" is 99, outside [4, 32]"));
    const PlayerSettings s = PlayerSettings::Read(prefs);
    EXPECT_EQ(s.renderDistance, 16);
    EXPECT_FLOAT_EQ(s.fieldOfView, 75);
    EXPECT_FLOAT_EQ(s.musicVolume, 1);
    EXPECT_FLOAT_EQ(s.effectsVolume, 0.25f);
    EXPECT_FALSE(s.vsync);
    EXPECT_TRUE(s.invertLook);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(s.showFrameRate) << "missing: the default";
    EXPECT_FALSE(prefs.HasKey(PlayerSettings::kShowFrameRate)) << "a missing key stays missing";
  }
  // The replacements were written; every other key, the speed keys too, is as it was.
  PreferenceStore reread(file);
  EXPECT_FLOAT_EQ(reread.GetFloat("RenderDistance"), 16);
  EXPECT_FLOAT_EQ(reread.GetFloat("MusicVolume"), 1);
  EXPECT_FLOAT_EQ(reread.GetFloat("Fullscreen"), 0);
  EXPECT_FLOAT_EQ(reread.GetFloat("FieldOfView"), 75);
  EXPECT_FLOAT_EQ(reread.GetFloat("WalkingSpeed"), 4000);
  EXPECT_EQ(CheckPreferenceRanges(reread, PlayerSettings::kRanges), 0);
  fs::remove(file);
}

TEST(PlayerSettingsTest, StoredSettingsReadBackAndSitOnTheirRangeEdges) {
  PreferenceStore prefs;
  const PlayerSettings edges{.renderDistance = 32, .fieldOfView = 40, .invertLook = true, .musicVolume = 0,
                             .effectsVolume = 1, .fullscreen = true, .vsync = false, .showFrameRate = true};
  edges.Store(prefs);
  EXPECT_EQ(CheckPreferenceRanges(prefs, PlayerSettings::kRanges), 0);
  const PlayerSettings back = PlayerSettings::Read(prefs);
  EXPECT_EQ(back.renderDistance, 32);
  EXPECT_FLOAT_EQ(back.fieldOfView, 40);
  EXPECT_TRUE(back.invertLook && back.fullscreen && back.showFrameRate && !back.vsync);
  EXPECT_FLOAT_EQ(back.musicVolume, 0);
}

}  // namespace
}  // namespace oak
