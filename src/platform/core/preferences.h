#pragma once
// The preference store: floats by key, kept as a JSON object in one file of the data
// folder. Every SetFloat writes the whole file atomically (temporary file, then rename).
// A missing key reads 0. A file that cannot be read or parsed gives one warning and an
// empty store; a value that is not a usable number is left out with a warning while the
// others are kept. Either way the file is left untouched until a value is stored.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <string_view>

namespace oak {

class PreferenceStore {
 public:
  // An empty path keeps the store in memory only (tests, tools).
  explicit PreferenceStore(std::filesystem::path file = {});

  bool HasKey(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  // The stored value clamped to [min, max]; defaultValue when the key is missing or its
  // stored value could not be read. A clamped or unreadable value is warned of once.
  float GetFloatInRange(std::string_view key, float min, float max, float defaultValue) const;
  // True when the file existed but could not be used whole (bad JSON, a bad value): the
  // caller must not take the missing values for a first start and rewrite the file.
  bool damaged() const { return damaged_; }
  // Stores and writes through. A failed write logs a warning and keeps the value in memory.
  // A NaN or infinite value throws std::invalid_argument and changes nothing.
  void SetFloat(std::string_view key, float value);

  const std::filesystem::path& file() const { return file_; }

  // Parses the file format; throws std::runtime_error naming the problem. Public so the
  // reader can be tested and fuzzed on its own.
  using Values = std::map<std::string, float, std::less<>>;
  static Values Parse(std::string_view text);
  // The same, but a member that is not a usable float is left out and its key and reason
  // are appended to refused; only text that is not a JSON object throws.
  static Values ParseEach(std::string_view text, std::vector<std::pair<std::string, std::string>>& refused);

 private:
  void Write() const;

  std::filesystem::path file_;
  Values values_;
  std::set<std::string, std::less<>> unreadable_;
  mutable std::set<std::string, std::less<>> warned_;
  bool damaged_ = false;
};

}  // namespace oak
