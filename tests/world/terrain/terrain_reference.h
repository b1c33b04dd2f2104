#pragma once
// The terrain rules written out cell by cell in the plainest form, for tests to hold the fast
// generator against. Nothing here is shared with world/terrain.h: each cell that reaches the
// cave rule takes all ten 3-D samples one at a time, and every threshold is compared exactly
// as the rules state it (ore values widened to double, against double constants).

#include <algorithm>
#include <cstdint>

#include "platform/noise/noise.h"
#include "world/chunk_data.h"

namespace oak::test {

inline BlockId ReferenceCell(const SeededNoise& noise, int32_t wx, int32_t y, int32_t wz, int32_t surface,
                             int32_t bedrock) {
  using B = BlockTypes;
  if (y < bedrock) return B::BEDROCK;
  if (y > surface) return B::AIR;
  const float coal = SampleNoise3D(noise, wx + 50000, y, wz, 0.1f);
  const float diamond1 = SampleNoise3D(noise, wx + 40000, y, wz, 0.1f);
  const float diamond2 = SampleNoise3D(noise, wx + 30000, y, wz, 0.04f);
  const float iron1 = SampleNoise3D(noise, wx + 60000, y, wz, 0.1f);
  const float gold = SampleNoise3D(noise, wx + 70000, y, wz, 0.1f);
  const float iron2 = SampleNoise3D(noise, wx + 80000, y, wz, 0.03f);
  const float cave1 = SampleNoise3D(noise, wx, y, wz, 0.1f);
  const float cave2 = SampleNoise3D(noise, wx, y, wz, 0.04f);
  const float cave3 = SampleNoise3D(noise, wx, y, wz, 0.02f);
  const float cave4 = SampleNoise3D(noise, wx, y, wz, 0.01f);
  const float c = std::clamp(float(y) * 0.0078125f, 0.0f, 1.0f);
  const float d = c * c;
  if (cave1 + d < 0.5f && cave2 < 0.5f && cave3 < 0.5f && cave4 < 0.5f) return B::AIR;
  if (y == surface) return B::GRASS;
  if (y >= surface - 4) return B::DIRT;
  const float goldSum = gold + d;
  if (y <= 63 && double(goldSum) < 0.04) return B::GOLD;
  const float diamondPower = diamond1 * diamond1 * diamond1 * diamond1;
  if (y <= 15 && double(diamond2) < 0.1 && double(diamondPower) > 0.7) return B::DIAMOND;
  if (double(iron1) < 0.1 && double(iron2) > 0.8) return B::IRON;
  if (double(coal) < 0.08) return B::COAL;
  return B::STONE;
}

// The chunk at position with the given noise.
inline void ReferenceTerrain(const SeededNoise& noise, Vec2i position, BlockArray& blocks) {
  blocks.fill(0);
  for (int z = 0; z < kChunkSize; ++z) {
    for (int x = 0; x < kChunkSize; ++x) {
      const int32_t wx = position.x * kChunkSize + x;
      const int32_t wz = position.y * kChunkSize + z;
      const float h = SampleNoise2D(noise, wx, wz + 50000, 0.01f);
      const float r = SampleNoise2D(noise, wx, wz + 50000, 1.0f);
      const float surfaceValue = h * 16.0f + 64.0f;
      const float bedrockValue = r * 3.0f + 1.0f;
      const auto surface = int32_t(surfaceValue), bedrock = int32_t(bedrockValue);
      for (int32_t y = 0; y < kChunkHeight; ++y)
        blocks[BlockIndex(x, y, z)] = ReferenceCell(noise, wx, y, wz, surface, bedrock);
    }
  }
}

}  // namespace oak::test
