#pragma once
// Terrain generation: a pure function of the noise seed and the chunk position that fills
// one chunk's blocks (before structures and saved changes).
//
// The noise source is a template parameter so that tests can feed constant noise while the
// real path calls the simplex functions directly, with no indirection per sample.

#include <algorithm>
#include <cstdint>

#include "platform/noise/noise.h"
#include "world/chunk_data.h"

namespace oak {

// The process-wide seeded simplex noise.
struct SimplexNoise {
  float Sample2D(int32_t x, int32_t y, float scale) const { return SampleNoise2D(x, y, scale); }
  float Sample3D(int32_t x, int32_t y, int32_t z, float scale) const { return SampleNoise3D(x, y, z, scale); }
};

namespace terrain_detail {

// The block of a cell between the bedrock limit and the surface height H (both inclusive).
// The rules are tried in order and each noise sample is taken only when its rule is reached;
// the samples are pure, so the blocks are those of taking all ten up front. Ore thresholds
// compare the float value widened to double against double constants.
template <typename Noise>
BlockId SolidCell(const Noise& noise, int32_t wx, int32_t y, int32_t wz, int32_t surface) {
  const float c = std::clamp(float(y) * 0.0078125f, 0.0f, 1.0f);
  const float depth = c * c;
  if (noise.Sample3D(wx, y, wz, 0.1f) + depth < 0.5f && noise.Sample3D(wx, y, wz, 0.04f) < 0.5f &&
      noise.Sample3D(wx, y, wz, 0.02f) < 0.5f && noise.Sample3D(wx, y, wz, 0.01f) < 0.5f) {
    return BlockTypes::AIR;
  }
  if (y == surface) return BlockTypes::GRASS;
  if (y >= surface - 4) return BlockTypes::DIRT;
  if (y <= 63 && double(noise.Sample3D(wx + 70000, y, wz, 0.1f) + depth) < 0.04) return BlockTypes::GOLD;
  if (y <= 15 && double(noise.Sample3D(wx + 30000, y, wz, 0.04f)) < 0.1) {
    const float d1 = noise.Sample3D(wx + 40000, y, wz, 0.1f);
    if (double(d1 * d1 * d1 * d1) > 0.7) return BlockTypes::DIAMOND;
  }
  if (double(noise.Sample3D(wx + 60000, y, wz, 0.1f)) < 0.1 &&
      double(noise.Sample3D(wx + 80000, y, wz, 0.03f)) > 0.8) {
    return BlockTypes::IRON;
  }
  if (double(noise.Sample3D(wx + 50000, y, wz, 0.1f)) < 0.08) return BlockTypes::COAL;
  return BlockTypes::STONE;
}

}  // namespace terrain_detail

// Surface height H in [64, 80] and bedrock limit B in [1, 4] of the column at world (wx, wz).
struct ColumnHeights {
  int32_t surface;
  int32_t bedrock;
};

template <typename Noise>
ColumnHeights SampleColumn(const Noise& noise, int32_t wx, int32_t wz) {
  const float h = noise.Sample2D(wx, wz + 50000, 0.01f);
  const float r = noise.Sample2D(wx, wz + 50000, 1.0f);
  return {int32_t(h * 16.0f + 64.0f), int32_t(r * 3.0f + 1.0f)};
}

// Fills every cell of blocks for the chunk at position.
template <typename Noise>
void GenerateTerrain(Vec2i position, BlockArray& blocks, const Noise& noise) {
  for (int z = 0; z < kChunkSize; ++z) {
    for (int x = 0; x < kChunkSize; ++x) {
      const int32_t wx = position.x * kChunkSize + x;
      const int32_t wz = position.y * kChunkSize + z;
      const ColumnHeights column = SampleColumn(noise, wx, wz);
      BlockId* cell = &blocks[BlockIndex(x, 0, z)];  // column cells are kChunkSize apart
      for (int y = 0; y < kChunkHeight; ++y) {
        BlockId b;
        if (y < column.bedrock) {
          b = BlockTypes::BEDROCK;
        } else if (y > column.surface) {
          b = BlockTypes::AIR;
        } else {
          b = terrain_detail::SolidCell(noise, wx, y, wz, column.surface);
        }
        cell[y * kChunkSize] = b;
      }
    }
  }
}

// The real path, with the seeded simplex noise.
void GenerateTerrain(Vec2i position, BlockArray& blocks);

}  // namespace oak
