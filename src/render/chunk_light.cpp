#include "render/chunk_light.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace oak {

using namespace light_grid;

namespace {
constexpr size_t kInitialQueue = size_t(1) << 16;
}

LightWorkspace::LightWorkspace() : blocks(kCells, BlockId(0)), light(kCells, 0), queue_(kInitialQueue) {}

void LightWorkspace::Gather(const ChunkNeighbourhood& chunks) {
  for (int xi = 0; xi < 3; ++xi) {
    for (int zi = 0; zi < 3; ++zi) {
      const ChunkData& chunk = *chunks[xi][zi];
      const BlockArray& source = *chunk.blocks;
      for (int x = 0; x < kChunkSize; ++x) {
        const int gx = x + kChunkSize * xi;
        for (int y = 0; y < kChunkHeight; ++y) {
          std::memcpy(&blocks[size_t(Index(gx, y, kChunkSize * zi))], &source[size_t(BlockIndex(x, y, 0))], kChunkSize);
        }
        for (int z = 0; z < kChunkSize; ++z) highest[size_t(gx * kSize + z + kChunkSize * zi)] = chunk.Highest(x, z);
      }
    }
  }
}

void LightWorkspace::ComputeLight(const ChunkNeighbourhood& chunks) {
  head_ = 0;
  count_ = 0;
  SeedSunlight();
  SeedBlockLight(chunks);
  Flood();
}

// Every inner column is lit from just above the highest block of itself and its four
// neighbours (the border ring left out) up to y = 254; that lowest lit cell starts the
// flood. Border columns are lit whole and never flood. Writing every cell here also
// clears what the previous build left.
void LightWorkspace::SeedSunlight() {
  std::array<uint8_t, kSize * kSize> lo{};  // [gx * 48 + gz], first lit y
  std::array<uint8_t, kSize * kSize> hi{};  // last lit y; lo > hi lights nothing
  for (int gz = 0; gz < kSize; ++gz) {
    for (int gx = 0; gx < kSize; ++gx) {
      const size_t column = size_t(gx * kSize + gz);
      if (gx == 0 || gz == 0 || gx == kSize - 1 || gz == kSize - 1) {
        lo[column] = 0;
        hi[column] = 255;
        continue;
      }
      int h = highest[column];
      if (gx <= 45) h = std::max<int>(h, highest[column + kSize]);
      if (gx >= 2) h = std::max<int>(h, highest[column - kSize]);
      if (gz <= 45) h = std::max<int>(h, highest[column + 1]);
      if (gz >= 2) h = std::max<int>(h, highest[column - 1]);
      const int s = std::min(h + 1, 255);
      Push(uint32_t(Index(gx, s, gz)));
      lo[column] = uint8_t(s);
      hi[column] = 254;
    }
  }
  for (int gx = 0; gx < kSize; ++gx) FillSlab(gx, &lo[size_t(gx * kSize)], &hi[size_t(gx * kSize)]);
}

// Lights the cells of one x slab from the columns' first and last lit y. A column is lit
// in one run, so a row differs from the row below only in the columns whose run starts or
// ends there: every row is a copy of one row pattern, changed at those heights alone.
void LightWorkspace::FillSlab(int gx, const uint8_t* lo, const uint8_t* hi) {
  for (int gz = 0; gz < kSize; ++gz) {
    if (lo[gz] > hi[gz]) continue;
    runStarts_[lo[gz]] |= uint64_t(1) << gz;
    runEnds_[size_t(hi[gz]) + 1] |= uint64_t(1) << gz;
  }
  std::array<uint8_t, kSize> lit{};
  for (int y = 0; y < kHeight; ++y) {
    if ((runStarts_[size_t(y)] | runEnds_[size_t(y)]) != 0) {
      for (uint64_t b = runEnds_[size_t(y)]; b != 0; b &= b - 1) lit[size_t(std::countr_zero(b))] = 0;
      for (uint64_t b = runStarts_[size_t(y)]; b != 0; b &= b - 1) lit[size_t(std::countr_zero(b))] = kSunlight;
      runStarts_[size_t(y)] = 0;
      runEnds_[size_t(y)] = 0;
    }
    std::memcpy(&light[size_t(Index(gx, y, 0))], lit.data(), kSize);
  }
  runEnds_[kHeight] = 0;
}

void LightWorkspace::SeedBlockLight(const ChunkNeighbourhood& chunks) {
  for (int zi = 0; zi < 3; ++zi) {
    for (int xi = 0; xi < 3; ++xi) {
      for (const auto& [p, level] : chunks[xi][zi]->lightSources) {
        // An entry outside the chunk would write outside the grid; chunk data never makes one.
        if (p.x < 0 || p.x >= kChunkSize || p.z < 0 || p.z >= kChunkSize || p.y < 0 || p.y >= kChunkHeight) continue;
        const uint32_t cell = uint32_t(Index(p.x + kChunkSize * xi, p.y, p.z + kChunkSize * zi));
        light[cell] = level;
        Push(cell);
      }
    }
  }
}

// Light enters only air. Sunlight (15) falls straight down without loss; every other step
// costs one level. Cells outside the grid are the solid padding, so no bounds are tested.
// The ring and the grids are read through locals: a store into the light grid (bytes) may
// alias any member, which would make every step reload them.
void LightWorkspace::Flood() {
  constexpr int kNeighbours[6] = {kStrideX, -kStrideX, -kStrideY, kStrideY, kStrideZ, -kStrideZ};
  uint8_t* const lights = light.data();
  const BlockId* const cells = blocks.data();
  while (count_ > 0) {
    // Room for every neighbour of the cell taken; growing keeps the order of the ring.
    if (queue_.size() - count_ < 6) GrowQueue();
    uint32_t* const ring = queue_.data();
    const size_t mask = queue_.size() - 1;
    size_t head = head_;
    size_t count = count_;
    // A cell taken frees one slot and fills at most six, so the free room known at the
    // start shrinks by at most five a cell.
    for (size_t room = queue_.size() - count; count > 0 && room >= 6; room -= 5) {
      const uint32_t cell = ring[head];
      head = (head + 1) & mask;
      --count;
      const int level = lights[cell];
      for (int k = 0; k < 6; ++k) {
        const uint32_t next = uint32_t(int(cell) + kNeighbours[k]);
        if (cells[next] != BlockTypes::AIR) continue;
        if (k == 2 && level == kSunlight) {
          lights[next] = kSunlight;
        } else if (level - 1 > int(lights[next])) {
          lights[next] = uint8_t(level - 1);
        } else {
          continue;
        }
        ring[(head + count) & mask] = next;
        ++count;
      }
    }
    head_ = head;
    count_ = count;
  }
}

void LightWorkspace::Push(uint32_t cell) {
  if (count_ == queue_.size()) GrowQueue();
  queue_[(head_ + count_) & (queue_.size() - 1)] = cell;
  ++count_;
}

void LightWorkspace::GrowQueue() {
  std::vector<uint32_t> grown(queue_.size() * 2);
  for (size_t i = 0; i < count_; ++i) grown[i] = queue_[(head_ + i) & (queue_.size() - 1)];
  queue_ = std::move(grown);
  head_ = 0;
}

}  // namespace oak
