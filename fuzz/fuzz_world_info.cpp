// Arbitrary text as Info.json. The reader may only refuse with std::runtime_error; a
// description it accepts must come back the same through the writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "save/save_data_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  oak::WorldInfo info;
  try {
    info = oak::SaveDataManager::ParseWorldInfo(text);
  } catch (const std::runtime_error&) {
    return 0;
  }
  const std::string written = oak::SaveDataManager::SerializeWorldInfo(info);
  if (!(oak::SaveDataManager::ParseWorldInfo(written) == info)) std::abort();
  return 0;
}
