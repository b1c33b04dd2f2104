#pragma once
// Keeps worlds on disk: data folder + "/Worlds/" + world name, holding "Info.json" and one
// "R.{x}.{z}.bin" chunk change file per changed chunk. Every write is atomic
// (temporary file in the same folder, flush, rename), so a crash leaves the old file whole.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <optional>

#include "save/chunk_change_store.h"
#include "save/chunk_save_data.h"
#include "save/player_place.h"
#include "save/world_info.h"

namespace oak {

class SaveDataManager : public ChunkChangeStore {
 public:
  // The most recently constructed manager. Chunk data never reads it: it is given the
  // manager as its ChunkChangeStore.
  static SaveDataManager* instance;

  // Makes this the instance and creates dataDir + "/Worlds" if missing.
  explicit SaveDataManager(const std::filesystem::path& dataDir);
  // Opens an existing world folder (the one holding R.{x}.{z}.bin) directly, for tools
  // given a world folder by path: no worlds folder is made and Info.json is not read.
  // Makes the result the instance. Throws std::runtime_error when the folder is missing.
  static std::unique_ptr<SaveDataManager> ForWorldFolder(const std::filesystem::path& worldFolder);
  ~SaveDataManager() override;
  SaveDataManager(const SaveDataManager&) = delete;
  SaveDataManager& operator=(const SaveDataManager&) = delete;

  // Opens the world named by info.name, or creates it and writes its Info.json, and locks
  // it for as long as this manager lives (a lock file in the world folder held through
  // flock, so a killed game leaves no lock behind). Returns
  // the stored description (an existing world keeps its stored seed). Throws
  // std::invalid_argument for a name that is not a plain folder name and
  // std::runtime_error naming the file for an unreadable or broken Info.json, and naming
  // the world when another process has it open; none of these changes the world.
  WorldInfo Initialize(const WorldInfo& info);
  // Whether Initialize would make a new world of this name: a name it accepts, and no
  // world of that name yet.
  bool WouldCreateWorld(const std::string& name) const;

  // Rewrites Info.json of the open world (atomically). Used once to keep a seed that was
  // chosen for a world whose description said 0.
  void StoreWorldInfo(const WorldInfo& info);

  // The player's place in the open world (Player.json). Nothing when the world has none
  // yet or its file is damaged; both give a warning in a world that existed before, and
  // the file is left as it is until SavePlayerPlace writes it.
  std::optional<PlayerPlace> LoadPlayerPlace() const;
  // Writes Player.json atomically. Throws std::runtime_error naming the file (noted as a
  // write failure, like a chunk's).
  void SavePlayerPlace(const PlayerPlace& place) const;
  // True when Initialize made the world rather than opening it.
  bool createdWorld() const { return createdWorld_; }

  ChunkSaveData Load(Vec2i position) const override;
  void Save(const ChunkSaveData& saveData) const override;

  // Keeps the chunk's file equal to its change list right after a change was appended to
  // it: the last record goes in place at its own offset (one pwrite, no fsync, so a frame
  // never waits for the disk), and a file that is shorter than the records before it (an
  // earlier write failed) is rewritten whole and atomically instead. Throws
  // std::runtime_error naming the file; the list in memory is never touched.
  void WriteThrough(const ChunkSaveData& saveData) const override;

  static std::string GetFileName(Vec2i position);
  // Held by the game that has the world open (see LockWorld).
  static constexpr const char* kLockFileName = "session.lock";
  // The chunk change file format. ReadChunk appends whole records; a trailing partial
  // record is ignored with one warning.
  static void WriteChunk(const std::filesystem::path& file, const ChunkSaveData& saveData);
  static void ReadChunk(const std::filesystem::path& file, ChunkSaveData& saveData);

  // Empty string when name is a plain folder name, else the reason it is refused.
  static std::string CheckWorldName(std::string_view name);
  // The same, and no name a player could not tell apart from another or see at all: blank,
  // beginning or ending with a space, or ending with a dot. For names being given, not for
  // folders that already exist.
  static std::string CheckNewWorldName(std::string_view name);
  // Parses Info.json text; throws std::runtime_error naming the problem.
  static WorldInfo ParseWorldInfo(std::string_view text);
  static std::string SerializeWorldInfo(const WorldInfo& info);

  const std::filesystem::path& saveDirectory() const { return saveDirectory_; }
  const std::filesystem::path& worldDirectory() const { return worldDirectory_; }
  const std::filesystem::path& worldInfoFile() const { return worldInfoFile_; }

  // Writes that failed so far (a full or read-only disk): the game shows the last one to
  // the player. The changes themselves stay in memory and are written again later.
  int writeFailures() const { return writeFailures_; }
  const std::string& lastWriteFailure() const { return lastWriteFailure_; }
  void NoteWriteFailure(std::string what) const override {
    ++writeFailures_;
    lastWriteFailure_ = std::move(what);
  }

 private:
  static int LockWorld(const std::filesystem::path& worldDirectory, const std::string& name);
  void AdoptLock(int fd);

  int lockFd_ = -1;
  mutable int writeFailures_ = 0;
  mutable std::string lastWriteFailure_;
  struct WorldFolderTag {};
  SaveDataManager(WorldFolderTag, const std::filesystem::path& worldFolder);

  std::filesystem::path saveDirectory_;
  std::filesystem::path worldDirectory_;
  std::filesystem::path worldInfoFile_;
  bool createdWorld_ = false;
};

}  // namespace oak
