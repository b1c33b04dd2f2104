/*
 * Checks a store against a table of ranges, in table order, handing each replacement to SetFloat
 * before the next entry is looked at.
 */
#include "platform/core/preference_ranges.h"

#include "platform/core/log.h"

namespace oak {

int CheckPreferenceRanges(PreferenceStore& prefs, std::span<const PreferenceRange> ranges) {
  int replaced = 0;
  for (const PreferenceRange& range : ranges) {
    if (!prefs.HasKey(range.key)) continue;
    const float value = prefs.GetFloat(range.key);
    // Both ends are allowed: with [0, 1], 1 stays and 1.5 is replaced.
    if (value >= range.min && value <= range.max) continue;
    Log::Warningf("Preference \"{}\" is {}, outside [{}, {}]: the default {} is used", range.key, value, range.min,
                  range.max, range.defaultValue);
    prefs.SetFloat(range.key, range.defaultValue);
    ++replaced;
  }
  return replaced;
}

float GetOrDefault(const PreferenceStore& prefs, const PreferenceRange& range) {
  // GetFloat gives 0 for a missing key, so HasKey is what tells that from a stored 0.
  return prefs.HasKey(range.key) ? prefs.GetFloat(range.key) : range.defaultValue;
}

}  // namespace oak
