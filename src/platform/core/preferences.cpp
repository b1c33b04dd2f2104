#include "platform/core/preferences.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/json.h"
#include "platform/core/log.h"

namespace oak {
namespace {

// The shortest decimal that reads back as the same float, so the file shows 0.1 for
// 0.1f rather than the double nearest to it.
double ShortestDouble(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  double out = value;
  std::from_chars(text, result.ptr, out);
  return out;
}

// Doubles from here on round to an infinite float; the largest float's shortest text
// (3.4028235e+38) lies just above it as a double, but below this.
const double kFloatOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  std::error_code error;
  // symlink_status: a link at the name is reported below, not taken for a first run.
  if (std::filesystem::symlink_status(file_, error).type() == std::filesystem::file_type::not_found) return;
  // The file stays as it is until a value is stored, so a hand-edited file with a typo
  // can still be mended.
  try {
    std::vector<std::pair<std::string, std::string>> refused;
    values_ = ParseEach(ReadOwnFile(file_, kMaxJsonFileBytes), refused);
    for (const auto& [key, reason] : refused) {
      Log::Warningf("Preference \"{}\" in {} is ignored: {}", key, file_.string(), reason);
      unreadable_.insert(key);
    }
    damaged_ = !refused.empty();
  } catch (const std::exception& e) {
    Log::Warningf("Preferences in {} could not be read and are ignored: {}", file_.string(), e.what());
    values_.clear();
    damaged_ = true;
  }
}

float PreferenceStore::GetFloatInRange(std::string_view key, float min, float max, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    if (unreadable_.count(key) != 0 && warned_.emplace(key).second) {
      Log::Warningf("Preference \"{}\" uses its default {}", key, defaultValue);
    }
    return defaultValue;
  }
  const float clamped = std::clamp(it->second, min, max);
  if (clamped != it->second && warned_.emplace(key).second) {
    Log::Warningf("Preference \"{}\" = {} is outside [{}, {}]; {} is used", key, it->second, min, max, clamped);
  }
  return clamped;
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

float PreferenceStore::GetFloat(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? 0.0f : it->second;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  // JSON has no NaN or infinity; storing one would make the whole file unreadable.
  if (!std::isfinite(value)) throw std::invalid_argument(fmt::format("Preference \"{}\" must be a finite number", key));
  const auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  Write();
}

void PreferenceStore::Write() const {
  if (file_.empty()) return;
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values_) object[key] = ShortestDouble(value);
  try {
    WriteFileAtomically(file_, object.dump(2) + "\n");
  } catch (const std::exception& e) {
    Log::Warningf("Preferences could not be saved: {}", e.what());
  }
}

PreferenceStore::Values PreferenceStore::Parse(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> refused;
  Values values = ParseEach(text, refused);
  if (!refused.empty())
    throw std::runtime_error(fmt::format("the value of \"{}\" {}", refused.front().first, refused.front().second));
  return values;
}

PreferenceStore::Values PreferenceStore::ParseEach(std::string_view text,
                                                   std::vector<std::pair<std::string, std::string>>& refused) {
  const nlohmann::json json = ParseJsonObject(text);
  Values values;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_number()) {
      refused.emplace_back(key, "is not a number");
      continue;
    }
    const double number = value.get<double>();
    if (!(std::fabs(number) < kFloatOverflow)) {
      refused.emplace_back(key, "is out of range");
      continue;
    }
    values.emplace(key, float(number));
  }
  return values;
}

}  // namespace oak
