#include "render/section_graph.h"

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "render/chunk.h"
#include "render/chunk_fixture.h"

namespace oak {
namespace {

using B = BlockTypes;
using gfx::ConnectAll;
using gfx::FacePairBit;

// Faces as bits: +x, -x, +y, -y, +z, -z.
constexpr uint8_t kPx = 1, kNx = 2, kPy = 4, kNy = 8, kPz = 16, kNz = 32;

// Section 1 (y 16..31) of an otherwise solid chunk, filled by `fill` in section-local cells.
struct SectionCase {
  std::string name;
  std::function<BlockId(int x, int y, int z)> fill;
  uint16_t expected;
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class SectionGraph : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionGraph, JoinsTheFacesOfEachOpenRegion) {
  BlockArray blocks;
  blocks.fill(B::STONE);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 16; ++y)
      for (int z = 0; z < 16; ++z) blocks[size_t(BlockIndex(x, 16 + y, z))] = GetParam().fill(x, y, z);
  const gfx::SectionConnections got = ConnectSections(blocks);
  EXPECT_EQ(got[1], GetParam().expected);
  // The solid sections around it join nothing, whatever lies beside them.
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[2], 0);
}

BlockId Air(int, int, int) { return B::AIR; }
BlockId Stone(int, int, int) { return B::STONE; }
BlockId Hollow(int x, int y, int z) {
  const auto inside = [](int c) { return c >= 4 && c <= 11; };
  return inside(x) && inside(y) && inside(z) ? B::AIR : B::STONE;
}
// A one-cell tunnel along x at (y, z) = (5, 5).
BlockId TunnelX(int, int y, int z) { return y == 5 && z == 5 ? B::AIR : B::STONE; }
BlockId LeafTunnelX(int, int y, int z) { return y == 5 && z == 5 ? B::LEAVES_OAK : B::STONE; }
// From the -x face along x to x = 7, then up to the top face.
BlockId Bend(int x, int y, int z) {
  const bool along = y == 5 && z == 5 && x <= 7;
  const bool up = x == 7 && z == 5 && y >= 5;
  return along || up ? B::AIR : B::STONE;
}
// Two tunnels that cross nowhere: one along x, one along z at another height.
BlockId TwoTunnels(int x, int y, int z) { return (y == 3 && z == 8) || (y == 12 && x == 2) ? B::AIR : B::STONE; }
// Open cells that touch only diagonally are not joined: light and sight need a face.
BlockId DiagonalOnly(int x, int y, int z) {
  return (y == 5 && z == 5 && x <= 7) || (y == 6 && z == 6 && x >= 8) ? B::AIR : B::STONE;
}
// A floor at y = 7 with air above and below: above joins the top and the sides, below
// the bottom and the sides, and nothing joins top and bottom.
BlockId Floor(int, int y, int) { return y == 7 ? B::STONE : B::AIR; }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SectionGraph, ::testing::Values(
    SectionCase{"AllAir", Air, gfx::kAllFacesConnected},
    SectionCase{"Solid", Stone, 0},
    SectionCase{"ClosedHollow", Hollow, 0},
    SectionCase{"TunnelThroughTwoFaces", TunnelX, FacePairBit(0, 1)},
    SectionCase{"LeavesAreSeeThrough", LeafTunnelX, FacePairBit(0, 1)},
    SectionCase{"BentTunnel", Bend, FacePairBit(1, 2)},
    SectionCase{"SeparateTunnels", TwoTunnels, uint16_t(FacePairBit(0, 1) | FacePairBit(4, 5))},
    SectionCase{"DiagonalCellsDoNotJoin", DiagonalOnly, 0},
    SectionCase{"FloorSplitsTopFromBottom", Floor,
                uint16_t(ConnectAll(kPx | kNx | kPy | kPz | kNz) | ConnectAll(kPx | kNx | kNy | kPz | kNz))}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(SectionGraphBuild, TheBuiltMeshCarriesTheSetsOfItsOwnBlocks) {
  test::HandMadeWorld world;
  world.Ground(40);
  // A cave in the neighbour to the right only: this chunk's sections must not see it.
  for (int gx = 32; gx < 48; ++gx) world.Set(gx, 20, 24, B::AIR);
  world.UpdateHeights();
  TextureMapper mapper;
  Chunk chunk;
  chunk.position = {0, 0};
  chunk.Build(world.manager, mapper);
  const gfx::SectionConnections& sections = chunk.mesh.sections;
  EXPECT_EQ(sections[0], 0);
  EXPECT_EQ(sections[1], 0);
  // y 32..47 is solid to 40 and open above: every face but the bottom.
  EXPECT_EQ(sections[2], ConnectAll(kPx | kNx | kPy | kPz | kNz));
  for (size_t s = 3; s < sections.size(); ++s) EXPECT_EQ(sections[s], gfx::kAllFacesConnected) << "section " << s;
}

}  // namespace
}  // namespace oak
