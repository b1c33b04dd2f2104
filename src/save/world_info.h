#pragma once

#include <cstdint>
#include <string>

namespace oak {

// The world description: its name (also its folder's name) and its terrain seed.
// A seed of 0 asks for a new one when the world starts.
struct WorldInfo {
  std::string name;
  int32_t seed = 0;
  friend bool operator==(const WorldInfo&, const WorldInfo&) = default;
};

}  // namespace oak
