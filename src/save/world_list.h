#pragma once
// The worlds folder as a list the menu shows, and the two changes it makes to it: renaming
// a world (its folder and the name in its Info.json) and moving one to the trash folder of
// the data folder, from where it can still be brought back by hand.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace oak {

struct WorldEntry {
  std::string name;             // the folder's name
  std::optional<int32_t> seed;  // nothing when Info.json cannot be read
  int64_t lastPlayedMs = 0;     // newest file in the folder, milliseconds since 1970 (UTC)
  uint64_t sizeBytes = 0;       // all files in the folder
};

inline constexpr const char* kTrashFolderName = "Trash";

// The world folders under dataDir/Worlds, last played first (then by name). A missing
// worlds folder is an empty list.
std::vector<WorldEntry> ListWorlds(const std::filesystem::path& dataDir);

// Renames world `from` to `to`: one rename of the folder, which fails rather than replace
// an existing one, then Info.json rewritten with the new name (atomically; should that
// fail the folder is renamed back). Throws std::invalid_argument for a name the world-name
// rules refuse, std::runtime_error for a missing world, a name already taken or a failed
// rename; the disk is unchanged then.
void RenameWorld(const std::filesystem::path& dataDir, const std::string& from, const std::string& to);

// Moves world `name` into dataDir/Trash (made if missing), under its own name or, when the
// trash already holds one, the name with " (2)", " (3)" ... added. Returns the new folder.
// Throws as RenameWorld does.
std::filesystem::path TrashWorld(const std::filesystem::path& dataDir, const std::string& name);

// "1.2 MB", "340 KB", "12 B".
std::string FormatSize(uint64_t bytes);

}  // namespace oak
