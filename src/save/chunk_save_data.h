#pragma once
// A chunk's stored changes: the records the player made, oldest first. On disk each
// record is 4 bytes (x, y, z, b) with nothing before, between or after them.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace oak {

struct ChunkSaveData {
  struct C {
    C() = default;
    C(uint8_t x_, uint8_t y_, uint8_t z_, uint8_t b_) : x(x_), y(y_), z(z_), b(b_) {}
    uint8_t x = 0, y = 0, z = 0, b = 0;
    friend bool operator==(const C&, const C&) = default;
  };
  static_assert(sizeof(C) == 4);

  ChunkSaveData() = default;
  explicit ChunkSaveData(Vec2i position_) : position(position_) {}

  Vec2i position;
  std::vector<C> changes;
};

}  // namespace oak
