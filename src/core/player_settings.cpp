/*
 * Converts the player's settings to and from stored floats. Reading replaces an out-of-range value
 * with its default, whereas storing limits only the render distance.
 */
#include "core/player_settings.h"

#include <algorithm>
#include <cmath>

namespace oak {
namespace {

float Value(const PreferenceStore& prefs, size_t index) {
  const PreferenceRange& range = PlayerSettings::kRanges[index];
  const float value = GetOrDefault(prefs, range);
  // NaN fails both comparisons, so it too gives the default.
  return value >= range.min && value <= range.max ? value : range.defaultValue;
}

}  // namespace

PlayerSettings PlayerSettings::Read(const PreferenceStore& prefs) {
  PlayerSettings s;
  // The numbers are rows of kRanges, so a change in the order there must be followed here. Row 0
  // is rounded to whole chunks: 15.6 becomes 16.
  s.renderDistance = int32_t(std::lround(Value(prefs, 0)));
  s.fieldOfView = Value(prefs, 1);
  s.invertLook = Value(prefs, 2) >= 0.5f;
  s.musicVolume = Value(prefs, 3);
  s.effectsVolume = Value(prefs, 4);
  s.fullscreen = Value(prefs, 5) >= 0.5f;
  s.vsync = Value(prefs, 6) >= 0.5f;
  s.showFrameRate = Value(prefs, 7) >= 0.5f;
  return s;
}

void PlayerSettings::Store(PreferenceStore& prefs) const {
  prefs.SetFloat(kRenderDistance, float(std::clamp(renderDistance, 4, 32)));
  prefs.SetFloat(kFieldOfView, fieldOfView);
  prefs.SetFloat(kInvertLook, invertLook ? 1.0f : 0.0f);
  prefs.SetFloat(kMusicVolume, musicVolume);
  prefs.SetFloat(kEffectsVolume, effectsVolume);
  prefs.SetFloat(kFullscreen, fullscreen ? 1.0f : 0.0f);
  prefs.SetFloat(kVsync, vsync ? 1.0f : 0.0f);
  prefs.SetFloat(kShowFrameRate, showFrameRate ? 1.0f : 0.0f);
}

}  // namespace oak
