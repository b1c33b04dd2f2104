// The settings' preference keys: range checks on what was loaded, one key at a time, and the
// key bindings with their swaps, refusals and damaged stored values.
#include "core/player_settings.h"

#include "core/key_bindings.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/core/log.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

// Puts good and damaged values into a preference store and checks that a bad one costs only its
// own key. For the settings, CheckPreferenceRanges must run first: it repairs the store, and
// PlayerSettings::Read then takes what it finds there. KeyBindings::Read does its checking while
// it reads. Both sides are also stored and read back, to show that valid values survive unchanged.
TEST(PlayerSettingsTest, AValueOutsideItsRangeFallsBackToItsDefaultAloneWithAWarning) {
  const fs::path file = fs::temp_directory_path() / ("oak_settings_" + std::to_string(::getpid()) + ".json");
  WriteFileAtomically(file, R"({"RenderDistance": 99, "FieldOfView": 75, "MusicVolume": -0.5, "EffectsVolume": 0.25,
                                "VSync": 0, "InvertLook": 1, "Fullscreen": 2, "WalkingSpeed": 4000})");
  {
    PreferenceStore prefs(file);
    LogCapture log;
    // The three are RenderDistance 99, MusicVolume -0.5 and Fullscreen 2. WalkingSpeed 4000 is not
    // counted, as this table of ranges does not cover it.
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
  // Numbers and switches alike are read as floats, so a switch that is off comes back as 0.
  EXPECT_FLOAT_EQ(reread.GetFloat("RenderDistance"), 16);
  EXPECT_FLOAT_EQ(reread.GetFloat("MusicVolume"), 1);
  EXPECT_FLOAT_EQ(reread.GetFloat("Fullscreen"), 0);
  EXPECT_FLOAT_EQ(reread.GetFloat("FieldOfView"), 75);
  EXPECT_FLOAT_EQ(reread.GetFloat("WalkingSpeed"), 4000);
  // A repaired file passes, so the next start would not warn again.
  EXPECT_EQ(CheckPreferenceRanges(reread, PlayerSettings::kRanges), 0);
  fs::remove(file);
}

TEST(PlayerSettingsTest, StoredSettingsReadBackAndSitOnTheirRangeEdges) {
  PreferenceStore prefs;
  // Bounds count as inside: 32 is the top of the render distance's [4, 32], and the volumes take 0
  // and 1.
  const PlayerSettings edges{.renderDistance = 32,
                             .fieldOfView = 40,
                             .invertLook = true,
                             .musicVolume = 0,
                             .effectsVolume = 1,
                             .fullscreen = true,
                             .vsync = false,
                             .showFrameRate = true};
  edges.Store(prefs);
  EXPECT_EQ(CheckPreferenceRanges(prefs, PlayerSettings::kRanges), 0);
  const PlayerSettings back = PlayerSettings::Read(prefs);
  EXPECT_EQ(back.renderDistance, 32);
  EXPECT_FLOAT_EQ(back.fieldOfView, 40);
  EXPECT_TRUE(back.invertLook && back.fullscreen && back.showFrameRate && !back.vsync);
  EXPECT_FLOAT_EQ(back.musicVolume, 0);
}

using Action = KeyBindings::Action;

TEST(KeyBindingsTest, ATakenKeyIsSwappedAndAKeyWithItsOwnJobIsRefused) {
  KeyBindings keys;
  EXPECT_EQ(keys.Get(Action::Forward), Key::W) << "the defaults are today's keys";
  EXPECT_EQ(keys.Get(Action::Zoom), Key::Tab);
  EXPECT_EQ(keys.Rebind(Action::Forward, Key::E), "Forward is now E");
  // Forward holds E at this point, so Back takes it and hands over its own S. No action is left
  // without a key and no key serves two.
  EXPECT_EQ(keys.Rebind(Action::Back, Key::E), "Back is now E; Forward took S in exchange");
  EXPECT_EQ(keys.Get(Action::Forward), Key::S);
  EXPECT_EQ(keys.Get(Action::Back), Key::E);
  for (Key reserved : {Key::Escape, Key::F1, Key::F11, Key::Digit3, Key::Up, Key::Unknown}) {
    EXPECT_NE(keys.Rebind(Action::Jump, reserved).find("cannot be bound"), std::string::npos);
    // A refusal changes nothing: Jump keeps its default.
    EXPECT_EQ(keys.Get(Action::Jump), Key::Space);
  }
  PreferenceStore prefs;
  keys.Store(prefs);
  const KeyBindings back = KeyBindings::Read(prefs);
  // Count comes after the last action, so the loop covers them all, the swapped pair included.
  for (int a = 0; a < int(Action::Count); ++a) EXPECT_EQ(back.Get(Action(a)), keys.Get(Action(a)));
}

TEST(KeyBindingsTest, DamagedStoredKeysFallBackToTheirDefaultsWithAWarning) {
  // Each case stores places for Forward and Back. Place 4 is E, and 3.5 and 99 are no places at
  // all, so both fall back with a warning. When both store 4, Forward keeps E and Back returns to
  // S. When Forward has moved to S and Back has nothing stored, Back's default is taken, and it
  // ends up with Unknown instead of sharing the key.
  struct Case {
    const char* name;
    float forward, back;  // stored places in kBindable; -1: not stored
    Key wantForward, wantBack;
    int warnings;
  } cases[] = {
      {"moved", 4, -1, Key::E, Key::S, 0},
      {"not a key", 3.5f, 99, Key::W, Key::S, 2},
      {"the same key twice", 4, 4, Key::E, Key::S, 1},
      {"a default taken by a moved key", 18 /* S */, -1, Key::S, Key::Unknown, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreferenceStore prefs;
    // A negative place leaves the key out of the store, which is different from storing a bad
    // value: a missing key by itself gives no warning.
    if (c.forward >= 0) prefs.SetFloat("Key.Forward", c.forward);
    if (c.back >= 0) prefs.SetFloat("Key.Back", c.back);
    LogCapture log;
    const KeyBindings keys = KeyBindings::Read(prefs);
    EXPECT_EQ(keys.Get(Action::Forward), c.wantForward);
    EXPECT_EQ(keys.Get(Action::Back), c.wantBack);
    // Jump is never stored here, so damage to the other two must not reach it.
    EXPECT_EQ(keys.Get(Action::Jump), Key::Space);
    // Warnings come in two wordings, so both are counted and added up.
    EXPECT_EQ(log.CountContaining("Key.") + log.CountContaining("has no key"), c.warnings);
  }
}

}  // namespace
}  // namespace oak
