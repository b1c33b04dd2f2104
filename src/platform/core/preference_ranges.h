#pragma once
// Range checks for the preference store: a table of key, smallest and largest allowed
// value and the default, applied to what was loaded from disk.

#include <span>
#include <string_view>

#include "platform/core/preferences.h"

namespace oak {

struct PreferenceRange {
  std::string_view key;
  float min;
  float max;
  float defaultValue;
};

// Every stored value outside its key's [min, max] is replaced by that key's default, with
// a warning naming the key, the value and the range; every other key is kept as it was.
// Keys that are not stored stay missing. Returns how many values were replaced.
int CheckPreferenceRanges(PreferenceStore& prefs, std::span<const PreferenceRange> ranges);

// The stored value of `range.key`, or its default when the key is missing.
float GetOrDefault(const PreferenceStore& prefs, const PreferenceRange& range);

}  // namespace oak
