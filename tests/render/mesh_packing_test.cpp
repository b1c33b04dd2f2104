// Packing while the faces are made must give exactly what packing the finished mesh gives,
// also where the packed form refuses the mesh and the general packing has to say why.
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "render/chunk.h"
#include "render/chunk_fixture.h"

namespace oak {
namespace {

using test::HandMadeWorld;
using B = BlockTypes;

// Terrain with caves, overhangs, leaves, glowstone and blocks on the world's bottom and
// top rows, over all nine chunks.
void RandomWorld(HandMadeWorld& world, uint32_t seed) {
  // Unsigned arithmetic wraps at 32 bits, so a seed gives the same world on every platform.
  uint32_t state = seed * 2654435761u;
  const auto next = [&state](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, so the lowest eight are dropped.
    return (state >> 8) % n;
  };
  const BlockId palette[] = {B::STONE, B::DIRT, B::GRASS, B::LEAVES_OAK, B::LOG_OAK, B::GLOWSTONE, B::PLANKS_OAK};
  for (int gx = 0; gx < 48; ++gx)
    for (int gz = 0; gz < 48; ++gz) {
      const int height = 40 + int(next(12));
      // One cell in 40 becomes a hole on average, and the top three rows take mixed blocks: at
      // height 45 those are y 43 to 45. Draws happen only on the branches taken, so reordering
      // them gives another world.
      for (int y = 0; y <= height; ++y)
        world.Set(gx, y, gz, next(40) == 0 ? B::AIR : (y + 3 > height ? palette[next(7)] : B::STONE));
      for (int y = height + 1; y < 256; ++y)
        if (next(200) == 0) world.Set(gx, y, gz, palette[next(7)]);
      if (next(5) == 0) world.Set(gx, 255, gz, B::STONE);
    }
}

// Takes coordinates local to the centre chunk and writes only the block; the test updates the
// heights after the case has run.
void SetInChunk(HandMadeWorld& world, int x, int y, int z, BlockId id) {
  (*world.At({0, 0}).blocks)[size_t(BlockIndex(x, y, z))] = id;
}

struct PackCase {
  const char* name;
  std::function<void(HandMadeWorld&, TextureMapper&)> make;
  bool packs;  // whether the packed form takes the mesh
};

// clang-format off
const PackCase kPackCases[] = {
    {"RandomWorldA", [](HandMadeWorld& w, TextureMapper&) { RandomWorld(w, 11); }, true},
    {"RandomWorldB", [](HandMadeWorld& w, TextureMapper&) { RandomWorld(w, 12); }, true},
    {"EmptyChunk", [](HandMadeWorld&, TextureMapper&) {}, true},
    {"UvBetweenAtlasCorners", [](HandMadeWorld& w, TextureMapper& m) {
       w.Ground(30);
       m.map.at(B::STONE).top.tr.x += 0.5f;
     }, false},
    {"MoreTintsThanThePaletteHolds", [](HandMadeWorld& w, TextureMapper& m) {
       // Taken by value, so writes to the map in the loop can't alter the look it starts from.
       const TextureMapper::TextureMap stone = m.map.at(B::STONE);
       for (int i = 0; i < 80; ++i) {
         const BlockId id = BlockId(20 + i);
         TextureMapper::TextureMap look = stone;
         // Red alone makes the 80 tints distinct, and 3 * 79 = 237 still fits a byte.
         look.defaultColor = Rgba8{uint8_t(i), uint8_t(3 * i), 7, 255};
         m.map.insert_or_assign(id, look);
         // Rows of 16 blocks at y 40, 42 and so on up to 48; the empty rows between them leave the
         // top faces open, so each tint reaches the mesh.
         SetInChunk(w, i % 16, 40 + 2 * (i / 16), 0, id);
       }
     }, false},
    {"BeyondSixteenBitIndices", [](HandMadeWorld& w, TextureMapper&) {
       for (int x = 0; x < 16; ++x)
         for (int y = 0; y < 256; ++y)
           for (int z = 0; z < 16; ++z)
             if ((x + y + z) % 2 == 0) SetInChunk(w, x, y, z, B::STONE);
     }, false},
};
// clang-format on

void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class MeshPackingTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(MeshPackingTest, PackedWhileBuiltEqualsPackedAfterwards) {
  HandMadeWorld world(1);
  TextureMapper mapper;
  GetParam().make(world, mapper);
  world.UpdateHeights();
  Chunk chunk;
  chunk.Build(world.manager, mapper, {.prepackForGpu = true});
  const gfx::PrepackedMesh& fused = chunk.mesh.packed;
  gfx::PrepackedMesh after;
  // Packs from the same finished mesh, so only the way of packing differs.
  gfx::Prepack(ViewOf(chunk.mesh), after);

  ASSERT_TRUE(fused.done);
  // Two optionals are equal when both are empty or hold the same value, so the reason for a
  // refusal must match too.
  EXPECT_EQ(fused.failure, after.failure);
  EXPECT_EQ(!fused.failure, GetParam().packs) << fused.failure.value_or("");
  // Checked before the early return, so tints and first uses must agree for refused meshes as
  // well.
  EXPECT_EQ(fused.tints.tints(), after.tints.tints());
  EXPECT_EQ(fused.firstUse, after.firstUse);
  if (after.failure) return;  // what was packed is unspecified then
  // Stops here on a mismatch, since the loop reads both arrays up to one size.
  ASSERT_EQ(fused.packed.vertices.size(), after.packed.vertices.size());
  for (size_t v = 0; v < after.packed.vertices.size(); ++v) {
    // ASSERT ends the test at the first differing vertex instead of printing a failure for each.
    ASSERT_EQ(fused.packed.vertices[v].word0, after.packed.vertices[v].word0) << v;
    ASSERT_EQ(fused.packed.vertices[v].word1, after.packed.vertices[v].word1) << v;
  }
  for (size_t d = 0; d < after.packed.groups.size(); ++d) {
    EXPECT_EQ(fused.packed.groups[d].firstQuad, after.packed.groups[d].firstQuad) << d;
    EXPECT_EQ(fused.packed.groups[d].quadCount, after.packed.groups[d].quadCount) << d;
    EXPECT_EQ(fused.packed.groups[d].minPlane, after.packed.groups[d].minPlane) << d;
    EXPECT_EQ(fused.packed.groups[d].maxPlane, after.packed.groups[d].maxPlane) << d;
  }
  EXPECT_EQ(fused.packed.sectionStart, after.packed.sectionStart);
  EXPECT_EQ(fused.packed.minY, after.packed.minY);
  EXPECT_EQ(fused.packed.maxY, after.packed.maxY);
}

// GoogleTest builds test names from these, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Meshes, MeshPackingTest, ::testing::ValuesIn(kPackCases),
                         [](const ::testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace oak
