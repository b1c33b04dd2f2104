/*
 * Tests the change lists that Structure::Generate returns, before they are written to a chunk. A
 * list holds offsets from the structure's origin with the block to put there. The well comes from
 * a template shared between calls, while trees and cave entrances are made from a seed and must
 * come out equal for an equal seed. CheckTree and Apply turn a list into something that can be
 * checked: the one tests a tree's shape change by change, the other keeps the block each cell ends
 * up with.
 */
#include "world/structure.h"

#include <algorithm>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/core/random.h"

namespace oak {
namespace {

using Type = Structure::Type;
using Change = Structure::Change;

class StructureTest : public ::testing::Test {};

int CountOf(const std::vector<Change>& changes, BlockId b) {
  return int(std::count_if(changes.begin(), changes.end(), [b](const Change& c) { return c.b == b; }));
}

TEST_F(StructureTest, OnlyTheWellHasAFixedTemplate) {
  const auto& templates = Structure::Templates();
  EXPECT_EQ(templates.size(), 3u);
  EXPECT_TRUE(templates.at(Type::OAK_TREE).empty());
  EXPECT_TRUE(templates.at(Type::CAVE_ENTRANCE).empty());
  EXPECT_EQ(templates.at(Type::WELL).size(), 140u);
  EXPECT_EQ(&Structure::Templates(), &templates) << "built once";
}

TEST_F(StructureTest, GenerateOfAValueThatNamesNoTypeIsAMissingKey) {
  // The casts make values outside the three types. They must fail like an at() lookup, not give an
  // empty list.
  EXPECT_THROW(Structure::Generate(Type(3), 1), std::out_of_range);
  EXPECT_THROW(Structure::Generate(Type(-1), 1), std::out_of_range);
}

TEST_F(StructureTest, OnlyTreesRespectDensity) {
  EXPECT_FALSE(Structure::OverwritesEverything(Type::OAK_TREE));
  EXPECT_TRUE(Structure::OverwritesEverything(Type::WELL));
  EXPECT_TRUE(Structure::OverwritesEverything(Type::CAVE_ENTRANCE));
}

// Applies a change list in order to a small map, as the overwriting writer does.
std::map<std::tuple<int, int, int>, BlockId> Apply(const std::vector<Change>& changes) {
  std::map<std::tuple<int, int, int>, BlockId> cells;
  for (const Change& c : changes) cells[{c.x, c.y, c.z}] = c.b;
  return cells;
}

TEST_F(StructureTest, WellIsARimSlabPostsRoofAndShaft) {
  const std::vector<Change>& well = Structure::Generate(Type::WELL, 123);
  // The same object, not an equal copy: the seed 123 has no influence on a well.
  EXPECT_EQ(&well, &Structure::Templates().at(Type::WELL));
  EXPECT_EQ(CountOf(well, BlockTypes::COBBLESTONE), 52);
  EXPECT_EQ(CountOf(well, BlockTypes::PLANKS_OAK), 24);
  // The shaft has 4 columns of 16 cells, y 0 down to -15, which is 64. With 52 and 24 that makes
  // the template's 140 changes.
  EXPECT_EQ(CountOf(well, BlockTypes::AIR), 64);
  EXPECT_EQ(well.front(), (Change{-2, -1, -2, BlockTypes::COBBLESTONE}));
  EXPECT_EQ(well.back(), (Change{1, -15, 1, BlockTypes::AIR}));

  // The final blocks are read from the map because a later change to a cell replaces an earlier
  // one. The air of the shaft ends the list, so it would win over cobblestone laid in the same
  // cells.
  const auto cells = Apply(well);
  const auto at = [&](int x, int y, int z) { return cells.at({x, y, z}); };
  for (int y : {0, -1, -15})
    for (auto [x, z] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(at(x, y, z), BlockTypes::AIR);
  EXPECT_EQ(at(-1, 0, -1), BlockTypes::COBBLESTONE);
  EXPECT_EQ(at(3, -1, 3), BlockTypes::COBBLESTONE);
  EXPECT_EQ(at(2, 2, 2), BlockTypes::PLANKS_OAK);
  EXPECT_EQ(at(0, 3, 0), BlockTypes::PLANKS_OAK);
  EXPECT_EQ(cells.count({0, 1, 0}), 0u);  // open between rim and roof
  EXPECT_EQ(cells.count({0, -16, 0}), 0u);
}

struct TreeShape {
  int logs = 0;
  bool stump = false;
};

// Uses EXPECT throughout, since ASSERT cannot be used in a function that returns a value.
TreeShape CheckTree(const std::vector<Change>& tree) {
  TreeShape shape;
  EXPECT_EQ(tree.front(), (Change{0, -1, 0, BlockTypes::DIRT}));
  shape.logs = CountOf(tree, BlockTypes::LOG_OAK);
  // A stump is just the dirt and one log. It has no leaves, so it leaves before the crown checks.
  shape.stump = tree.size() == 2;
  if (shape.stump) {
    EXPECT_EQ(tree[1], (Change{0, 0, 0, BlockTypes::LOG_OAK}));
    return shape;
  }
  // The trunk fills 0 to logs - 1, so top is the first cell above it. Four logs give a trunk from
  // 0 to 3 and leaves from 1 to 4.
  const int top = shape.logs;
  for (size_t i = 1; i < tree.size(); ++i) {
    const Change& c = tree[i];
    if (c.b == BlockTypes::LOG_OAK) {
      // The dirt has index 0, so the log at index i must be at height i - 1: the trunk is listed
      // from the bottom up.
      EXPECT_EQ(c, (Change{0, int(i) - 1, 0, BlockTypes::LOG_OAK}));
      continue;
    }
    EXPECT_EQ(c.b, BlockTypes::LEAVES_OAK);
    EXPECT_TRUE(c.x != 0 || c.z != 0 || c.y == top) << "leaves inside the trunk";
    EXPECT_LE(std::max(std::abs(c.x), std::abs(c.z)), 2);
    EXPECT_GE(c.y, top - 3);
    EXPECT_LE(c.y, top);
    if (c.y >= top - 1) {
      // The crown narrows upwards: the top layer is a plus, and the layer below may also hold the
      // diagonal cells such as (1, 1), but not (2, 1).
      EXPECT_LE(std::abs(c.x) + std::abs(c.z), c.y == top ? 1 : 2);
    }
  }
  // Plus-shaped top (5), cross of 3 layers (12), 2 full rings (32), random corners (0 to 12).
  EXPECT_GE(tree.size(), 1 + size_t(top) + 5 + 12 + 32);
  // With four logs the size lies between 1 + 4 + 49 = 54 and 66.
  EXPECT_LE(tree.size(), 1 + size_t(top) + 5 + 12 + 32 + 12);
  return shape;
}

TEST_F(StructureTest, OakTreesAreStumpsOrTrunksOfFourToSixOrTen) {
  std::set<int> heights;
  int stumps = 0;
  for (int32_t seed = 0; seed < 3000; ++seed) {
    SCOPED_TRACE(seed);
    // Copied, not bound to a reference, so the second call is compared with a list it cannot
    // touch.
    const std::vector<Change> tree = Structure::Generate(Type::OAK_TREE, seed);
    EXPECT_EQ(tree, Structure::Generate(Type::OAK_TREE, seed));
    const TreeShape shape = CheckTree(tree);
    if (shape.stump) ++stumps;
    else heights.insert(shape.logs);
  }
  EXPECT_EQ(heights, (std::set<int>{4, 5, 6, 10}));
  EXPECT_GT(stumps, 10);  // about 1 in 100
  EXPECT_LT(stumps, 60);
}

TEST_F(StructureTest, CaveEntranceCarvesInsideItsGridInEmissionOrder) {
  // Zero, negative and the two extreme seeds are included, as the generator seed can be any 32-bit
  // value.
  for (int32_t seed : {0, 1, -7, 42, 2147483647, -2147483647 - 1}) {
    SCOPED_TRACE(seed);
    const std::vector<Change> cave = Structure::Generate(Type::CAVE_ENTRANCE, seed);
    ASSERT_FALSE(cave.empty());
    EXPECT_EQ(cave, Structure::Generate(Type::CAVE_ENTRANCE, seed));
    for (size_t i = 0; i < cave.size(); ++i) {
      const Change& c = cave[i];
      EXPECT_EQ(c.b, BlockTypes::AIR);
      EXPECT_TRUE(c.x >= 0 && c.x <= 15 && c.z >= 0 && c.z <= 15);
      // The first point sits at grid y 44 with radius 2, so nothing above grid row 46.
      EXPECT_TRUE(c.y >= -48 && c.y <= -2) << c.y;
      if (i > 0) {
        const Change& p = cave[i - 1];
        // Strictly rising order also proves that no cell is listed twice.
        EXPECT_LT(std::tie(p.z, p.y, p.x), std::tie(c.z, c.y, c.x)) << "z, y, x order without repeats";
      }
    }
  }
}

TEST_F(StructureTest, CaveEntranceGoesThroughEveryPoint) {
  for (int32_t seed : {3, 99, 123456}) {
    SCOPED_TRACE(seed);
    // The points are the first draws of the structure's generator.
    Random random(seed);
    // Replays the generator's draws, so their order matters: first the count, then x and z for
    // each point. A draw added before or between them would move the points and break this test.
    const int count = random.Next(5, 11);
    const auto cells = Apply(Structure::Generate(Type::CAVE_ENTRANCE, seed));
    for (int i = 0; i < count; ++i) {
      const int x = random.Next(2, 13);
      const int z = random.Next(2, 13);
      // Points go down four rows at a time from grid row 44: point 0 is at offset -4, point 1 at
      // -8. A carved cell there shows that the tunnel reaches the point itself.
      EXPECT_EQ(cells.count({x, 44 - 4 * i - 48, z}), 1u) << "point " << i;
    }
  }
}

}  // namespace
}  // namespace oak
