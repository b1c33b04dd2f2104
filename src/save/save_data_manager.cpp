#include "save/save_data_manager.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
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
  if (instance == this) instance = nullptr;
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
    if (c < 0x20 || c == 0x7f) return fmt::format("World name contains the control character 0x{:02x} at byte {}", c, i);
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
  const bool fits = seed->is_number_unsigned()
                        ? seed->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                        : seed->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              seed->get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) throw std::runtime_error(fmt::format("the seed {} does not fit in 32 bits", seed->dump()));
  return WorldInfo{name->get<std::string>(), int32_t(seed->get<int64_t>())};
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
    const std::string text = ReadWholeFile(worldInfoFile);
    WorldInfo stored;
    try {
      stored = ParseWorldInfo(text);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(fmt::format("World description {} is broken: {}", worldInfoFile.string(), e.what()));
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
  fs::create_directory(worldDirectory, error);
  if (error) {
    throw std::runtime_error(fmt::format("Could not create world folder {}: {}", worldDirectory.string(), error.message()));
  }
  try {
    WriteFileAtomically(worldInfoFile, text);
  } catch (...) {
    // A folder without its description would be refused at the next start; take it away again.
    fs::remove(worldDirectory, error);
    throw;
  }
  worldDirectory_ = worldDirectory;
  worldInfoFile_ = worldInfoFile;
  createdWorld_ = true;
  return info;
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
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error(fmt::format("Could not write {}: {}", file.string(), std::strerror(errno)));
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
  // A folder opens as an empty stream; reading it as no changes would hide the damage.
  std::error_code error;
  if (!fs::is_regular_file(file, error)) {
    throw std::runtime_error(fmt::format("Could not read {}: it is not a file", file.string()));
  }
  const std::string bytes = ReadWholeFile(file);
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
