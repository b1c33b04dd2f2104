/*
 * Turns text from a file or an input field into a checked value, or into an empty optional when it
 * is unusable. The last world's name goes through one file in the data folder, and a name read
 * back must pass CheckNewWorldName before it is returned. Standard exceptions from reading or
 * writing that file end as log warnings.
 */
#include "screens/world_choice.h"

#include <charconv>
#include <exception>

#include <fmt/format.h>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "save/save_data_manager.h"

namespace oak {
namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string CheckNewWorldName(std::string_view name) { return SaveDataManager::CheckNewWorldName(name); }

std::optional<std::string> ReadLastWorld(const std::filesystem::path& dataDir) {
  const auto file = dataDir / kLastWorldFileName;
  std::error_code error;
  // A missing file returns here without a warning. The link itself is examined, not its target, so
  // a dangling link still goes on to the read.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return std::nullopt;
  std::string text;
  try {
    text = ReadOwnFile(file, kMaxJsonFileBytes);
  } catch (const std::exception& e) {
    Log::Warningf("The last world played is not known: {}", e.what());
    return std::nullopt;
  }
  // Only the line end is dropped: blanks inside or around a name are part of it.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (const std::string problem = CheckNewWorldName(text); !problem.empty()) {
    Log::Warningf("{} names no world: {}", file.string(), problem);
    return std::nullopt;
  }
  return text;
}

void WriteLastWorld(const std::filesystem::path& dataDir, const std::string& name) {
  try {
    WriteFileAtomically(dataDir / kLastWorldFileName, name + "\n");
  } catch (const std::exception& e) {
    Log::Warningf("The last world played was not remembered: {}", e.what());
  }
}

std::optional<int32_t> ParseSeed(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return 0;
  // from_chars takes a minus but no plus, so the plus is removed first; "+7" gives 7, while "+-7"
  // is refused instead of becoming -7.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  int32_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  // Both tests are needed: "12a" parses as 12 but stops before the end, and 2147483648 is out of
  // range.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return seed;
}

}  // namespace oak
