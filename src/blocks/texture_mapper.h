#pragma once
// Which atlas cell each face of each block shows, and the block's tint. Corners are in
// atlas cell units: an 8 x 8 grid of 16 x 16 texels, cx from the left, cy from the top.
// A corner (cx, cy) lies at normalised (cx / 8, 1 - cy / 8).

#include <map>

#include <glm/vec2.hpp>

#include "blocks/block_types.h"

namespace oak {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend constexpr bool operator==(Rgba8, Rgba8) = default;
};

class TextureMapper {
 public:
  struct TextureMap {
    struct Face {
      explicit Face(glm::vec2 topLeft)
          : tl(topLeft), tr(topLeft + glm::vec2(1, 0)), bl(topLeft + glm::vec2(0, 1)), br(topLeft + glm::vec2(1, 1)) {}
      glm::vec2 tl, tr, bl, br;
    };

    TextureMap(Face front_, Face back_, Face left_, Face right_, Face top_, Face bottom_, Rgba8 color)
        : front(front_), back(back_), left(left_), right(right_), top(top_), bottom(bottom_), defaultColor(color) {}

    Face front, back, left, right, top, bottom;  // +z, -z, -x, +x, +y, -y
    Rgba8 defaultColor;
  };

  TextureMapper();

  // Sixteen entries: every block but AIR.
  std::map<BlockId, TextureMap> map;
};

}  // namespace oak
