/*
 * Tests both steps of adding structures to a chunk on hand-made block arrays: PlanStructures
 * chooses types and positions from the blocks, the world seed and the chunk position, and
 * WriteStructures puts the blocks of a plan into the array. The seed hash and the spot test are
 * checked with tables of worked cases. Rules that hang on chance are checked over hundreds of
 * chunks, or on a chunk that FindChunkWith searches out, with fixed seeds so that runs repeat.
 * Flat(70) supplies the ground with grass at y 70, so trees and wells start at 71.
 */
#include "world/structure_plan.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace oak {
namespace {

using Type = Structure::Type;
using Info = ChunkData::StructureInfo;

class StructurePlanTest : public ::testing::Test {
 protected:
  // Bedrock, stone, four dirt layers and grass on top of every column at height `surface`.
  static std::unique_ptr<BlockArray> Flat(int surface) {
    auto blocks = std::make_unique<BlockArray>();
    blocks->fill(BlockTypes::AIR);
    for (int x = 0; x < 16; ++x)
      for (int z = 0; z < 16; ++z) SetColumn(*blocks, x, z, surface, BlockTypes::GRASS);
    return blocks;
  }
  // Rewrites the whole column, including the air above, so it can lower a column as well as raise
  // it. Surface 70 gives bedrock at 0, stone from 1 to 65, dirt from 66 to 69, the given top at 70
  // and air from 71 up.
  static void SetColumn(BlockArray& blocks, int x, int z, int surface, BlockId top) {
    for (int y = 0; y < 256; ++y) {
      BlockId b = y == 0            ? BlockTypes::BEDROCK
                  : y < surface - 4 ? BlockTypes::STONE
                  : y < surface     ? BlockTypes::DIRT
                                    : BlockTypes::AIR;
      if (y == surface) b = top;
      blocks[BlockIndex(x, y, z)] = b;
    }
  }
  // The first chunk x (at z = 0) whose plan over flat grass holds the given type.
  static std::optional<Vec2i> FindChunkWith(Type type, int32_t seed, const BlockArray& blocks) {
    // Structures are drawn by chance, about 1 chunk in 50 for a cave entrance, so the range is
    // long. Callers must still check for nullopt.
    for (int x = 0; x < 20000; ++x) {
      for (const Info& s : PlanStructures(blocks, seed, {x, 0}))
        if (s.type == type) return Vec2i(x, 0);
    }
    return std::nullopt;
  }
};

// The hashed text is seed, chunk x and chunk z in decimal with nothing between them. Different
// chunks can therefore share a text and get the same generator seed, which the last check pins as
// expected. Generated worlds depend on these values, so another hash or a separator would move
// their structures.
TEST_F(StructurePlanTest, GeneratorSeedHashesTheDecimalText) {
  struct Case {
    int32_t seed;
    Vec2i chunk;
    int32_t hash;  // worked out by hand over the text
  } cases[] = {
      {12345, {-2, 7}, 991641597},  // "12345-27"
      {0, {-1, -1}, -213942578},    // "0-1-1"
      {0, {0, 0}, 104526542},       // "000"
      {-2147483647 - 1, {2147483647, 2147483647}, -1353966712},
  };
  for (const Case& c : cases) EXPECT_EQ(StructureGeneratorSeed(c.seed, c.chunk), c.hash) << c.seed << " " << c.chunk;
  // "12345" + "1" + "23" is the same text as "12345" + "12" + "3".
  EXPECT_EQ(StructureGeneratorSeed(12345, {1, 23}), StructureGeneratorSeed(12345, {12, 3}));
}

// Size n looks n cells to each side of the probe, both ends included, cut to 0 to 14. Probe (5, 5)
// with size 2 covers 3 to 7, so a taken cell at x 8 does not count; probe (7, 7) with size 3
// covers 4 to 10. Probe (14, 5) with size 2 would reach 16 but stops at 14, so row 15 goes unseen.
TEST_F(StructurePlanTest, SpotTestLooksAtTheClampedSquare) {
  struct Case {
    const char* label;
    Vec2i taken;
    Vec2i probe;
    int size;
    bool free;
  } cases[] = {
      {"same spot", {5, 5}, {5, 5}, 0, false},
      {"two away on both axes", {7, 7}, {5, 9}, 2, false},
      {"three away on one axis", {8, 5}, {5, 5}, 2, true},
      {"row 15 is never looked at", {15, 5}, {14, 5}, 2, true},
      {"column 15 is never looked at", {5, 15}, {5, 14}, 3, true},
      {"clamped at zero", {0, 0}, {1, 1}, 2, false},
      {"well square edge", {4, 10}, {7, 7}, 3, false},
      {"outside well square", {3, 7}, {7, 7}, 3, true},
  };
  for (const Case& c : cases) {
    SpotGrid grid{};
    // Cells are indexed as x * 16 + z; the y of these Vec2i values is the z of the column.
    grid[c.taken.x * 16 + c.taken.y] = true;
    EXPECT_EQ(IsSpotFree(grid, c.probe, c.size), c.free) << c.label;
  }
  // Size 20 around 7 asks for -13 to 27, so the clamp has to keep the search inside the grid.
  EXPECT_TRUE(IsSpotFree(SpotGrid{}, {7, 7}, 20));
}

TEST_F(StructurePlanTest, TreeSpotsKeepTheirDistanceAndStandOnGrass) {
  const auto blocks = Flat(70);
  int trees = 0;
  for (int x = 0; x < 600; ++x) {
    const std::vector<Info> plan = PlanStructures(*blocks, 777, {x, -x});
    // Planning twice must give an equal plan, since a chunk that was unloaded is planned anew.
    EXPECT_EQ(plan, PlanStructures(*blocks, 777, {x, -x}));
    for (size_t i = 0; i < plan.size(); ++i) {
      if (plan[i].type != Type::OAK_TREE) continue;
      ++trees;
      EXPECT_EQ(plan[i].position.y, 71);
      // Leaves reach two blocks from the trunk, so an x from 2 to 13 keeps them within 0 to 15.
      EXPECT_TRUE(plan[i].position.x >= 2 && plan[i].position.x <= 13);
      for (size_t j = 0; j < i; ++j) {
        if (plan[j].type != Type::OAK_TREE) continue;
        const Vec3i d = plan[i].position - plan[j].position;
        // More than two apart on one axis is enough, as in the spot test with size 2: offset (3,
        // 0) is allowed, (2, 2) is not.
        EXPECT_TRUE(std::abs(d.x) > 2 || std::abs(d.z) > 2) << plan[i].position << " near " << plan[j].position;
      }
    }
  }
  EXPECT_GT(trees, 600);  // about 1.4 a chunk on open grass
}

TEST_F(StructurePlanTest, NoGrassNoTrees) {
  auto blocks = Flat(70);
  for (int x = 0; x < 16; ++x)
    for (int z = 0; z < 16; ++z) SetColumn(*blocks, x, z, 70, BlockTypes::STONE);
  // Same seed and chunk positions as the first 300 of the test above, so only the ground differs.
  // Other structure types may still be planned.
  for (int x = 0; x < 300; ++x) {
    for (const Info& s : PlanStructures(*blocks, 777, {x, -x})) EXPECT_NE(s.type, Type::OAK_TREE);
  }
}

TEST_F(StructurePlanTest, PlanOrderIsCaveThenTreesThenWell) {
  const auto blocks = Flat(70);
  int caves = 0;
  for (int x = 0; x < 3000; ++x) {
    const std::vector<Info> plan = PlanStructures(*blocks, 5, {x, 1});
    for (size_t i = 0; i < plan.size(); ++i) {
      if (plan[i].type == Type::CAVE_ENTRANCE) {
        ++caves;
        EXPECT_EQ(i, 0u);
        // The cave's origin is the chunk corner at x 0 and z 0, with y six above the surface: 70 +
        // 6 = 76.
        EXPECT_EQ(plan[i].position, Vec3i(0, 76, 0));
      }
      if (plan[i].type == Type::WELL) {
        // A well closes the plan, so other tests can look for it with back() alone.
        EXPECT_EQ(i, plan.size() - 1);
      }
    }
  }
  EXPECT_GT(caves, 30);  // about 1 in 50
}

TEST_F(StructurePlanTest, WellOnlyOnAFlatGrassPatchLoggedOnce) {
  const auto flat = Flat(70);
  // The draw for this chunk gives a well on flat ground, so in the cases below only the altered
  // column can prevent it.
  const std::optional<Vec2i> chunk = FindChunkWith(Type::WELL, 9, *flat);
  ASSERT_TRUE(chunk);
  struct Case {
    const char* label;
    int x, z, surface;
    BlockId top;
    bool well;
  } cases[] = {
      {"flat", 7, 7, 70, BlockTypes::GRASS, true},
      {"one column a block higher", 5, 10, 71, BlockTypes::GRASS, true},
      {"one column a block lower", 10, 5, 69, BlockTypes::GRASS, true},
      {"one column two blocks higher", 10, 10, 72, BlockTypes::GRASS, false},
      {"dirt on top of one column", 5, 5, 70, BlockTypes::DIRT, false},
      {"leaves on top of one column", 8, 6, 71, BlockTypes::LEAVES_OAK, false},
      {"high column outside the patch", 4, 7, 76, BlockTypes::GRASS, true},
  };
  // The altered columns show the patch: x and z from 5 to 10, which is what a well at (7, 7)
  // covers with its offsets -2 to 3. Inside it, a height one off 70 passes and two off fails, and
  // the top must be grass: leaves at 71 fail although the height would do. Column (4, 7) is
  // outside and may be any height.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto blocks = Flat(70);
    SetColumn(*blocks, c.x, c.z, c.surface, c.top);
    LogCapture log;
    const std::vector<Info> plan = PlanStructures(*blocks, 9, *chunk);
    const bool hasWell = !plan.empty() && plan.back().type == Type::WELL;
    EXPECT_EQ(hasWell, c.well);
    EXPECT_EQ(log.Count("spawning well structure"), c.well ? 1 : 0);
    if (!hasWell) continue;
    // The well's height follows column (7, 7), 70 + 1 = 71; another column one block off does not
    // shift it.
    EXPECT_EQ(plan.back().position, Vec3i(7, c.x == 7 && c.z == 7 ? c.surface + 1 : 71, 7));
    for (const Info& s : plan) {
      if (s.type == Type::OAK_TREE) {
        // This is the spot test with size 3 around (7, 7), covering 4 to 10 on both axes.
        EXPECT_FALSE(s.position.x >= 4 && s.position.x <= 10 && s.position.z >= 4 && s.position.z <= 10) << s.position;
      }
    }
  }
}

