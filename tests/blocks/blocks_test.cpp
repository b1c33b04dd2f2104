/*
 * Checks the block tables against each other over the whole range of ids, and the texture mapper
 * against a table of expected cells and tints written out here. Some rows are checked while
 * compiling, the rest when the tests run. Each mapper test builds its own TextureMapper, so the
 * tests share nothing that changes.
 */
#include <gtest/gtest.h>

#include "blocks/block_types.h"
#include "blocks/texture_mapper.h"

namespace oak {
namespace {

using B = BlockTypes;

// What each row holds shows in behaviour (light floods, what structures overwrite, the dig
// sounds), tested where it is used; here, that the three tables agree on which ids exist.
// The tables are built at compile time, so the rows are checked there too.
static_assert(B::lightLevel.at(B::GLOWSTONE) == 14 && B::lightLevel.at(B::STONE) == 0);
static_assert(B::density.at(B::LEAVES_OAK) == 63 && B::density.at(B::AIR) == 0 && B::density.at(B::LOG_OAK) == 255);
// Air has a row of its own, with a silent sound, so looking it up does not throw.
static_assert(B::digSound.at(B::DIRT) == DigType::Gravel && B::digSound.at(B::AIR) == DigType::Silent);

TEST(BlockTypesTest, TheTablesAgreeOnTheSeventeenIds) {
  int known = 0;
  for (int id = 0; id < 256; ++id) {
    const BlockId b = BlockId(id);
    SCOPED_TRACE(id);
    EXPECT_EQ(B::lightLevel.contains(b), B::IsKnown(b));
    EXPECT_EQ(B::density.contains(b), B::IsKnown(b));
    EXPECT_EQ(B::digSound.contains(b), B::IsKnown(b));
    // Adds 1 for a known id and 0 otherwise.
    known += B::IsKnown(b);
  }
  EXPECT_EQ(known, 17);
}

// Asking for a missing row throws instead of giving a default, so callers must check IsKnown first
// where an id may be unknown.
TEST(BlockTypesTest, BytesOutsideTheCatalogueHaveNoRow) {
  for (int id : {15, 100, 127, 129, 254}) {
    EXPECT_FALSE(B::IsKnown(BlockId(id)));
    EXPECT_THROW(B::lightLevel.at(BlockId(id)), std::out_of_range) << id;
    EXPECT_THROW(B::digSound.at(BlockId(id)), std::out_of_range) << id;
  }
}

struct LookRow {
  BlockId id;
  glm::vec2 side, top, bottom;
  Rgba8 color;
};
constexpr Rgba8 kWhite{255, 255, 255, 255};
// One row for each known block except air. Only the leaves carry a tint other than white.
const LookRow kLooks[] = {
    {B::BEDROCK, {2, 0}, {2, 0}, {2, 0}, kWhite},     {B::GRASS, {0, 1}, {0, 0}, {0, 2}, kWhite},
    {B::DIRT, {0, 2}, {0, 2}, {0, 2}, kWhite},        {B::STONE, {1, 0}, {1, 0}, {1, 0}, kWhite},
    {B::COBBLESTONE, {2, 4}, {2, 4}, {2, 4}, kWhite}, {B::COAL, {1, 1}, {1, 1}, {1, 1}, kWhite},
    {B::IRON, {1, 2}, {1, 2}, {1, 2}, kWhite},        {B::GOLD, {1, 3}, {1, 3}, {1, 3}, kWhite},
    {B::DIAMOND, {1, 4}, {1, 4}, {1, 4}, kWhite},     {B::LOG_OAK, {3, 3}, {3, 2}, {3, 2}, kWhite},
    {B::PLANKS_OAK, {3, 1}, {3, 1}, {3, 1}, kWhite},  {B::GLOWSTONE, {3, 0}, {3, 0}, {3, 0}, kWhite},
    {B::DIORITE, {2, 1}, {2, 1}, {2, 1}, kWhite},     {B::GRANITE, {2, 2}, {2, 2}, {2, 2}, kWhite},
    {B::ANDESITE, {2, 3}, {2, 3}, {2, 3}, kWhite},    {B::LEAVES_OAK, {3, 4}, {3, 4}, {3, 4}, {168, 255, 68, 255}},
};

TEST(TextureMapperTest, EveryBlockButAirHasItsCellsAndTint) {
  const TextureMapper mapper;
  // The 17 known ids less air. As the table above also has 16 distinct rows and each is looked up,
  // the map can hold no others.
  EXPECT_EQ(mapper.map.size(), 16u);
  EXPECT_FALSE(mapper.map.contains(B::AIR));
  for (const LookRow& row : kLooks) {
    SCOPED_TRACE(int(row.id));
    const auto& look = mapper.map.at(row.id);
    for (const auto* face : {&look.front, &look.back, &look.left, &look.right}) EXPECT_EQ(face->tl, row.side);
    EXPECT_EQ(look.top.tl, row.top);
    EXPECT_EQ(look.bottom.tl, row.bottom);
    EXPECT_EQ(look.defaultColor, row.color);
  }
}

// A face covers one cell, with y growing downwards: from (3, 4) to (4, 5). With 8 cells to a side,
// its lower left corner lies at 3/8 = 0.375 across and, counted from the bottom, at 1 - 5/8 =
// 0.375.
TEST(TextureMapperTest, FaceCornersAndTheHotbarRegionOfTheLeavesCell) {
  const TextureMapper mapper;
  const auto& face = mapper.map.at(B::LEAVES_OAK).front;
  EXPECT_EQ(face.tl, glm::vec2(3, 4));
  EXPECT_EQ(face.tr, glm::vec2(4, 4));
  EXPECT_EQ(face.bl, glm::vec2(3, 5));
  EXPECT_EQ(face.br, glm::vec2(4, 5));
  EXPECT_FLOAT_EQ(face.bl.x / 8.0f, 0.375f);
  EXPECT_FLOAT_EQ(1.0f - face.bl.y / 8.0f, 0.375f);
  // Faces are separate objects, not shared between rows.
  EXPECT_NE(&mapper.map.at(B::STONE).top, &mapper.map.at(B::STONE).bottom);
}

}  // namespace
}  // namespace oak
