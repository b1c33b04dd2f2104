#include "save/save_data_manager.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/json.h"
#include "platform/core/log.h"

namespace oak {

namespace fs = std::filesystem;

SaveDataManager* SaveDataManager::instance = nullptr;

namespace {

constexpr size_t kMaxWorldNameBytes = 100;
constexpr size_t kRecordBytes = sizeof(ChunkSaveData::C);
// A chunk has 65,536 cells; a file this long holds 64 changes of every one of them, far
// beyond any real session, while a huge or sparse file is refused before it fills memory.
constexpr size_t kMaxChunkFileBytes = size_t(16) << 20;

bool IsDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

SaveDataManager::SaveDataManager(const fs::path& dataDir) : saveDirectory_(dataDir / "Worlds") {
  std::error_code error;
  fs::create_directories(saveDirectory_, error);
  if (error || !IsDirectory(saveDirectory_)) {
    throw std::runtime_error(fmt::format("Could not create the worlds folder {}: {}", saveDirectory_.string(),
                                         error ? error.message() : "it is not a folder"));
  }
  instance = this;
}

SaveDataManager::SaveDataManager(WorldFolderTag, const fs::path& worldFolder)
    : saveDirectory_(worldFolder.parent_path()),
      worldDirectory_(worldFolder),
      worldInfoFile_(worldFolder / "Info.json") {
  instance = this;
}

std::unique_ptr<SaveDataManager> SaveDataManager::ForWorldFolder(const fs::path& worldFolder) {
  if (!IsDirectory(worldFolder)) {
    throw std::runtime_error(fmt::format("World folder {} does not exist", worldFolder.string()));
  }
  return std::unique_ptr<SaveDataManager>(new SaveDataManager(WorldFolderTag{}, worldFolder));
}

SaveDataManager::~SaveDataManager() {
  // The lock file stays: removing it could let a third process lock a new file while a
  // second one still holds the old one. A lock file without a holder blocks nobody.
  if (lockFd_ >= 0) ::close(lockFd_);
  if (instance == this) instance = nullptr;
}

int SaveDataManager::LockWorld(const fs::path& worldDirectory, const std::string& name) {
  const fs::path file = worldDirectory / kLockFileName;
  // A read-only world is still played, with its changes kept in memory: its lock file is
  // locked as it is (flock needs no write access).
  const bool writable = ::access(worldDirectory.c_str(), W_OK) == 0;
  int fd = -1;
  try {
    fd = OpenOwnFile(file, writable ? O_RDWR | O_CREAT : O_RDONLY, "lock");
  } catch (const std::runtime_error& e) {
    // A lock file that is there but is no plain file (a link, a FIFO) is refused; one that
    // could not be made (a full or read-only disk) leaves a world no game can write to.
    if (Exists(file)) throw;
    Log::Warningf("World \"{}\" is opened without a lock: {}", name, e.what());
    return -1;
  }
  // flock belongs to the open file: it goes with the process however it ends, so the lock
  // of a killed game never blocks the next one.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    char holder[32] = {};
    const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
    ::close(fd);
    if (error == EWOULDBLOCK) {
      const std::string pid = n > 0 ? std::string(holder, size_t(n)) : std::string();
      const bool known = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
      throw std::runtime_error(fmt::format("World \"{}\" is already open in another game{}", name,
                                           known ? fmt::format(" (process {})", pid) : std::string()));
    }
    throw std::runtime_error(fmt::format("Could not lock world \"{}\": {}", name, std::strerror(error)));
  }
  // The holder's pid is only for the message above; the lock itself is the flock.
  const std::string pid = std::to_string(::getpid());
  if (writable && (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))) {
    Log::Warningf("Could not note the process in {}: {}", file.string(), std::strerror(errno));
  }
  return fd;
}

std::string SaveDataManager::CheckNewWorldName(std::string_view name) {
  if (std::string problem = CheckWorldName(name); !problem.empty()) return problem;
  if (name.find_first_not_of(' ') == std::string_view::npos) return "World name is blank";
  if (name.front() == ' ') return fmt::format("World name \"{}\" begins with a space", name);
  if (name.back() == ' ') return fmt::format("World name \"{}\" ends with a space", name);
  if (name.back() == '.') return fmt::format("World name \"{}\" ends with a dot", name);
  return {};
}

std::string SaveDataManager::CheckWorldName(std::string_view name) {
  if (name.empty()) return "World name is empty";
  if (name == "." || name == "..") return fmt::format("World name \"{}\" is not a folder name", name);
  if (name.size() > kMaxWorldNameBytes) {
    return fmt::format("World name is {} bytes long; at most {} are allowed", name.size(), kMaxWorldNameBytes);
  }
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '/' || c == '\\') {
      return fmt::format("World name \"{}\" contains the path separator '{}'", name, char(c));
    }
    // The name itself is not echoed here: it holds the very character that would garble the line.
    if (c < 0x20 || c == 0x7f)
      return fmt::format("World name contains the control character 0x{:02x} at byte {}", c, i);
  }
  return {};
}