TEST_F(StructurePlanTest, CaveEntranceCarvesWithinItsHeightBand) {
  for (int centre : {64, 72, 80}) {
    SCOPED_TRACE(centre);
    auto blocks = Flat(70);
    // Only column (8, 8) gets the new height; the rest stays at 70. The cave's origin follows it,
    // so centre 64 gives y 70.
    SetColumn(*blocks, 8, 8, centre, BlockTypes::GRASS);
    const std::optional<Vec2i> chunk = FindChunkWith(Type::CAVE_ENTRANCE, 31, *blocks);
    ASSERT_TRUE(chunk);
    std::vector<Info> plan = PlanStructures(*blocks, 31, *chunk);
    ASSERT_EQ(plan.front().type, Type::CAVE_ENTRANCE);
    EXPECT_EQ(plan.front().position, Vec3i(0, centre + 6, 0));
    // Only the cave is written, because tree or well blocks would be counted as carved cells.
    plan.erase(plan.begin() + 1, plan.end());
    const BlockArray before = *blocks;
    WriteStructures(*blocks, plan);
    int carved = 0, lowest = 255, highest = 0;
    for (int x = 0; x < 16; ++x)
      for (int y = 0; y < 256; ++y)
        for (int z = 0; z < 16; ++z) {
          const int i = BlockIndex(x, y, z);
          // Air carved into air cannot be seen here, so the bounds describe cells that were solid
          // before.
          if ((*blocks)[i] == before[i]) continue;
          EXPECT_EQ((*blocks)[i], BlockTypes::AIR);
          ++carved, lowest = std::min(lowest, y), highest = std::max(highest, y);
        }
    EXPECT_GT(carved, 0);
    // The cave's offsets go down to -48 from an origin at centre + 6, hence centre - 42: for
    // centre 64 that is 70 - 48 = 22.
    EXPECT_GE(lowest, centre - 42);
    EXPECT_LE(highest, centre + 5);
    EXPECT_LE(lowest, centre) << "the entrance breaks the surface";
  }
}

