#pragma once
// Every stored preference with the range its control offers and its first-start value.
// A value read from the store is clamped to its range, so a hand-edited or damaged file
// cannot hand the game a speed it was never built for. A new preference adds one row.

#include <string_view>

#include "platform/core/preference_ranges.h"
#include "platform/core/preferences.h"

namespace oak {

// Walking and running are forces, the look speed is degrees per mouse unit and step; each
// range spans what a player can feel the difference across, default included.
inline constexpr PreferenceRange kWalkingSpeedRange{"WalkingSpeed", 500, 10000, 3000};
inline constexpr PreferenceRange kRunningSpeedRange{"RunningSpeed", 1000, 20000, 7000};
inline constexpr PreferenceRange kCameraSpeedRange{"CameraSpeed", 0.5f, 20, 5};

inline constexpr PreferenceRange kPreferenceRanges[] = {kWalkingSpeedRange, kRunningSpeedRange, kCameraSpeedRange};

// The row of key; nullptr for a key without one.
constexpr const PreferenceRange* FindPreferenceRange(std::string_view key) {
  for (const PreferenceRange& range : kPreferenceRanges)
    if (range.key == key) return &range;
  return nullptr;
}

inline float LoadPreference(const PreferenceStore& prefs, const PreferenceRange& range) {
  return prefs.GetFloatInRange(range.key, range.min, range.max, range.defaultValue);
}

}  // namespace oak