std::string SaveDataManager::SerializeWorldInfo(const WorldInfo& info) {
  nlohmann::ordered_json json;
  json["name"] = info.name;
  json["seed"] = info.seed;
  return json.dump();
}

WorldInfo SaveDataManager::ParseWorldInfo(std::string_view text) {
  const nlohmann::json json = ParseJsonObject(text);
  const auto name = json.find("name");
  if (name == json.end()) throw std::runtime_error("the member \"name\" is missing");
  if (!name->is_string()) throw std::runtime_error("the member \"name\" is not a string");
  const auto seed = json.find("seed");
  if (seed == json.end()) throw std::runtime_error("the member \"seed\" is missing");
  if (!seed->is_number_integer()) throw std::runtime_error("the member \"seed\" is not an integer");
  const bool fits = seed->is_number_unsigned() ? seed->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                                               : seed->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                                     seed->get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) throw std::runtime_error(fmt::format("the seed {} does not fit in 32 bits", seed->dump()));
  return WorldInfo{name->get<std::string>(), int32_t(seed->get<int64_t>())};
}

bool SaveDataManager::WouldCreateWorld(const std::string& name) const {
  return CheckWorldName(name).empty() && !Exists(saveDirectory_ / name);
}

WorldInfo SaveDataManager::Initialize(const WorldInfo& info) {
  if (const std::string problem = CheckWorldName(info.name); !problem.empty()) throw std::invalid_argument(problem);
  const fs::path worldDirectory = saveDirectory_ / info.name;
  const fs::path worldInfoFile = worldDirectory / "Info.json";

  if (Exists(worldDirectory)) {
    Log::Debug("World already exists, Loading world info");
    if (!IsDirectory(worldDirectory)) {
      throw std::runtime_error(fmt::format("World {} is not a folder", worldDirectory.string()));
    }
    // The description is read before the world is locked, so a broken one leaves the
    // folder exactly as it was; it is only ever replaced whole (by rename), so reading it
    // while another game holds the world still gives one whole version.
    const std::string text = ReadOwnFile(worldInfoFile, kMaxJsonFileBytes);
    WorldInfo stored;
    try {
      stored = ParseWorldInfo(text);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(fmt::format("World description {} is broken: {}", worldInfoFile.string(), e.what()));
    }
    AdoptLock(LockWorld(worldDirectory, info.name));
    // Only the lock holder writes here, so a temporary file of a dead process is a
    // leftover of a kill and would otherwise stay for good.
    if (const int removed = RemoveStaleTemporaryFiles(worldDirectory); removed > 0) {
      Log::Warningf("Removed {} temporary files that an earlier game left in {}", removed, worldDirectory.string());
    }
    worldDirectory_ = worldDirectory;
    worldInfoFile_ = worldInfoFile;
    return stored;
  }

  Log::Debug("Creating world");
  // Serialised before the folder is made, so a name the JSON writer refuses leaves no trace.
  std::string text;
  try {
    text = SerializeWorldInfo(info);
  } catch (const nlohmann::json::exception&) {
    throw std::invalid_argument("World name is not valid UTF-8");
  }
  std::error_code error;
  const bool created = fs::create_directory(worldDirectory, error);
  if (error) {
    throw std::runtime_error(
        fmt::format("Could not create world folder {}: {}", worldDirectory.string(), error.message()));
  }
  int lock = -1;
  try {
    // A game that made the same world a moment earlier holds it: this one is refused.
    lock = LockWorld(worldDirectory, info.name);
    WriteFileAtomically(worldInfoFile, text);
  } catch (...) {
    // A folder without its description would be refused at the next start; take it away
    // again, if it is ours.
    if (lock >= 0) ::close(lock);
    if (created && lock >= 0) {
      fs::remove(worldDirectory / kLockFileName, error);
      fs::remove(worldDirectory, error);
    } else if (created) {
      fs::remove(worldDirectory, error);
    }
    throw;
  }
  AdoptLock(lock);
  worldDirectory_ = worldDirectory;
  worldInfoFile_ = worldInfoFile;
  createdWorld_ = true;
  return info;
}

void SaveDataManager::AdoptLock(int fd) {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = fd;
}

std::optional<PlayerPlace> SaveDataManager::LoadPlayerPlace() const {
  if (worldDirectory_.empty()) return std::nullopt;
  const fs::path file = worldDirectory_ / kPlayerPlaceFileName;
  if (!Exists(file)) {
    if (!createdWorld_) Log::Warningf("{} is missing: the player starts as in a new world", file.string());
    return std::nullopt;
  }
  try {
    return ParsePlayerPlace(ReadWholeFile(file));
  } catch (const std::exception& e) {
    Log::Warningf("{} is damaged ({}): the player starts as in a new world, and the file is kept until the next save",
                  file.string(), e.what());
    return std::nullopt;
  }
}

