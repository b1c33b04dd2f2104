#pragma once
// Terrain generation: a pure function of the noise seed and the chunk position that fills
// one chunk's blocks (before structures and saved changes).
//
// The noise source is a template parameter so that tests can feed constant noise while the
// real path calls the simplex functions directly, with no indirection per sample.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/noise/noise.h"
#include "world/chunk_data.h"

namespace oak {

// The process-wide seeded simplex noise.
struct SimplexNoise {
  float Sample2D(int32_t x, int32_t y, float scale) const { return SampleNoise2D(x, y, scale); }
  float Sample3D(int32_t x, int32_t y, int32_t z, float scale) const { return SampleNoise3D(x, y, z, scale); }
  void Sample3DColumn(int32_t x, int32_t z, const int32_t* ys, size_t count, float scale, float* out) const {
    SampleNoise3DColumn(x, z, ys, count, scale, out);
  }
};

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

namespace terrain_detail {

// Cells of one column, as ascending heights.
struct Cells {
  std::array<int32_t, kChunkHeight> y;
  int count = 0;
};

// d = c * c with c = y / 128 clamped to [0, 1], in float.
inline float Depth(int32_t y) {
  const float c = std::clamp(float(y) * 0.0078125f, 0.0f, 1.0f);
  return c * c;
}

// Samples the first count cells at (wx, y, wz), in one call where the noise offers a column form.
template <typename Noise>
void SampleCells(const Noise& noise, int32_t wx, int32_t wz, const Cells& cells, int count, float scale, float* out) {
  if constexpr (requires { noise.Sample3DColumn(wx, wz, cells.y.data(), size_t(count), scale, out); }) {
    noise.Sample3DColumn(wx, wz, cells.y.data(), size_t(count), scale, out);
  } else {
    for (int n = 0; n < count; ++n) out[n] = noise.Sample3D(wx, cells.y[n], wz, scale);
  }
}

// Keeps the cells whose sampled value passes keep(value, y), in order.
template <typename Noise, typename Keep>
void Narrow(const Noise& noise, int32_t wx, int32_t wz, float scale, Cells& cells, float* values, Keep keep) {
  SampleCells(noise, wx, wz, cells, cells.count, scale, values);
  int kept = 0;
  for (int n = 0; n < cells.count; ++n) {
    cells.y[kept] = cells.y[n];
    kept += keep(values[n], cells.y[n]) ? 1 : 0;
  }
  cells.count = kept;
}

// The column's cells that are still STONE, the only ones the ore rules can change.
inline void KeepStone(const BlockId* column, Cells& cells) {
  int kept = 0;
  for (int n = 0; n < cells.count; ++n) {
    cells.y[kept] = cells.y[n];
    kept += column[cells.y[n] * kChunkSize] == BlockTypes::STONE ? 1 : 0;
  }
  cells.count = kept;
}

// The ores over the stone cells (ascending): gold up to y 63, then diamond up to y 15,
// iron and coal, each only where the cell is still stone. The thresholds compare the float value
// widened to double with double constants.
template <typename Noise>
void FillOres(const Noise& noise, int32_t wx, int32_t wz, BlockId* column, Cells& stone, float* values) {
  auto prefixUpTo = [&stone](int32_t top) {
    int n = 0;
    while (n < stone.count && stone.y[n] <= top) ++n;
    return n;
  };
  int count = prefixUpTo(63);
  SampleCells(noise, wx + 70000, wz, stone, count, 0.1f, values);
  for (int n = 0; n < count; ++n) {
    if (double(values[n] + Depth(stone.y[n])) < 0.04) column[stone.y[n] * kChunkSize] = BlockTypes::GOLD;
  }
  KeepStone(column, stone);

  Cells candidates = stone;
  candidates.count = prefixUpTo(15);
  Narrow(noise, wx + 30000, wz, 0.04f, candidates, values, [](float v, int32_t) { return double(v) < 0.1; });
  Narrow(noise, wx + 40000, wz, 0.1f, candidates, values, [](float v, int32_t) { return double(v * v * v * v) > 0.7; });
  for (int n = 0; n < candidates.count; ++n) column[candidates.y[n] * kChunkSize] = BlockTypes::DIAMOND;
  KeepStone(column, stone);

  candidates = stone;
  Narrow(noise, wx + 60000, wz, 0.1f, candidates, values, [](float v, int32_t) { return double(v) < 0.1; });
  Narrow(noise, wx + 80000, wz, 0.03f, candidates, values, [](float v, int32_t) { return double(v) > 0.8; });
  for (int n = 0; n < candidates.count; ++n) column[candidates.y[n] * kChunkSize] = BlockTypes::IRON;
  KeepStone(column, stone);

  SampleCells(noise, wx + 50000, wz, stone, stone.count, 0.1f, values);
  for (int n = 0; n < stone.count; ++n) {
    if (double(values[n]) < 0.08) column[stone.y[n] * kChunkSize] = BlockTypes::COAL;
  }
}

// One column, its cells kChunkSize apart from y = 0 up. The rules are applied in passes over
// the cells that reach each one: first the four cave samples (each on the cells the earlier
// ones left), then gold, diamond, iron and coal on the stone that remains. Every cell gets
// exactly the samples that trying the rules in order cell by cell would take, and the same
// block; the passes only let the noise run over many cells at once.
template <typename Noise>
void FillColumn(const Noise& noise, int32_t wx, int32_t wz, ColumnHeights heights, BlockId* column) {
  const int32_t surface = heights.surface, bedrock = heights.bedrock;
  for (int32_t y = 0; y < kChunkHeight; ++y) {
    BlockId b = BlockTypes::STONE;
    if (y < bedrock) b = BlockTypes::BEDROCK;
    else if (y > surface) b = BlockTypes::AIR;
    else if (y == surface) b = BlockTypes::GRASS;
    else if (y >= surface - 4) b = BlockTypes::DIRT;
    column[y * kChunkSize] = b;
  }
  float values[kChunkHeight];
  Cells cells;
  for (int32_t y = bedrock; y <= surface; ++y) cells.y[cells.count++] = y;
  Narrow(noise, wx, wz, 0.1f, cells, values, [](float v, int32_t y) { return v + Depth(y) < 0.5f; });
  for (float scale : {0.04f, 0.02f, 0.01f}) {
    Narrow(noise, wx, wz, scale, cells, values, [](float v, int32_t) { return v < 0.5f; });
  }
  for (int n = 0; n < cells.count; ++n) column[cells.y[n] * kChunkSize] = BlockTypes::AIR;

  Cells stone;
  for (int32_t y = bedrock; y <= surface - 5; ++y) stone.y[stone.count++] = y;
  KeepStone(column, stone);
  FillOres(noise, wx, wz, column, stone, values);
}

}  // namespace terrain_detail

// Fills every cell of blocks for the chunk at position.
template <typename Noise>
void GenerateTerrain(Vec2i position, BlockArray& blocks, const Noise& noise) {
  for (int z = 0; z < kChunkSize; ++z) {
    for (int x = 0; x < kChunkSize; ++x) {
      const int32_t wx = position.x * kChunkSize + x;
      const int32_t wz = position.y * kChunkSize + z;
      terrain_detail::FillColumn(noise, wx, wz, SampleColumn(noise, wx, wz), &blocks[BlockIndex(x, 0, z)]);
    }
  }
}

// The real path, with the seeded simplex noise.
void GenerateTerrain(Vec2i position, BlockArray& blocks);

}  // namespace oak
