/*
 * Lists, renames and trashes the world folders below the data folder, and formats their sizes for
 * display. Listing tolerates a world with a broken description, while renaming and trashing throw
 * when they cannot finish. Both of those check the name before it becomes part of a path, and both
 * move the folder with a rename that fails on an occupied target, so no other world is
 * overwritten.
 */
#include "save/world_list.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>

#include <fmt/format.h>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "save/save_data_manager.h"

namespace oak {

namespace fs = std::filesystem;

namespace {

// The file clock may count from another epoch than Unix time, so a file time is carried over to
// the system clock before its milliseconds are counted.
int64_t ToUnixMs(fs::file_time_type time) {
  using namespace std::chrono;
#ifdef __EMSCRIPTEN__
  // The browser's library has no file_clock::to_sys; the two clocks' distance now serves.
  const auto sys = system_clock::now() + duration_cast<system_clock::duration>(time - fs::file_time_type::clock::now());
  return duration_cast<milliseconds>(sys.time_since_epoch()).count();
#else
  return duration_cast<milliseconds>(file_clock::to_sys(time).time_since_epoch()).count();
#endif
}

// The time starts as the folder's own and moves forward to that of its newest file, the lock file
// aside. Only files directly in the folder add to the size; subfolders are not entered.
WorldEntry Describe(const fs::directory_entry& folder) {
  WorldEntry entry;
  entry.name = folder.path().filename().string();
  std::error_code error;
  entry.lastPlayedMs = ToUnixMs(folder.last_write_time(error));
  for (const auto& file : fs::directory_iterator(folder.path(), error)) {
    if (!file.is_regular_file(error)) continue;
    // The lock is written whenever a game opens the world, played in or not.
    if (file.path().filename() == SaveDataManager::kLockFileName) continue;
    entry.sizeBytes += file.file_size(error);
    entry.lastPlayedMs = std::max(entry.lastPlayedMs, ToUnixMs(file.last_write_time(error)));
  }
  try {
    // Size and time are already filled in at this point, so a world whose description cannot be
    // read loses only its seed, which stays as WorldEntry initialises it.
    entry.seed = SaveDataManager::ParseWorldInfo(ReadWholeFile(folder.path() / "Info.json")).seed;
  } catch (const std::exception&) {
    // Listed all the same, so the player can still rename or trash it.
  }
  return entry;
}

void CheckName(const std::string& name) {
  if (const std::string problem = SaveDataManager::CheckWorldName(name); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
}

// The stricter check is for names being given. Existing worlds go through CheckName, so a folder
// whose name ends with a dot can still be renamed or trashed.
void CheckNewName(const std::string& name) {
  if (const std::string problem = SaveDataManager::CheckNewWorldName(name); !problem.empty()) {
    throw std::invalid_argument(problem);
  }
}

// The name is checked before the path is built, because a name such as ".." or one with a
// separator would lead out of the worlds folder.
fs::path ExistingWorld(const fs::path& dataDir, const std::string& name) {
  CheckName(name);
  const fs::path folder = dataDir / "Worlds" / name;
  std::error_code error;
  // symlink_status does not follow links, so a link to a folder does not count as a world, just as
  // ListWorlds leaves it out.
  if (!fs::is_directory(fs::symlink_status(folder, error))) {
    throw std::runtime_error(fmt::format("There is no world \"{}\"", name));
  }
  return folder;
}

// rename(2) replaces an empty folder at the target; this never replaces anything.
// Returns errno, 0 on success.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
  // The browser's file system has no renameat2, and the page's one thread is its only writer,
  // so a look before the rename cannot be overtaken.
  std::error_code error;
  // The link itself is looked at, so even a link that points nowhere counts as an occupied target.
  if (fs::exists(fs::symlink_status(to, error))) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
  // The kernel checks the target and renames in one step, so another process cannot create the
  // target in between.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
#endif
}

}  // namespace

std::vector<WorldEntry> ListWorlds(const fs::path& dataDir) {
  std::vector<WorldEntry> worlds;
  std::error_code error;
  // When the worlds folder is missing, the error overload gives an empty range and the list comes
  // back empty.
  for (const auto& folder : fs::directory_iterator(dataDir / "Worlds", error)) {
    // is_directory follows links, so links have to be ruled out separately.
    if (folder.is_directory(error) && !folder.is_symlink(error)) worlds.push_back(Describe(folder));
  }
  // Most recently played first. Equal times fall back to the name, since directory order is
  // unspecified and the list could otherwise change between calls.
  std::sort(worlds.begin(), worlds.end(), [](const WorldEntry& a, const WorldEntry& b) {
    return a.lastPlayedMs != b.lastPlayedMs ? a.lastPlayedMs > b.lastPlayedMs : a.name < b.name;
  });
  return worlds;
}

void RenameWorld(const fs::path& dataDir, const std::string& from, const std::string& to) {
  const fs::path folder = ExistingWorld(dataDir, from);
  CheckNewName(to);
  // Renaming to the same name is already done; going on would find the world's own folder at the
  // target and report the name as taken.
  if (from == to) return;
  const fs::path target = dataDir / "Worlds" / to;
  if (const int error = RenameNoReplace(folder, target); error != 0) {
    if (error == EEXIST) throw std::runtime_error(fmt::format("A world named \"{}\" exists already", to));
    throw std::runtime_error(fmt::format("World \"{}\" could not be renamed: {}", from, std::strerror(error)));
  }
  const fs::path info = target / "Info.json";
  try {
    // The folder has moved by now, so the description is read and rewritten at its new path. Only
    // the name changes; the seed is carried over.
    WorldInfo stored = SaveDataManager::ParseWorldInfo(ReadWholeFile(info));
    stored.name = to;
    WriteFileAtomically(info, SaveDataManager::SerializeWorldInfo(stored));
  } catch (const std::exception& e) {
    // Moves the folder back under its old name before reporting the error, for instance when the
    // new name is not valid UTF-8 and the JSON writer refuses it.
    RenameNoReplace(target, folder);
    throw std::runtime_error(fmt::format("World \"{}\" could not be renamed: {}", from, e.what()));
  }
  Log::Debugf("World \"{}\" renamed to \"{}\"", from, to);
}

fs::path TrashWorld(const fs::path& dataDir, const std::string& name) {
  const fs::path folder = ExistingWorld(dataDir, name);
  const fs::path trash = dataDir / kTrashFolderName;
  std::error_code error;
  fs::create_directories(trash, error);
  if (error)
    throw std::runtime_error(fmt::format("The trash folder {} could not be made: {}", trash.string(), error.message()));
  // Tries names until one is free: a world "Cave" goes to "Cave", then "Cave (2)", then "Cave
  // (3)". The path returned is the one actually used.
  for (int copy = 1;; ++copy) {
    const fs::path target = trash / (copy == 1 ? name : fmt::format("{} ({})", name, copy));
    const int failure = RenameNoReplace(folder, target);
    if (failure == 0) {
      Log::Debugf("World \"{}\" moved to {}", name, target.string());
      return target;
    }
    // Only a taken name is worth another try. Any other failure could repeat for every number and
    // keep the loop running for ever, so it is thrown.
    if (failure != EEXIST && failure != ENOTEMPTY) {
      throw std::runtime_error(
          fmt::format("World \"{}\" could not be moved to the trash: {}", name, std::strerror(failure)));
    }
  }
}

// Units are decimal and chosen before rounding: 999 gives "999 B", 2,340,000 gives "2.3 MB", and
// 999,999 is still below a million and gives "1000 KB".
std::string FormatSize(uint64_t bytes) {
  if (bytes < 1000) return fmt::format("{} B", bytes);
  if (bytes < 1000 * 1000) return fmt::format("{:.0f} KB", double(bytes) / 1e3);
  if (bytes < 1000ull * 1000 * 1000) return fmt::format("{:.1f} MB", double(bytes) / 1e6);
  return fmt::format("{:.1f} GB", double(bytes) / 1e9);
}

}  // namespace oak
