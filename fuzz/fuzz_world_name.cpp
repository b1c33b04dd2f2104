// Arbitrary bytes as a world name. A name the check accepts must name exactly one folder
// directly inside the worlds folder once joined to it, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "save/save_data_manager.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  if (!oak::SaveDataManager::CheckWorldName(name).empty()) return 0;
  const fs::path worlds("/data/Worlds");
  const fs::path joined = (worlds / name).lexically_normal();
  if (joined.parent_path() != worlds) std::abort();
  if (joined.filename().string() != name) std::abort();
  const fs::path relative = joined.lexically_relative(worlds);
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") std::abort();
  return 0;
}
