#pragma once
// Where the player stopped in a world, kept in the world folder as "Player.json":
//   {"position":[x,y,z],"yaw":0,"pitch":0,"slot":0,"mode":"creative"}
// position is the centre of the player's body in blocks, yaw and pitch the look angles in
// degrees (pitch positive looks down), slot the selected hotbar slot, mode one of
// "survival", "creative", "flying", "spectator".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace oak {

struct PlayerPlace {
  std::array<float, 3> position{0, 0, 0};
  float yaw = 0;
  float pitch = 0;
  int32_t slot = 0;
  std::string mode = "creative";
  friend bool operator==(const PlayerPlace&, const PlayerPlace&) = default;
};

inline constexpr std::string_view kPlayerPlaceFileName = "Player.json";

// Throws std::runtime_error naming the first member that is missing, of the wrong kind or
// out of range (a place no one could stand at: beyond the world's reach, a pitch past
// straight up or down, an unknown mode).
PlayerPlace ParsePlayerPlace(std::string_view text);
// Throws std::invalid_argument for a value that could not be read back.
std::string SerializePlayerPlace(const PlayerPlace& place);

}  // namespace oak
