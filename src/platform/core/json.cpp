/*
 * Parses text into a JSON object, turning the reader's own exceptions into std::runtime_error, the
 * same type a value that isn't an object raises.
 */
#include "platform/core/json.h"

#include <stdexcept>

#include <fmt/format.h>

namespace oak {

nlohmann::json ParseJsonObject(std::string_view text) {
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(fmt::format("not valid JSON ({})", e.what()));
  }
  if (!json.is_object()) throw std::runtime_error("not a JSON object");
  return json;
}

}  // namespace oak
