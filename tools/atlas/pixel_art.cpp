/*
 * Turns integer texel coordinates into repeatable pseudo-random values and colours, and reads or
 * writes single texels of the RGBA atlas. TileNoise blends Hash01 values taken at wrapped lattice
 * points, and Pick turns such a value into a ramp entry. Canvas maps a cell and a texel inside it
 * to one row-major byte offset without bounds checks, so callers must stay in range.
 */
#include "atlas/pixel_art.h"

#include <algorithm>
#include <cmath>

namespace oak::atlas {

float Hash01(int x, int y, uint32_t salt) {
  uint64_t h = (uint64_t(uint32_t(x)) << 32 | uint32_t(y)) ^ (uint64_t(salt) * 0x9E3779B97F4A7C15ull);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return float(h >> 40) / float(1ull << 24);
}

float TileNoise(int x, int y, int period, uint32_t salt) {
  const float step = float(kCell) / float(period);
  const float fx = float(x) / step, fy = float(y) / step;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  const auto at = [&](int i, int j) {
    // The double remainder also wraps negative indices: with period 4, -1 gives 3 and 4 gives 0,
    // so opposite edges meet.
    return Hash01(((i % period) + period) % period, ((j % period) + period) % period, salt);
  };
  const auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * smooth(tx);
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * smooth(tx);
  return a + (b - a) * smooth(ty);
}

Rgba Pick(const std::vector<Rgba>& ramp, float t) {
  // With four colours t = 0.5 picks index 2, and t = 1 is clamped to 3. The ramp must not be
  // empty.
  const int i = std::clamp(int(t * float(ramp.size())), 0, int(ramp.size()) - 1);
  return ramp[size_t(i)];
}

Rgba Scale(Rgba c, float f) {
  const auto s = [f](uint8_t v) { return uint8_t(std::clamp(std::lround(float(v) * f), 0l, 255l)); };
  return {s(c.r), s(c.g), s(c.b), c.a};
}

void Canvas::Set(int column, int row, int x, int y, Rgba c) {
  uint8_t* p = &pixels_[(size_t(row * kCell + y) * kSize + size_t(column * kCell + x)) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

Rgba Canvas::Get(int column, int row, int x, int y) const {
  const uint8_t* p = &pixels_[(size_t(row * kCell + y) * kSize + size_t(column * kCell + x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace oak::atlas
