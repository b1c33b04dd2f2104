#pragma once
// The world the menu hands to the game scene. The app holds one WorldChoice for its whole
// run and passes it to the menu and game scene factories: the menu fills it when the player
// starts, the game scene copies it into GameManager::testWorld.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "save/world_info.h"

namespace oak {

struct WorldChoice {
  // Empty name: nothing chosen yet; the menu proposes the last world played (or "World").
  WorldInfo world{};
  // The menu's two fields as typed, kept across a reload of the menu (typed is set while
  // they wait for the new menu).
  bool typed = false;
  std::string typedName;
  std::string typedSeed;
};

// Why `name` cannot name a world the player opens or creates; empty when it can. Beyond the
// folder-name rules of the save data manager, a name must not be blank, begin or end with a
// space, or end with a dot: such folders look alike in a list, and some file systems drop
// the trailing blank or dot, so the world would be found under another name.
std::string CheckNewWorldName(std::string_view name);

// The file in the data folder that remembers the last world played: the name, nothing else.
inline constexpr std::string_view kLastWorldFileName = "last_world.txt";

// The name kept in the last-world file, or nothing when the file is missing or holds a name
// that is not a plain folder name (a warning says which).
std::optional<std::string> ReadLastWorld(const std::filesystem::path& dataDir);
// Writes the file atomically; a failed write is a warning, never an error for the player.
void WriteLastWorld(const std::filesystem::path& dataDir, const std::string& name);

// The seed typed in the menu: empty text (or blanks) is 0, a new seed; otherwise a whole
// number in the 32-bit signed range. Nothing for anything else.
std::optional<int32_t> ParseSeed(std::string_view text);

}  // namespace oak
