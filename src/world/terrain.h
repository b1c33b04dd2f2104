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
  void Sample3DSlice(int32_t x, int32_t z0, const int32_t* cells, size_t count, float scale, float* out) const {
    SampleNoise3DSlice(noise, x, z0, cells, count, scale, out, path);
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
  void Sample3DSlice(int32_t x, int32_t z0, const int32_t* cells, size_t count, float scale, float* out) const {
    *samples3D += count;
    noise.Sample3DSlice(x, z0, cells, count, scale, out);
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

// Cells of the sixteen columns at one x, as z * 256 + y (z local, 0 to 15), column after
// column (z ascending), each column's cells in y order, upwards or downwards (AddColumn). A
// pass over all sixteen columns is one noise call, so the lanes stay full across column ends
// (a column's pass is often a few dozen cells or fewer), and neighbouring cells of one column
// stay neighbours in a group of lanes. One word a cell keeps the narrowing loops to one load
// and one store a cell.
struct SliceCells {
  std::array<int32_t, kChunkSize * kChunkHeight> cell;
  int count = 0;
  // The stone list holds its cells up to kGoldTop first; low counts them.
  int low = 0;
};

constexpr int32_t CellY(int32_t cell) { return cell & 255; }

// The cell lists and sample values of one slice: about 64 KB, so it lives on the heap, once
// per chunk, and no thread's stack has to hold it.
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

// Samples the first count cells at world x wx (z0 the world z of local z 0), in one call
// where the noise offers a slice form.
template <typename Noise>
void SampleCells(const Noise& noise, int32_t wx, int32_t z0, const SliceCells& cells, int count, float scale,
                 float* out) {
  if constexpr (requires { noise.Sample3DSlice(wx, z0, cells.cell.data(), size_t(count), scale, out); }) {
    noise.Sample3DSlice(wx, z0, cells.cell.data(), size_t(count), scale, out);
  } else {
    for (int n = 0; n < count; ++n) {
      const int32_t c = cells.cell[size_t(n)];
      out[n] = noise.Sample3D(wx, CellY(c), z0 + (c >> 8), scale);
    }
  }
}

// Keeps the cells whose sampled value passes keep(value, y), in order.
// The loops below keep their counts in locals and write them back once: a byte store into
// the blocks may alias anything, so a count read through the struct would be reloaded after
// every store.
template <typename Noise, typename Keep>
void Narrow(const Noise& noise, int32_t wx, int32_t z0, float scale, SliceCells& cells, float* values, Keep keep) {
  const int count = cells.count;
  SampleCells(noise, wx, z0, cells, count, scale, values);
  int32_t* list = cells.cell.data();
  int kept = 0;
  for (int n = 0; n < count; ++n) {
    const int32_t c = list[n];
    list[kept] = c;
    kept += keep(values[n], CellY(c)) ? 1 : 0;
  }
  cells.count = kept;
}

// The slice's blocks: rows[y * kChunkSize + z] is the cell z * 256 + y.
inline BlockId& At(BlockId* rows, int32_t cell) { return rows[CellY(cell) * kChunkSize + (cell >> 8)]; }

// The cells that are still STONE, the only ones the ore rules can change; low follows.
inline void KeepStone(BlockId* rows, SliceCells& cells) {
  const int count = cells.count, low = cells.low;
  int32_t* list = cells.cell.data();
  int kept = 0, keptLow = 0;
  for (int n = 0; n < count; ++n) {
    if (n == low) keptLow = kept;
    const int32_t c = list[n];
    list[kept] = c;
    kept += At(rows, c) == BlockTypes::STONE ? 1 : 0;
  }
  cells.low = low < count ? keptLow : kept;
  cells.count = kept;
}

// Sets the first count cells whose value passes hit(value, y) to block; returns how many it set.
template <typename Hit>
int Mark(BlockId* rows, const SliceCells& cells, int count, const float* values, BlockId block, Hit hit) {
  const int32_t* list = cells.cell.data();
  int marked = 0;
  for (int n = 0; n < count; ++n) {
    if (hit(values[n], CellY(list[n]))) {
      At(rows, list[n]) = block;
      ++marked;
    }
  }
  return marked;
}

// The first count cells of from that have y <= top, in order: all that a pass reads.
inline void CopyCellsUpTo(const SliceCells& from, int count, int32_t top, SliceCells& to) {
  int kept = 0;
  for (int n = 0; n < count; ++n) {
    const int32_t c = from.cell[size_t(n)];
    to.cell[size_t(kept)] = c;
    kept += CellY(c) <= top ? 1 : 0;
  }
  to.count = kept;
}

// The ores over the stone cells: gold, then diamond up to y 15, iron and coal, each only where
// the cell is still stone. The thresholds compare the float value widened to double with
// double constants.
template <typename Noise>
void FillOres(const Noise& noise, int32_t wx, int32_t z0, BlockId* rows, SliceWork& work) {
  static_assert(kGoldTop >= 15, "the diamond cells are taken from the stone up to kGoldTop");
  SliceCells& stone = work.stone;
  SliceCells& candidates = work.candidates;
  float* values = work.values.data();
  // Ores are rare: most columns get none of a kind, and then the stone list stays as it is,
  // so it is only narrowed again after a rule has set a block.
  SampleCells(noise, wx + 70000, z0, stone, stone.low, 0.1f, values);
  if (Mark(rows, stone, stone.low, values, BlockTypes::GOLD,
           [](float v, int32_t y) { return double(v + kDepths[size_t(y)]) < 0.04; }) > 0)
    KeepStone(rows, stone);

  CopyCellsUpTo(stone, stone.low, 15, candidates);
  Narrow(noise, wx + 30000, z0, 0.04f, candidates, values, [](float v, int32_t) { return double(v) < 0.1; });
  Narrow(noise, wx + 40000, z0, 0.1f, candidates, values, [](float v, int32_t) { return double(v * v * v * v) > 0.7; });
  if (Mark(rows, candidates, candidates.count, values, BlockTypes::DIAMOND, [](float, int32_t) { return true; }) > 0)
    KeepStone(rows, stone);

  std::copy_n(stone.cell.data(), stone.count, candidates.cell.data());
  candidates.count = stone.count;
  Narrow(noise, wx + 60000, z0, 0.1f, candidates, values, [](float v, int32_t) { return double(v) < 0.1; });
  Narrow(noise, wx + 80000, z0, 0.03f, candidates, values, [](float v, int32_t) { return double(v) > 0.8; });
  if (Mark(rows, candidates, candidates.count, values, BlockTypes::IRON, [](float, int32_t) { return true; }) > 0)
    KeepStone(rows, stone);

  SampleCells(noise, wx + 50000, z0, stone, stone.count, 0.1f, values);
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

// Appends the cells bottom..top of column z. Every other column is added top down, so that
// where a group of lanes runs from one column into the next, its cells stay close (both near
// the surface or both near the bedrock) and share the kernel's hash box.
inline void AddColumn(SliceCells& cells, int z, int32_t bottom, int32_t top) {
  if (top < bottom) return;
  int32_t* out = cells.cell.data() + cells.count;
  const int32_t length = top - bottom + 1;
  if ((z & 1) != 0) {
    for (int32_t n = 0; n < length; ++n) out[n] = (z << 8 | top) - n;
  } else {
    for (int32_t n = 0; n < length; ++n) out[n] = (z << 8 | bottom) + n;
  }
  cells.count += length;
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
  SliceCells& cells = work.cells;
  float* values = work.values.data();
  cells.count = 0;
  for (int z = 0; z < kChunkSize; ++z) AddColumn(cells, z, heights[z].bedrock, heights[z].surface);
  Narrow(noise, wx, z0, 0.1f, cells, values, [](float v, int32_t y) { return v + kDepths[size_t(y)] < 0.5f; });
  for (float scale : {0.04f, 0.02f, 0.01f}) {
    Narrow(noise, wx, z0, scale, cells, values, [](float v, int32_t) { return v < 0.5f; });
  }
  const int caves = Mark(rows, cells, cells.count, values, BlockTypes::AIR, [](float, int32_t) { return true; });

  // The stone up to kGoldTop (where gold can form) first, then the rest.
  SliceCells& stone = work.stone;
  stone.count = 0;
  for (int z = 0; z < kChunkSize; ++z) {
    AddColumn(stone, z, heights[z].bedrock, std::min(heights[z].surface - 5, kGoldTop));
  }
  stone.low = stone.count;
  for (int z = 0; z < kChunkSize; ++z) {
    AddColumn(stone, z, std::max(heights[z].bedrock, kGoldTop + 1), heights[z].surface - 5);
  }
  if (caves > 0) KeepStone(rows, stone);
  FillOres(noise, wx, z0, rows, work);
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