TEST_F(StructurePlanTest, TreesGoOnlyWhereTheDensityRuleAllows) {
  int32_t seed = 0;
  while (Structure::Generate(Type::OAK_TREE, seed).size() == 2) ++seed;  // not a stump
  const auto& tree = Structure::Generate(Type::OAK_TREE, seed);
  // The layer level with the topmost log. With four logs the trunk fills 71 to 74, so this is 71 +
  // 4 - 1 = 74.
  const int leafY =
      71 + int(std::count_if(tree.begin(), tree.end(), [](auto& c) { return c.b == BlockTypes::LOG_OAK; })) - 1;
  auto blocks = Flat(70);
  const Vec3i origin(5, 71, 5);
  // The cross under the top always has leaves at (+-1, 0) and (0, +-1): stone under one,
  // an old log under another, leaves under a third.
  (*blocks)[BlockIndex(6, leafY, 5)] = BlockTypes::STONE;
  (*blocks)[BlockIndex(4, leafY, 5)] = BlockTypes::LOG_OAK;
  (*blocks)[BlockIndex(5, leafY, 6)] = BlockTypes::LEAVES_OAK;
  // A tree fills air but leaves denser blocks alone: the grass, the stone and the old log stay.
  // The free cell at z 4 shows that the leaves are laid where nothing is in the way.
  WriteStructures(*blocks, {Info(origin, Type::OAK_TREE, seed)});
  EXPECT_EQ((*blocks)[BlockIndex(5, 70, 5)], BlockTypes::GRASS) << "dirt never replaces the grass";
  EXPECT_EQ((*blocks)[BlockIndex(5, 71, 5)], BlockTypes::LOG_OAK);
  EXPECT_EQ((*blocks)[BlockIndex(6, leafY, 5)], BlockTypes::STONE);
  EXPECT_EQ((*blocks)[BlockIndex(4, leafY, 5)], BlockTypes::LOG_OAK);
  EXPECT_EQ((*blocks)[BlockIndex(5, leafY, 6)], BlockTypes::LEAVES_OAK);
  EXPECT_EQ((*blocks)[BlockIndex(5, leafY, 4)], BlockTypes::LEAVES_OAK);

  // Over a cell a cave entrance carved, the tree's dirt does land.
  auto carved = Flat(70);
  (*carved)[BlockIndex(5, 70, 5)] = BlockTypes::AIR;
  WriteStructures(*carved, {Info(origin, Type::OAK_TREE, seed)});
  EXPECT_EQ((*carved)[BlockIndex(5, 70, 5)], BlockTypes::DIRT);
}

