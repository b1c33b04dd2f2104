// Arbitrary text as the preference file. The reader may only refuse with
// std::runtime_error, and every value it accepts must be a finite float.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/core/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    for (const auto& [key, value] : oak::PreferenceStore::Parse(text)) {
      if (!std::isfinite(value)) std::abort();
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
