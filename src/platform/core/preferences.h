#pragma once
// The preference store: floats by key, kept as a JSON object in one file of the data
// folder. Every SetFloat writes the whole file atomically (temporary file, then rename).
// A missing key reads 0. A file that cannot be read or parsed gives one warning and an
// empty store, and is left untouched until a value is stored.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace oak {

class PreferenceStore {
 public:
  // An empty path keeps the store in memory only (tests, tools).
  explicit PreferenceStore(std::filesystem::path file = {});

  bool HasKey(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  // Stores and writes through. A failed write logs a warning and keeps the value in memory.
  // A NaN or infinite value throws std::invalid_argument and changes nothing.
  void SetFloat(std::string_view key, float value);

  const std::filesystem::path& file() const { return file_; }

  // Parses the file format; throws std::runtime_error naming the problem. Public so the
  // reader can be tested and fuzzed on its own.
  static std::map<std::string, float, std::less<>> Parse(std::string_view text);

 private:
  void Write() const;

  std::filesystem::path file_;
  std::map<std::string, float, std::less<>> values_;
};

}  // namespace oak
