#pragma once
// The light field of one chunk build: sunlight from above and light from glowing blocks,
// spread breadth-first through air over the chunk and its eight neighbours (48 x 256 x 48
// cells). Nothing of it survives a build; the grids are kept only to reuse their memory.
//
// Grid coordinates: gx = chunk-local x + 16 xi, gz = chunk-local z + 16 zi over the 3 x 3
// neighbourhood (xi, zi = 0 left/back, 1 the chunk itself, 2 right/front), y = world y.
// Both grids carry a one-cell frame of solid padding on every side so that the flood never
// tests bounds: index = ((gx + 1) * 258 + (y + 1)) * 50 + (gz + 1), gz varying fastest like
// the chunk's own block array, so gathering copies runs of 16 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/chunk_data.h"

namespace oak {

// [xi][zi], each a chunk whose `blocks` is filled.
using ChunkNeighbourhood = std::array<std::array<const ChunkData*, 3>, 3>;

namespace light_grid {
constexpr int kSize = 48;
constexpr int kHeight = 256;
constexpr int kPaddedSize = kSize + 2;
constexpr int kPaddedHeight = kHeight + 2;
constexpr int kStrideZ = 1;
constexpr int kStrideY = kPaddedSize;
constexpr int kStrideX = kPaddedSize * kPaddedHeight;
constexpr size_t kCells = size_t(kPaddedSize) * kPaddedHeight * kPaddedSize;
constexpr uint8_t kSunlight = 15;

constexpr int Index(int gx, int y, int gz) { return ((gx + 1) * kPaddedHeight + (y + 1)) * kPaddedSize + (gz + 1); }
}  // namespace light_grid

// Scratch memory of builds, reused from build to build (about 1.3 MB, one per thread that
// builds).
class LightWorkspace {
 public:
  LightWorkspace();

  // Copies the 9 chunks' blocks into the padded block grid and their height maps.
  void Gather(const ChunkNeighbourhood& chunks);
  // Seeds sunlight and block light and floods them. Needs Gather first.
  void ComputeLight(const ChunkNeighbourhood& chunks);

  uint8_t Light(int gx, int y, int gz) const { return light[size_t(light_grid::Index(gx, y, gz))]; }
  BlockId Block(int gx, int y, int gz) const { return blocks[size_t(light_grid::Index(gx, y, gz))]; }

  std::vector<BlockId> blocks;  // padding holds id 0, a solid block
  std::vector<uint8_t> light;
  std::array<uint8_t, light_grid::kSize * light_grid::kSize> highest{};  // [gx * 48 + gz]

 private:
  void SeedSunlight();
  void FillSlab(int gx, const uint8_t* lo, const uint8_t* hi);
  void SeedBlockLight(const ChunkNeighbourhood& chunks);
  void Flood();
  void Push(uint32_t cell);
  void GrowQueue();

  // The columns of a slab whose lit run starts / ends (one past its last cell) at each y,
  // one bit a column; FillSlab leaves them all zero.
  static_assert(light_grid::kSize <= 64);
  std::array<uint64_t, light_grid::kHeight + 1> runStarts_{};
  std::array<uint64_t, light_grid::kHeight + 1> runEnds_{};
  // First-in first-out ring of grid indices; its size is a power of two.
  std::vector<uint32_t> queue_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace oak
