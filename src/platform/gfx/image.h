#pragma once
// A picture of RGBA8 texels, rows from the top.

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace oak::gfx {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, row 0 at the top

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}

  uint8_t* at(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  const uint8_t* at(int x, int y) const { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  glm::u8vec4 Get(int x, int y) const {
    const uint8_t* p = at(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
  void Set(int x, int y, glm::u8vec4 c) {
    uint8_t* p = at(x, y);
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
  }
};

// Reverses the row order in place (GL reads and stores textures bottom row first).
void FlipRows(Image& image);

}  // namespace oak::gfx
