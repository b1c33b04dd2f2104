#pragma once
// The settings a player chooses in the settings panel, kept in the preference store beside
// the three speed keys. Booleans are stored as 0 or 1, like every preference a float.

#include <cstdint>
#include <string_view>

#include "platform/core/preference_ranges.h"

namespace oak {

struct PlayerSettings {
  static constexpr std::string_view kRenderDistance = "RenderDistance";  // chunks, at the next game start
  static constexpr std::string_view kFieldOfView = "FieldOfView";        // degrees, vertical
  static constexpr std::string_view kInvertLook = "InvertLook";
  static constexpr std::string_view kMusicVolume = "MusicVolume";      // 0 to 1
  static constexpr std::string_view kEffectsVolume = "EffectsVolume";  // 0 to 1
  static constexpr std::string_view kFullscreen = "Fullscreen";
  static constexpr std::string_view kVsync = "VSync";
  static constexpr std::string_view kShowFrameRate = "ShowFrameRate";

  // clang-format off
  static constexpr PreferenceRange kRanges[] = {
      {kRenderDistance, 4, 32, 16}, {kFieldOfView, 40, 110, 60}, {kInvertLook, 0, 1, 0},
      {kMusicVolume, 0, 1, 1},      {kEffectsVolume, 0, 1, 1},   {kFullscreen, 0, 1, 0},
      {kVsync, 0, 1, 1},            {kShowFrameRate, 0, 1, 0},
  };
  // clang-format on

  int32_t renderDistance = 16;
  float fieldOfView = 60;
  bool invertLook = false;
  float musicVolume = 1;
  float effectsVolume = 1;
  bool fullscreen = false;
  bool vsync = true;
  bool showFrameRate = false;

  // The stored values, defaults for missing keys (and out-of-range ones, which
  // CheckPreferenceRanges has replaced when the store was opened).
  static PlayerSettings Read(const PreferenceStore& prefs);
  // Stores every value (all keys at once, so the file always holds a whole set).
  void Store(PreferenceStore& prefs) const;
};

}  // namespace oak
