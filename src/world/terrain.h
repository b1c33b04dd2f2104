#pragma once
// Terrain generation: a pure function of the seeded noise and the chunk position that fills
// one chunk's blocks (before structures and saved changes). It reads nothing else, so any
// thread may generate any world's chunks.
//
// The noise source is a template parameter so that tests can feed constant noise while the
// real path calls the simplex functions directly, with no indirection per sample.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/noise/noise.h"
#include "world/chunk_data.h"

namespace oak {

// One world's seeded simplex noise, its column samples taken along the given path.
struct SimplexNoise {
  const SeededNoise& noise;
  NoisePath path = WidestNoisePath();
  float Sample2D(int32_t x, int32_t y, float scale) const { return SampleNoise2D(noise, x, y, scale); }
  float Sample3D(int32_t x, int32_t y, int32_t z, float scale) const { return SampleNoise3D(noise, x, y, z, scale); }
  void Sample3DSlice(int32_t x, const int32_t* ys, const int32_t* zs, size_t count, float scale, float* out) const {
    SampleNoise3DSlice(noise, x, ys, zs, count, scale, out, path);
  }
};

// Forwards to another noise and counts the 3-D samples taken, for benchmarks and tests.
template <typename Noise>
struct CountingNoise {
  Noise noise;
  size_t* samples3D;
  float Sample2D(int32_t x, int32_t y, float scale) const { return noise.Sample2D(x, y, scale); }
  float Sample3D(int32_t x, int32_t y, int32_t z, float scale) const {
    ++*samples3D;
    return noise.Sample3D(x, y, z, scale);
  }
  void Sample3DSlice(int32_t x, const int32_t* ys, const int32_t* zs, size_t count, float scale, float* out) const {
    *samples3D += count;
    noise.Sample3DSlice(x, ys, zs, count, scale, out);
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

// Cells of the sixteen columns at one x: world y and z, column after column (z ascending),
// each column's cells with ascending y. A pass over all sixteen columns is one noise call,
// so the lanes stay full across column ends (a column's pass is often a few dozen cells or
// fewer), and neighbouring cells of one column stay neighbours in a group of lanes.
struct SliceCells {
  std::array<int32_t, kChunkSize * kChunkHeight> y;
  std::array<int32_t, kChunkSize * kChunkHeight> z;
  int count = 0;
};

// The cell lists and sample values of one slice: about 112 KB, so it lives on the heap,
// once per chunk, and no thread's stack has to hold it.
struct SliceWork {
  SliceCells cells, stone, candidates;
  std::array<float, kChunkSize * kChunkHeight> values;
};

// d = c * c with c = y / 128 clamped to [0, 1], in float.
constexpr float Depth(int32_t y) {
  const float c = std::clamp(float(y) * 0.0078125f, 0.0f, 1.0f);
  return c * c;
}

// Depth(y) for every height, looked up by the cell passes: worked out per cell, the
// conversion and square sat on the passes' critical path.
inline constexpr auto kDepths = [] {
  std::array<float, kChunkHeight> depths{};
  for (int32_t y = 0; y < kChunkHeight; ++y) depths[size_t(y)] = Depth(y);
  return depths;
}();

// The highest cell where gold can form. Gold needs gold + d < 0.04 (the float sum widened),
// every 3-D sample is at least kSample3DMin (proved in noise.cpp), float addition rounds
// monotonically, so fl(gold + d) >= fl(kSample3DMin + d); and d grows with y. Above the first
// height where that smallest sum reaches 0.04, no sample can give gold, so none is taken.
constexpr int32_t GoldTop() {
  for (int32_t y = 0; y <= 63; ++y) {
    if (double(kSample3DMin + Depth(y)) >= 0.04) return y - 1;
  }
  return 63;
}
constexpr int32_t kGoldTop = GoldTop();

// Samples the first count cells at (wx, y, z), in one call where the noise offers a slice form.
template <typename Noise>
void SampleCells(const Noise& noise, int32_t wx, const SliceCells& cells, int count, float scale, float* out) {
  if constexpr (requires { noise.Sample3DSlice(wx, cells.y.data(), cells.z.data(), size_t(count), scale, out); }) {
    noise.Sample3DSlice(wx, cells.y.data(), cells.z.data(), size_t(count), scale, out);
  } else {
    for (int n = 0; n < count; ++n) out[n] = noise.Sample3D(wx, cells.y[n], cells.z[n], scale);
  }
}

// Keeps the cells whose sampled value passes keep(value, y), in order.
// The loops below keep their counts in locals and write them back once: a byte store into
// the blocks may alias anything, so a count read through the struct would be reloaded after
// every store.
template <typename Noise, typename Keep>
void Narrow(const Noise& noise, int32_t wx, float scale, SliceCells& cells, float* values, Keep keep) {
  const int count = cells.count;
  SampleCells(noise, wx, cells, count, scale, values);
  int32_t* ys = cells.y.data();
  int32_t* zs = cells.z.data();
  int kept = 0;
  for (int n = 0; n < count; ++n) {
    const int32_t y = ys[n];
    ys[kept] = y;
    zs[kept] = zs[n];
    kept += keep(values[n], y) ? 1 : 0;
  }
  cells.count = kept;
}

// The slice's blocks: rows[y * kChunkSize + z - z0] is the cell (y, z), z a world z.
struct SliceRows {
  BlockId* rows;
  int32_t z0;
  BlockId& at(int32_t y, int32_t z) const { return rows[y * kChunkSize + (z - z0)]; }
};

// The cells that are still STONE, the only ones the ore rules can change.
inline void KeepStone(SliceRows rows, SliceCells& cells) {
  const int count = cells.count;
  int32_t* ys = cells.y.data();
  int32_t* zs = cells.z.data();
  int kept = 0;
  for (int n = 0; n < count; ++n) {
    const int32_t y = ys[n], z = zs[n];
    ys[kept] = y;
    zs[kept] = z;
    kept += rows.at(y, z) == BlockTypes::STONE ? 1 : 0;
  }
  cells.count = kept;
}

// Sets the first count cells whose value passes hit(value, y) to block; returns how many it set.
template <typename Hit>
int Mark(SliceRows rows, const SliceCells& cells, int count, const float* values, BlockId block, Hit hit) {
  const int32_t* ys = cells.y.data();
  const int32_t* zs = cells.z.data();
  int marked = 0;
  for (int n = 0; n < count; ++n) {
    if (hit(values[n], ys[n])) {
      rows.at(ys[n], zs[n]) = block;
      ++marked;
    }
  }
  return marked;
}

// The cells of from with y <= top, in order: all that a pass reads (copying the whole lists
// cost more than a pass over a few hundred cells).
inline void CopyCellsUpTo(const SliceCells& from, int32_t top, SliceCells& to) {
  const int count = from.count;
  int kept = 0;
  for (int n = 0; n < count; ++n) {
    const int32_t y = from.y[n];
    to.y[kept] = y;
    to.z[kept] = from.z[n];
    kept += y <= top ? 1 : 0;
  }
  to.count = kept;
}

// The ores over the stone cells: gold, then diamond up to y 15, iron and coal, each only where
// the cell is still stone. The thresholds compare the float value widened to double with
// double constants.
template <typename Noise>
void FillOres(const Noise& noise, int32_t wx, SliceRows rows, SliceWork& work) {
  SliceCells& stone = work.stone;
  SliceCells& candidates = work.candidates;
  float* values = work.values.data();
  // Ores are rare: most columns get none of a kind, and then the stone list stays as it is,
  // so it is only narrowed again after a rule has set a block.
  CopyCellsUpTo(stone, kGoldTop, candidates);
  SampleCells(noise, wx + 70000, candidates, candidates.count, 0.1f, values);
  if (Mark(rows, candidates, candidates.count, values, BlockTypes::GOLD,
           [](float v, int32_t y) { return double(v + kDepths[size_t(y)]) < 0.04; }) > 0)
    KeepStone(rows, stone);

  CopyCellsUpTo(stone, 15, candidates);
  Narrow(noise, wx + 30000, 0.04f, candidates, values, [](float v, int32_t) { return double(v) < 0.1; });
  Narrow(noise, wx + 40000, 0.1f, candidates, values, [](float v, int32_t) { return double(v * v * v * v) > 0.7; });
  if (Mark(rows, candidates, candidates.count, values, BlockTypes::DIAMOND, [](float, int32_t) { return true; }) > 0)
    KeepStone(rows, stone);

  CopyCellsUpTo(stone, kChunkHeight, candidates);
  Narrow(noise, wx + 60000, 0.1f, candidates, values, [](float v, int32_t) { return double(v) < 0.1; });
  Narrow(noise, wx + 80000, 0.03f, candidates, values, [](float v, int32_t) { return double(v) > 0.8; });
  if (Mark(rows, candidates, candidates.count, values, BlockTypes::IRON, [](float, int32_t) { return true; }) > 0)
    KeepStone(rows, stone);

  SampleCells(noise, wx + 50000, stone, stone.count, 0.1f, values);
  Mark(rows, stone, stone.count, values, BlockTypes::COAL, [](float v, int32_t) { return double(v) < 0.08; });
}

// The layers (bedrock, air above the surface, grass, dirt, stone) of the sixteen columns
// z = 0..15 at one x, written row by row: at fixed (x, y) the sixteen cells are contiguous in
// the block array, so each row is one run of stores instead of sixteen a column stride apart.
inline void FillLayers(const ColumnHeights (&heights)[kChunkSize], BlockId* rows) {
  int32_t top = 0;
  for (const ColumnHeights& h : heights) top = std::max(top, h.surface);
  for (int32_t y = 0; y <= top; ++y) {
    BlockId* row = rows + y * kChunkSize;
    for (int z = 0; z < kChunkSize; ++z) {
      const int32_t surface = heights[z].surface, bedrock = heights[z].bedrock;
      BlockId b = BlockTypes::STONE;
      if (y < bedrock) b = BlockTypes::BEDROCK;
      else if (y > surface) b = BlockTypes::AIR;
      else if (y == surface) b = BlockTypes::GRASS;
      else if (y >= surface - 4) b = BlockTypes::DIRT;
      row[z] = b;
    }
  }
  std::fill(rows + (top + 1) * kChunkSize, rows + kChunkHeight * kChunkSize, BlockTypes::AIR);
}

// The cave and ore rules of the sixteen columns at world x wx (world z from z0), over the
// layers FillLayers wrote. They are applied in passes over the cells that reach each one:
// first the four cave samples (each on the cells the earlier ones left), then gold, diamond,
// iron and coal on the stone that remains. Every cell gets the block that trying the rules
// in order cell by cell would give, with the samples that rule order takes, less the gold
// samples that cannot give gold (kGoldTop); the passes only let the noise run over many
// cells at once.
template <typename Noise>
void FillSlice(const Noise& noise, int32_t wx, int32_t z0, const ColumnHeights (&heights)[kChunkSize], BlockId* rows,
               SliceWork& work) {
  const SliceRows slice{rows, z0};
  SliceCells& cells = work.cells;
  float* values = work.values.data();
  int count = 0;
  for (int z = 0; z < kChunkSize; ++z) {
    for (int32_t y = heights[z].bedrock; y <= heights[z].surface; ++y) {
      cells.y[size_t(count)] = y;
      cells.z[size_t(count)] = z0 + z;
      ++count;
    }
  }
  cells.count = count;
  Narrow(noise, wx, 0.1f, cells, values, [](float v, int32_t y) { return v + kDepths[size_t(y)] < 0.5f; });
  for (float scale : {0.04f, 0.02f, 0.01f}) {
    Narrow(noise, wx, scale, cells, values, [](float v, int32_t) { return v < 0.5f; });
  }
  const int caves = Mark(slice, cells, cells.count, values, BlockTypes::AIR, [](float, int32_t) { return true; });

  SliceCells& stone = work.stone;
  count = 0;
  for (int z = 0; z < kChunkSize; ++z) {
    for (int32_t y = heights[z].bedrock; y <= heights[z].surface - 5; ++y) {
      stone.y[size_t(count)] = y;
      stone.z[size_t(count)] = z0 + z;
      ++count;
    }
  }
  stone.count = count;
  if (caves > 0) KeepStone(slice, stone);
  FillOres(noise, wx, slice, work);
}

}  // namespace terrain_detail

// Fills every cell of blocks for the chunk at position.
template <typename Noise>
void GenerateTerrain(Vec2i position, BlockArray& blocks, const Noise& noise) {
  // Left uninitialised: every pass writes the cells it reads.
  const std::unique_ptr<terrain_detail::SliceWork> work(new terrain_detail::SliceWork);
  const int32_t z0 = position.y * kChunkSize;
  for (int x = 0; x < kChunkSize; ++x) {
    const int32_t wx = position.x * kChunkSize + x;
    ColumnHeights heights[kChunkSize];
    for (int z = 0; z < kChunkSize; ++z) heights[z] = SampleColumn(noise, wx, z0 + z);
    BlockId* rows = &blocks[BlockIndex(x, 0, 0)];
    terrain_detail::FillLayers(heights, rows);
    terrain_detail::FillSlice(noise, wx, z0, heights, rows, *work);
  }
}

// The real path, with a world's seeded simplex noise: the widest column path, or the one
// named (which gives the same bytes; benchmarks and tests compare them).
void GenerateTerrain(Vec2i position, BlockArray& blocks, const SeededNoise& noise);
void GenerateTerrain(Vec2i position, BlockArray& blocks, const SeededNoise& noise, NoisePath path);

}  // namespace oak
