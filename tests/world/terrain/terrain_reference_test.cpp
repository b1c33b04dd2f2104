// The generator against the rules written out cell by cell (terrain_reference.h), byte for
// byte, over random chunks of many seeds: near the origin, far out, and far enough that the
// float coordinates have lost their fractional bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/noise/noise.h"
#include "world/terrain.h"
#include "world/terrain/terrain_reference.h"

namespace oak {
namespace {

struct RandomChunk {
  int32_t seed;
  Vec2i position;
};

// Fixed draws, so every run tries the same chunks. Chunk coordinates stay within 2^26, where
// the x offsets of the ore samples still fit in 32 bits.
std::vector<RandomChunk> RandomChunks(int seeds) {
  std::mt19937 draw(20240611u);
  std::vector<int32_t> seedList = {0, 1, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  while (int(seedList.size()) < seeds) seedList.push_back(int32_t(draw()));
  const int32_t reaches[] = {40, 1 << 20, 1 << 26};
  std::vector<RandomChunk> chunks;
  for (int32_t seed : seedList) {
    for (int32_t reach : reaches) {
      std::uniform_int_distribution<int32_t> coordinate(-reach, reach);
      chunks.push_back({seed, Vec2i(coordinate(draw), coordinate(draw))});
    }
  }
  return chunks;
}

std::string Describe(const RandomChunk& chunk) {
  return "seed " + std::to_string(chunk.seed) + " chunk " + ToString(chunk.position);
}

// The first differing cell, if any, so that a failure names the rule to look at.
void ExpectSameBlocks(const BlockArray& expected, const BlockArray& actual, const std::string& what) {
  for (int x = 0; x < kChunkSize; ++x) {
    for (int y = 0; y < kChunkHeight; ++y) {
      for (int z = 0; z < kChunkSize; ++z) {
        const int n = BlockIndex(x, y, z);
        ASSERT_EQ(int(expected[n]), int(actual[n])) << what << " at " << Vec3i(x, y, z);
      }
    }
  }
}

class TerrainReferenceTest : public ::testing::Test {};

// Every column path this processor has gives the reference's bytes.
TEST_F(TerrainReferenceTest, RandomChunksMatchTheCellByCellRules) {
  auto expected = std::make_unique<BlockArray>();
  auto actual = std::make_unique<BlockArray>();
  int ores = 0;
  for (const RandomChunk& chunk : RandomChunks(24)) {
    const SeededNoise noise(chunk.seed);
    test::ReferenceTerrain(noise, chunk.position, *expected);
    for (NoisePath path : kNoisePaths) {
      if (!NoisePathAvailable(path)) continue;
      GenerateTerrain(chunk.position, *actual, noise, path);
      ExpectSameBlocks(*expected, *actual, Describe(chunk) + ", " + NoisePathName(path));
    }
    for (BlockId b : *expected) ores += b == BlockTypes::GOLD || b == BlockTypes::DIAMOND || b == BlockTypes::IRON;
  }
  // Rare ores occurred, so the rules that skip samples were exercised where they matter.
  EXPECT_GT(ores, 0);
}

// The gold rule is skipped above kGoldTop on the strength of the noise bound; the cut-off
// must be what the float sum gives when worked out at run time, height by height.
TEST_F(TerrainReferenceTest, GoldIsSampledUpToTheLastHeightWhereTheSmallestSampleCanGiveIt) {
  volatile float smallest = kSample3DMin;
  for (int32_t y = 0; y <= 63; ++y) {
    const float sum = smallest + terrain_detail::Depth(y);
    EXPECT_EQ(double(sum) < 0.04, y <= terrain_detail::kGoldTop) << "y " << y;
  }
}

}  // namespace
}  // namespace oak