// A plan that reaches past the chunk (only a planner fault could make one) must fail
// before it writes anything, not write beyond the block array.
TEST_F(StructurePlanTest, AStructureReachingOutsideTheChunkFailsAndWritesNothing) {
  // A well spans offsets -2 to 3 in x and z and has its roof at height 3. So x 15 reaches 18, z 0
  // reaches -2 and y 254 reaches 257, each in one direction beyond the chunk.
  const struct {
    const char* name;
    Vec3i origin;
  } cases[] = {{"past +x", {15, 71, 7}}, {"past -z", {7, 71, 0}}, {"above the top", {7, 254, 7}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto blocks = Flat(70);
    const BlockArray before = *blocks;
    // The first structure fits; it must not be written either.
    EXPECT_THROW(WriteStructures(*blocks, {Info({7, 71, 7}, Type::WELL, 0), Info(c.origin, Type::WELL, 0)}),
                 std::out_of_range);
    // Both structures must be checked before the first block is written; checking each just before
    // writing it would leave the first well behind.
    EXPECT_EQ(*blocks, before);
  }
}

TEST_F(StructurePlanTest, WellsOverwriteEverything) {
  auto blocks = Flat(70);
  (*blocks)[BlockIndex(7, 71, 7)] = BlockTypes::LOG_OAK;
  // The cells read below are the well's offsets added to (7, 71, 7): the shaft ends at 71 - 15 =
  // 56, so 55 keeps its stone, and the roof is at 71 + 3 = 74.
  WriteStructures(*blocks, {Info({7, 71, 7}, Type::WELL, 0)});
  EXPECT_EQ((*blocks)[BlockIndex(7, 71, 7)], BlockTypes::AIR);
  EXPECT_EQ((*blocks)[BlockIndex(5, 70, 5)], BlockTypes::COBBLESTONE);
  EXPECT_EQ((*blocks)[BlockIndex(7, 56, 7)], BlockTypes::AIR);
  EXPECT_EQ((*blocks)[BlockIndex(7, 55, 7)], BlockTypes::STONE);
  EXPECT_EQ((*blocks)[BlockIndex(9, 74, 9)], BlockTypes::PLANKS_OAK);
}

}  // namespace
}  // namespace oak