void SaveDataManager::SavePlayerPlace(const PlayerPlace& place) const {
  if (worldDirectory_.empty()) throw std::logic_error("SavePlayerPlace needs an open world");
  try {
    WriteFileAtomically(worldDirectory_ / kPlayerPlaceFileName, SerializePlayerPlace(place));
  } catch (const std::exception& e) {
    NoteWriteFailure(e.what());
    throw std::runtime_error(e.what());
  }
}

void SaveDataManager::StoreWorldInfo(const WorldInfo& info) {
  if (worldInfoFile_.empty()) throw std::logic_error("StoreWorldInfo needs an open world");
  WriteFileAtomically(worldInfoFile_, SerializeWorldInfo(info));
}

std::string SaveDataManager::GetFileName(Vec2i position) { return fmt::format("R.{}.{}.bin", position.x, position.y); }

ChunkSaveData SaveDataManager::Load(Vec2i position) const {
  ChunkSaveData saveData(position);
  // Before a world is open nothing can have been stored for it.
  if (worldDirectory_.empty()) return saveData;
  const fs::path file = worldDirectory_ / GetFileName(position);
  if (Exists(file)) ReadChunk(file, saveData);
  return saveData;
}

void SaveDataManager::Save(const ChunkSaveData& saveData) const {
  if (worldDirectory_.empty()) {
    throw std::logic_error(fmt::format("No world is open to save chunk {} in", ToString(saveData.position)));
  }
  Log::Debugf("Saving changes to chunk {}", ToString(saveData.position));
  try {
    WriteChunk(worldDirectory_ / GetFileName(saveData.position), saveData);
  } catch (const std::exception& e) {
    NoteWriteFailure(e.what());
    throw;
  }
  Log::Debugf("SaveManager saved changes to chunk {}", ToString(saveData.position));
}

void SaveDataManager::WriteThrough(const ChunkSaveData& saveData) const {
  if (worldDirectory_.empty() || saveData.changes.empty()) return;
  const fs::path file = worldDirectory_ / GetFileName(saveData.position);
  const ChunkSaveData::C& c = saveData.changes.back();
  const unsigned char record[kRecordBytes] = {c.x, c.y, c.z, c.b};
  const off_t offset = off_t((saveData.changes.size() - 1) * kRecordBytes);
  const off_t end = offset + off_t(kRecordBytes);
  const int fd = OpenOwnFile(file, O_RDWR | O_CREAT, "write");
  struct stat info {};
  const bool inStep = ::fstat(fd, &info) == 0 && info.st_size >= offset;
  // One 4-byte pwrite: a kill leaves it whole or absent. Stray bytes after it (a damaged
  // tail, a torn record) are cut so the file holds exactly the list.
  const bool written = inStep && ::pwrite(fd, record, kRecordBytes, offset) == ssize_t(kRecordBytes) &&
                       (info.st_size <= end || ::ftruncate(fd, end) == 0);
  const int error = errno;
  ::close(fd);
  if (!inStep) {
    WriteChunk(file, saveData);
  } else if (!written) {
    throw std::runtime_error(fmt::format("Could not write {}: {}", file.string(), std::strerror(error)));
  } else {
    NoteFileChanged();
  }
}

void SaveDataManager::WriteChunk(const fs::path& file, const ChunkSaveData& saveData) {
  std::string bytes;
  bytes.reserve(saveData.changes.size() * kRecordBytes);
  for (const ChunkSaveData::C& c : saveData.changes) {
    bytes.push_back(char(c.x));
    bytes.push_back(char(c.y));
    bytes.push_back(char(c.z));
    bytes.push_back(char(c.b));
  }
  WriteFileAtomically(file, bytes);
}

void SaveDataManager::ReadChunk(const fs::path& file, ChunkSaveData& saveData) {
  // A folder, a link or a device is refused: reading it as no changes would hide the
  // damage, and writing the list back would reach outside the world.
  const std::string bytes = ReadOwnFile(file, kMaxChunkFileBytes);
  const size_t records = bytes.size() / kRecordBytes;
  saveData.changes.reserve(saveData.changes.size() + records);
  for (size_t i = 0; i < records; ++i) {
    const auto* r = reinterpret_cast<const unsigned char*>(bytes.data() + i * kRecordBytes);
    saveData.changes.emplace_back(r[0], r[1], r[2], r[3]);
  }
  if (const size_t trailing = bytes.size() % kRecordBytes; trailing != 0) {
    Log::Warningf("Chunk change file {} ends in {} stray bytes after its {} records; they are ignored", file.string(),
                  trailing, records);
  }
}

}  // namespace oak
