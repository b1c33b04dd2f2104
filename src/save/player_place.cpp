/*
 * Turns the player's place into JSON text and back. Parsing is the strict side: a member is looked
 * up, checked for kind and range, and only then stored, and the first bad one ends the parse with
 * an error naming it. Writing refuses numbers that are not finite and shortens the floats, so a
 * place that was read and saved again keeps its values and stays readable.
 */
#include "save/player_place.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/json.h"

namespace oak {
namespace {

// Far past any distance a player can travel, yet small enough that a float still holds
// block-sized steps; anything beyond is a damaged file.
constexpr double kMaxHorizontal = 3.0e7;
constexpr double kMinHeight = -512;
constexpr double kMaxHeight = 1024;
constexpr std::array<std::string_view, 4> kModes{"survival", "creative", "flying", "spectator"};

// Both bounds are inclusive, so a pitch of exactly 90 passes. The error quotes the value as JSON
// text.
double Number(const nlohmann::json& json, const char* member, double min, double max) {
  const auto it = json.find(member);
  if (it == json.end()) throw std::runtime_error(fmt::format("the member \"{}\" is missing", member));
  if (!it->is_number()) throw std::runtime_error(fmt::format("the member \"{}\" is not a number", member));
  const double value = it->get<double>();
  // Written as a negated range test because both comparisons are false for a NaN, which is
  // therefore refused as well.
  if (!(value >= min && value <= max)) {
    throw std::runtime_error(fmt::format("the member \"{}\" is {}, outside [{}, {}]", member, it->dump(), min, max));
  }
  return value;
}

// The shortest decimal that reads back as the same float: 73.9, not 73.9000015258789.
double Shortest(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  // The decimal is read back as a double because the JSON writer prints doubles: 73.9f becomes the
  // text "73.9", then the double 73.9, which is printed as 73.9 again. to_chars writes no
  // terminator, so its end pointer marks where the text stops.
  double out = value;
  std::from_chars(text, end, out);
  return out;
}

}  // namespace

PlayerPlace ParsePlayerPlace(std::string_view text) {
  const nlohmann::json json = ParseJsonObject(text);
  PlayerPlace place;
  const auto position = json.find("position");
  if (position == json.end()) throw std::runtime_error("the member \"position\" is missing");
  if (!position->is_array() || position->size() != 3) {
    throw std::runtime_error("the member \"position\" is not a list of three numbers");
  }
  // The list is repacked as an object so that Number can check each coordinate and name it in its
  // error.
  const nlohmann::json xyz{{"x", (*position)[0]}, {"y", (*position)[1]}, {"z", (*position)[2]}};
  place.position = {float(Number(xyz, "x", -kMaxHorizontal, kMaxHorizontal)),
                    float(Number(xyz, "y", kMinHeight, kMaxHeight)),
                    float(Number(xyz, "z", -kMaxHorizontal, kMaxHorizontal))};
  // The remainder folds any number of turns into -180 to 180: 270 becomes -90 and 725 becomes 5.
  place.yaw = float(std::remainder(Number(json, "yaw", -1e6, 1e6), 360.0));
  place.pitch = float(Number(json, "pitch", -90, 90));
  const auto slot = json.find("slot");
  if (slot == json.end()) throw std::runtime_error("the member \"slot\" is missing");
  // A slot written as 3.0 is refused, since JSON reads it as a floating-point number. An unsigned
  // value too large for int64_t turns negative in the conversion and fails the lower bound.
  if (!slot->is_number_integer() || slot->get<int64_t>() < 0 || slot->get<int64_t>() > 255) {
    throw std::runtime_error(fmt::format("the member \"slot\" is {}, not a slot number", slot->dump()));
  }
  place.slot = int32_t(slot->get<int64_t>());
  const auto mode = json.find("mode");
  if (mode == json.end()) throw std::runtime_error("the member \"mode\" is missing");
  // The kind is tested first because get<std::string> on another kind throws the JSON library's
  // own exception, not a std::runtime_error.
  if (!mode->is_string() || std::find(kModes.begin(), kModes.end(), mode->get<std::string>()) == kModes.end()) {
    throw std::runtime_error(
        fmt::format("the member \"mode\" is {}, not one of survival, creative, flying, spectator", mode->dump()));
  }
  place.mode = mode->get<std::string>();
  return place;
}

std::string SerializePlayerPlace(const PlayerPlace& place) {
  // The JSON library writes a NaN or an infinity as null, which ParsePlayerPlace would reject as
  // not a number, so such a place is refused before any text is made.
  const bool finite =
      std::all_of(place.position.begin(), place.position.end(), [](float v) { return std::isfinite(v); }) &&
      std::isfinite(place.yaw) && std::isfinite(place.pitch);
  if (!finite) throw std::invalid_argument("The player's place holds a number that is not finite");
  // An ordered object keeps the members in the order they are added here; the plain one would sort
  // them by name.
  nlohmann::ordered_json json;
  json["position"] = {Shortest(place.position[0]), Shortest(place.position[1]), Shortest(place.position[2])};
  json["yaw"] = Shortest(place.yaw);
  json["pitch"] = Shortest(place.pitch);
  json["slot"] = place.slot;
  json["mode"] = place.mode;
  return json.dump();
}

}  // namespace oak
