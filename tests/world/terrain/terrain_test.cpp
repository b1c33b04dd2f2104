#include "world/terrain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/noise/noise.h"

namespace oak {
namespace {

using B = BlockTypes;

struct ConstantNoise {
  float value;
  float Sample2D(int32_t, int32_t, float) const { return value; }
  float Sample3D(int32_t, int32_t, int32_t, float) const { return value; }
};

uint64_t Fnv1a(const BlockArray& blocks) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (BlockId b : blocks) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

std::unique_ptr<BlockArray> Generate(int32_t seed, Vec2i position) {
  auto blocks = std::make_unique<BlockArray>();
  GenerateTerrain(position, *blocks, SeededNoise(seed));
  return blocks;
}

class TerrainTest : public ::testing::Test {};

// Expected column from bottom to top for a constant noise value: runs of (block, first y).
struct ConstantCase {
  const char* name;
  float noise;
  std::vector<std::pair<BlockId, int>> runs;  // each run lasts up to the next run's first y
};

TEST_F(TerrainTest, ConstantNoiseGivesTheTextbookColumn) {
  const ConstantCase cases[] = {
      // N = 0: H = 72, B = 2; 0.5 is not below 0.5, so no cave; no ore threshold is met.
      {"half", 0.5f, {{B::BEDROCK, 0}, {B::STONE, 2}, {B::DIRT, 68}, {B::GRASS, 72}, {B::AIR, 73}}},
      // All zero: H = 64, B = 1, and every cell from 1 to 64 passes the cave test.
      {"zero", 0.0f, {{B::BEDROCK, 0}, {B::AIR, 1}}},
      // All one: H = 80, B = 4 (r exactly 1), caves never open, no ore (coal needs < 0.08).
      {"one", 1.0f, {{B::BEDROCK, 0}, {B::STONE, 4}, {B::DIRT, 76}, {B::GRASS, 80}, {B::AIR, 81}}},
  };
  for (const ConstantCase& c : cases) {
    BlockArray blocks;
    GenerateTerrain(Vec2i(3, -2), blocks, ConstantNoise{c.noise});
    for (int x = 0; x < kChunkSize; ++x) {
      for (int z = 0; z < kChunkSize; ++z) {
        for (size_t r = 0; r < c.runs.size(); ++r) {
          const int end = r + 1 < c.runs.size() ? c.runs[r + 1].second : kChunkHeight;
          for (int y = c.runs[r].second; y < end; ++y) {
            ASSERT_EQ(int(blocks[BlockIndex(x, y, z)]), int(c.runs[r].first)) << c.name << " at " << Vec3i(x, y, z);
          }
        }
      }
    }
  }
}

// Several seeds and positions, negative ones included, checked column by column against the
// layer rules: bedrock below B, air above H, grass exactly at H unless a cave opened it.
TEST_F(TerrainTest, GeneratedColumnsFollowTheLayerRules) {
  const std::pair<int32_t, Vec2i> chunks[] = {{0, {0, 0}},       {0, {-1, -1}},    {12345, {5, -9}},
                                              {12345, {-40, 3}}, {-7, {100, 100}}, {2024, {-3, 0}}};
  int gold = 0, coal = 0, iron = 0, caves = 0;
  for (const auto& [seed, position] : chunks) {
    const auto blocks = Generate(seed, position);
    const SeededNoise noise(seed);
    for (int x = 0; x < kChunkSize; ++x) {
      for (int z = 0; z < kChunkSize; ++z) {
        const ColumnHeights column = SampleColumn(SimplexNoise{noise}, position.x * 16 + x, position.y * 16 + z);
        ASSERT_GE(column.surface, 64);
        ASSERT_LE(column.surface, 80);
        int grass = 0;
        for (int y = 0; y < kChunkHeight; ++y) {
          const BlockId b = (*blocks)[BlockIndex(x, y, z)];
          const std::string where =
              "seed " + std::to_string(seed) + " chunk " + ToString(position) + " " + ToString(Vec3i(x, y, z));
          if (y == 0) {
            ASSERT_EQ(b, B::BEDROCK) << where;
          }
          if (y > 80) {
            ASSERT_EQ(b, B::AIR) << where;
          }
          ASSERT_EQ(y < column.bedrock, b == B::BEDROCK) << where;
          if (y > column.surface) {
            ASSERT_EQ(b, B::AIR) << where;
          }
          if (y == column.surface) {
            ASSERT_TRUE(b == B::GRASS || b == B::AIR) << where;
          }
          if (b == B::GOLD) {
            ASSERT_LE(y, 63) << where;
          }
          if (b == B::DIAMOND) {
            ASSERT_LE(y, 15) << where;
          }
          grass += b == B::GRASS;
          gold += b == B::GOLD, coal += b == B::COAL, iron += b == B::IRON;
          caves += b == B::AIR && y >= column.bedrock && y <= column.surface;
        }
        ASSERT_LE(grass, 1);
      }
    }
  }
  // The sample is large enough that every rule fired somewhere; otherwise the checks above
  // would pass on a generator that never produces ores or caves.
  EXPECT_GT(gold, 0);
  EXPECT_GT(coal, 0);
  EXPECT_GT(iron, 0);
  EXPECT_GT(caves, 0);
}

// Worlds are reproduced from their seed alone: the bytes of a chunk never change between
// runs, builds or optimisations. These hashes pin them.
TEST_F(TerrainTest, ChunkBytesArePinned) {
  struct Pin {
    int32_t seed;
    Vec2i position;
    uint64_t hash;
  };
  const Pin pins[] = {
      {0, {0, 0}, 0xd3a001787cdf0db9ull},
      {12345, {-3, 7}, 0xcafc0f0323983a24ull},
      {-2024, {61, -130}, 0x6f20921b444e9a4cull},
      {777, {-1, -1}, 0xd4afba8acfd88505ull},
  };
  for (const Pin& p : pins) {
    const auto first = Generate(p.seed, p.position);
    const auto second = Generate(p.seed, p.position);
    EXPECT_EQ(*first, *second) << "seed " << p.seed << " chunk " << p.position;
    EXPECT_EQ(Fnv1a(*first), p.hash) << "seed " << p.seed << " chunk " << p.position << " hash 0x" << std::hex
                                     << Fnv1a(*first);
  }
}

}  // namespace
}  // namespace oak
