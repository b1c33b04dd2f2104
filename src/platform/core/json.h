#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace oak {

// Parses text that must hold one JSON object. Throws std::runtime_error saying what is
// wrong: any error of the JSON reader (a number too large for a double, "1e400", is one
// too), or a value that is not an object.
nlohmann::json ParseJsonObject(std::string_view text);

}  // namespace oak
