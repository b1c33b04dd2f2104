#include <gtest/gtest.h>

#include "blocks/block_types.h"
#include "blocks/texture_mapper.h"

namespace oak {
namespace {

using B = BlockTypes;

struct CatalogueRow {
  BlockId id;
  uint8_t light, density;
  DigType sound;
};
constexpr CatalogueRow kCatalogue[] = {
    {B::BEDROCK, 0, 255, DigType::Stone},    {B::GRASS, 0, 255, DigType::Grass},      {B::DIRT, 0, 255, DigType::Gravel},
    {B::STONE, 0, 255, DigType::Stone},      {B::COBBLESTONE, 0, 255, DigType::Stone}, {B::COAL, 0, 255, DigType::Stone},
    {B::IRON, 0, 255, DigType::Stone},       {B::GOLD, 0, 255, DigType::Stone},       {B::DIAMOND, 0, 255, DigType::Stone},
    {B::LOG_OAK, 0, 255, DigType::Wood},     {B::PLANKS_OAK, 0, 255, DigType::Wood},  {B::GLOWSTONE, 14, 255, DigType::Stone},
    {B::DIORITE, 0, 255, DigType::Stone},    {B::GRANITE, 0, 255, DigType::Stone},    {B::ANDESITE, 0, 255, DigType::Stone},
    {B::LEAVES_OAK, 0, 63, DigType::Grass},  {B::AIR, 0, 0, DigType::Silent},
};

void ExpectCatalogue() {
  EXPECT_EQ(B::lightLevel.size(), 17u);
  EXPECT_EQ(B::density.size(), 17u);
  EXPECT_EQ(B::digSound.size(), 17u);
  for (const CatalogueRow& row : kCatalogue) {
    SCOPED_TRACE(int(row.id));
    EXPECT_EQ(B::lightLevel.at(row.id), row.light);
    EXPECT_EQ(B::density.at(row.id), row.density);
    EXPECT_EQ(B::digSound.at(row.id), row.sound);
  }
}

TEST(BlockTypesTest, TablesHoldExactlyTheSeventeenRowsAndASecondInitializeGivesTheSame) {
  B::Initialize();
  ExpectCatalogue();
  B::Initialize();
  ExpectCatalogue();
}

TEST(BlockTypesTest, BytesOutsideTheCatalogueHaveNoRow) {
  B::Initialize();
  for (int id : {15, 100, 127, 129, 254}) {
    EXPECT_FALSE(B::IsKnown(BlockId(id)));
    EXPECT_THROW(B::lightLevel.at(BlockId(id)), std::out_of_range) << id;
    EXPECT_THROW(B::digSound.at(BlockId(id)), std::out_of_range) << id;
  }
}

// A structure block b goes over e when e >= density[b].
TEST(BlockTypesTest, DensityDecidesWhatATreeMayOverwrite) {
  B::Initialize();
  struct Case {
    BlockId incoming, existing;
    bool written;
  } cases[] = {
      {B::LEAVES_OAK, B::GRASS, false}, {B::LEAVES_OAK, B::LEAVES_OAK, true}, {B::LEAVES_OAK, B::AIR, true},
      {B::LOG_OAK, B::LEAVES_OAK, false}, {B::LOG_OAK, B::AIR, true},          {B::AIR, B::BEDROCK, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.existing >= B::density.at(c.incoming), c.written) << int(c.incoming) << " over " << int(c.existing);
}

struct LookRow {
  BlockId id;
  glm::vec2 side, top, bottom;
  Rgba8 color;
};
constexpr Rgba8 kWhite{255, 255, 255, 255};
const LookRow kLooks[] = {
    {B::BEDROCK, {2, 0}, {2, 0}, {2, 0}, kWhite},    {B::GRASS, {0, 1}, {0, 0}, {0, 2}, kWhite},
    {B::DIRT, {0, 2}, {0, 2}, {0, 2}, kWhite},       {B::STONE, {1, 0}, {1, 0}, {1, 0}, kWhite},
    {B::COBBLESTONE, {2, 4}, {2, 4}, {2, 4}, kWhite}, {B::COAL, {1, 1}, {1, 1}, {1, 1}, kWhite},
    {B::IRON, {1, 2}, {1, 2}, {1, 2}, kWhite},       {B::GOLD, {1, 3}, {1, 3}, {1, 3}, kWhite},
    {B::DIAMOND, {1, 4}, {1, 4}, {1, 4}, kWhite},    {B::LOG_OAK, {3, 3}, {3, 2}, {3, 2}, kWhite},
    {B::PLANKS_OAK, {3, 1}, {3, 1}, {3, 1}, kWhite}, {B::GLOWSTONE, {3, 0}, {3, 0}, {3, 0}, kWhite},
    {B::DIORITE, {2, 1}, {2, 1}, {2, 1}, kWhite},    {B::GRANITE, {2, 2}, {2, 2}, {2, 2}, kWhite},
    {B::ANDESITE, {2, 3}, {2, 3}, {2, 3}, kWhite},   {B::LEAVES_OAK, {3, 4}, {3, 4}, {3, 4}, {168, 255, 68, 255}},
};

TEST(TextureMapperTest, EveryBlockButAirHasItsCellsAndTint) {
  const TextureMapper mapper;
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
