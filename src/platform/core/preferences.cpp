#include "platform/core/preferences.h"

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
  if (!std::filesystem::exists(file_, error) && !error) return;  // first run: nothing stored yet
  try {
    values_ = Parse(ReadWholeFile(file_));
  } catch (const std::exception& e) {
    // The file stays as it is until a value is stored, so a hand-edited file with a typo
    // can still be mended.
    Log::Warningf("Preferences in {} could not be read and are ignored: {}", file_.string(), e.what());
    values_.clear();
  }
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

float PreferenceStore::GetFloat(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? 0.0f : it->second;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  // JSON has no NaN or infinity; storing one would make the whole file unreadable.
  if (!std::isfinite(value))
    throw std::invalid_argument(fmt::format("Preference \"{}\" must be a finite number", key));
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

std::map<std::string, float, std::less<>> PreferenceStore::Parse(std::string_view text) {
  const nlohmann::json json = ParseJsonObject(text);
  std::map<std::string, float, std::less<>> values;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_number()) throw std::runtime_error(fmt::format("the value of \"{}\" is not a number", key));
    const double number = value.get<double>();
    if (!(std::fabs(number) < kFloatOverflow))
      throw std::runtime_error(fmt::format("the value of \"{}\" is out of range", key));
    values.emplace(key, float(number));
  }
  return values;
}

}  // namespace oak
