#include "render/chunk_light.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "render/chunk.h"
#include "render/chunk_fixture.h"
#include "render/reference_mesh.h"

namespace oak {
namespace {

using test::HandMadeWorld;
using B = BlockTypes;

class LightTest : public ::testing::Test {
 protected:
  void Flood() {
    world.UpdateHeights();
    for (int xi = 0; xi < 3; ++xi)
      for (int zi = 0; zi < 3; ++zi) chunks[xi][zi] = &world.At({xi - 1, zi - 1});
    grid.Gather(chunks);
    grid.ComputeLight(chunks);
  }
  HandMadeWorld world{1};
  ChunkNeighbourhood chunks{};
  LightWorkspace grid;
};

TEST_F(LightTest, OpenSkyIsFullyLitUpTo254AndTheTopCellOfInnerColumnsStaysDark) {
  world.Ground(60);
  Flood();
  for (int y : {61, 100, 254}) EXPECT_EQ(grid.Light(20, y, 30), 15) << y;
  EXPECT_EQ(grid.Light(20, 255, 30), 0);
  EXPECT_EQ(grid.Light(0, 255, 30), 15);  // border columns are lit whole
  EXPECT_EQ(grid.Light(20, 60, 30), 0);   // solid ground is not lit
}

// A shaft open to the sky down to y = 50, a tunnel from its foot along +x across the chunk
// border, and a dead-end chimney above the tunnel: sunlight falls down the shaft at 15, then
// loses one level per step sideways and upwards.
TEST_F(LightTest, SkyLightFallsOffOnePerStepSidewaysAndUpwardsAcrossBorders) {
  world.Ground(100);
  for (int y = 50; y <= 100; ++y) world.Set(20, y, 24, B::AIR);
  for (int gx = 21; gx <= 36; ++gx) world.Set(gx, 50, 24, B::AIR);
  world.Set(30, 51, 24, B::AIR);
  world.Set(30, 52, 24, B::AIR);
  Flood();
  EXPECT_EQ(grid.Light(20, 101, 24), 15);
  EXPECT_EQ(grid.Light(20, 50, 24), 15);
  for (int gx = 21; gx <= 36; ++gx) EXPECT_EQ(grid.Light(gx, 50, 24), std::max(0, 14 - (gx - 21))) << gx;
  EXPECT_EQ(grid.Light(30, 51, 24), 4);
  EXPECT_EQ(grid.Light(30, 52, 24), 3);
}

TEST_F(LightTest, GlowstoneInAClosedCaveFallsToZeroAfterFourteenSteps) {
  world.Ground(200);
  for (int gx = 3; gx <= 44; ++gx) world.Set(gx, 30, 24, B::AIR);
  world.Set(10, 30, 24, B::GLOWSTONE);
  Flood();
  EXPECT_EQ(grid.Light(10, 30, 24), 14);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(grid.Light(10 + k, 30, 24), std::max(0, 14 - k)) << k;
  EXPECT_EQ(grid.Light(9, 30, 24), 13);
  EXPECT_EQ(grid.Light(10, 31, 24), 0);  // solid rock around the cave stays dark
}

TEST_F(LightTest, GlowstoneInANeighbourLightsFacesOfTheChunk) {
  world.Ground(200);
  for (int gx = 10; gx <= 25; ++gx) world.Set(gx, 30, 24, B::AIR);
  world.Set(14, 30, 24, B::GLOWSTONE);  // in the left neighbour
  world.UpdateHeights();
  TextureMapper mapper;
  Chunk chunk;
  chunk.Build(world.manager, mapper);
  // The floor under the tunnel at chunk-local x = 0 (gx 16): 12 above it at gx 16, 13 at gx 15.
  bool found = false;
  for (size_t v = 0; v < chunk.mesh.vertexCount(); v += 4) {
    if (chunk.mesh.normals[v] == glm::vec3(0, 1, 0) && chunk.mesh.positions[v] == glm::vec3(0, 30, 8)) {
      found = true;
      EXPECT_EQ(chunk.mesh.colors[v].a, (13 + 12) / 4);  // cells gx 15 and 16 at gz 23 (rock) and 24
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(LightTest, FaceTowardsLeavesIsDarkerThanTowardsAir) {
  world.Ground(60);
  world.Set(21, 61, 21, B::STONE);
  world.Set(22, 61, 21, B::LEAVES_OAK);
  world.Set(26, 61, 26, B::STONE);
  world.UpdateHeights();
  TextureMapper mapper;
  Chunk chunk;
  chunk.Build(world.manager, mapper);
  int towardsLeaves = -1, towardsAir = -1;
  for (size_t v = 0; v < chunk.mesh.vertexCount(); v += 4) {
    if (chunk.mesh.normals[v] != glm::vec3(1, 0, 0) || chunk.mesh.positions[v].y != 61) continue;
    int sum = 0;
    for (size_t i = 0; i < 4; ++i) sum += chunk.mesh.colors[v + i].a;
    if (chunk.mesh.positions[v].x == 6 && chunk.mesh.positions[v].z == 5) towardsLeaves = sum;
    if (chunk.mesh.positions[v].x == 11 && chunk.mesh.positions[v].z == 10) towardsAir = sum;
  }
  ASSERT_GE(towardsLeaves, 0);
  ASSERT_GE(towardsAir, 0);
  EXPECT_LT(towardsLeaves, towardsAir);
}

TEST_F(LightTest, TopFaceAt254UnderOpenSkySamplesUnseededCells) {
  world.Set(20, 254, 20, B::STONE);
  world.Ground(10);
  world.UpdateHeights();
  TextureMapper mapper;
  Chunk chunk;
  chunk.Build(world.manager, mapper);
  for (size_t v = 0; v < chunk.mesh.vertexCount(); v += 4) {
    if (chunk.mesh.normals[v] == glm::vec3(0, 1, 0) && chunk.mesh.positions[v].y == 255) {
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(chunk.mesh.colors[v + i].a, 0);
    }
    // The ground's top faces are lit fully, and fully means 15.
    if (chunk.mesh.normals[v] == glm::vec3(0, 1, 0) && chunk.mesh.positions[v].y == 11 &&
        chunk.mesh.positions[v].x >= 8) {
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(chunk.mesh.colors[v + i].a, 15);
    }
  }
}

// Random terrain with overhangs, caves, leaves and glowstone over all nine chunks,
// compared byte for byte with the literal build.
TEST(ChunkReferenceTest, BuildMatchesTheLiteralAlgorithmOnRandomWorlds) {
  TextureMapper mapper;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    HandMadeWorld world(1);
    uint32_t state = seed * 2654435761u;
    const auto next = [&state](uint32_t n) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % n;
    };
    const BlockId palette[] = {B::STONE, B::DIRT, B::GRASS, B::LEAVES_OAK, B::LEAVES_OAK, B::LOG_OAK, B::GLOWSTONE};
    for (int gx = 0; gx < 48; ++gx)
      for (int gz = 0; gz < 48; ++gz) {
        const int height = 40 + int(next(30));
        for (int y = 0; y <= height; ++y) world.Set(gx, y, gz, next(10) == 0 ? B::AIR : B::STONE);
        for (int y = height + 1; y < 256; ++y)
          if (next(40) == 0) world.Set(gx, y, gz, palette[next(7)]);
        if (next(8) == 0) world.Set(gx, 255, gz, B::STONE);
      }
    world.UpdateHeights();
    Chunk chunk;
    chunk.Build(world.manager, mapper);
    const test::ReferenceMesh reference(world.manager, {0, 0}, mapper);
    ASSERT_EQ(chunk.mesh.vertexCount(), reference.mesh.vertexCount());
    EXPECT_EQ(chunk.mesh.positions, reference.mesh.positions);
    EXPECT_EQ(chunk.mesh.normals, reference.mesh.normals);
    EXPECT_EQ(chunk.mesh.uv0, reference.mesh.uv0);
    EXPECT_EQ(chunk.mesh.indices, reference.mesh.indices);
    ASSERT_EQ(chunk.mesh.colors.size(), reference.mesh.colors.size());
    EXPECT_EQ(0, std::memcmp(chunk.mesh.colors.data(), reference.mesh.colors.data(), 4 * chunk.mesh.colors.size()));
    int lit = 0;
    for (const Rgba8 c : chunk.mesh.colors) {
      EXPECT_LE(c.a, 15);
      lit += c.a > 0 && c.a < 15;
    }
    EXPECT_GT(lit, 0);  // the worlds do exercise partial light
  }
}

}  // namespace
}  // namespace oak
