#pragma once
// Small tools for drawing 16 x 16 block pictures: a deterministic hash, tileable value
// noise, and a cell canvas inside the atlas.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace oak::atlas {

constexpr int kCell = 16;
constexpr int kCells = 8;
constexpr int kSize = kCell * kCells;

struct Rgba {
  uint8_t r, g, b, a = 255;
};

// A stateless hash of integer coordinates and a salt, uniform in [0, 1).
float Hash01(int x, int y, uint32_t salt);

// Smooth noise in [0, 1] with a lattice of `period` points per 16 texels, wrapping at 16
// texels so every cell tiles with itself.
float TileNoise(int x, int y, int period, uint32_t salt);

// Light to dark colour ramp picked by t in [0, 1).
Rgba Pick(const std::vector<Rgba>& ramp, float t);
Rgba Scale(Rgba c, float factor);

class Canvas {
 public:
  Canvas() : pixels_(size_t(kSize) * kSize * 4, 0) {}
  // Texel (x, y) of cell (column, row), x and y in [0, 15].
  void Set(int column, int row, int x, int y, Rgba c);
  Rgba Get(int column, int row, int x, int y) const;
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  std::vector<uint8_t> pixels_;
};

}  // namespace oak::atlas
