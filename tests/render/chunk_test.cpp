/*
 * Builds chunks from hand-set blocks and checks the resulting mesh: face corners, texture
 * coordinates, index order, visibility across chunk borders, buffer reuse and what remains after a
 * failure. Tests edit the world first and then call the fixture's Build, which refreshes the
 * heights and returns the chunk's mesh. Faces regroups the flat vertex buffers into quads of four,
 * so that tests can look at whole faces. World edits use grid coordinates in which chunk {0, 0}
 * starts at 16, while mesh corners are local to the chunk.
 */
#include "render/chunk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "render/chunk_fixture.h"

namespace oak {
namespace {

using test::HandMadeWorld;
using B = BlockTypes;

struct BuiltFace {
  glm::vec3 normal;
  std::array<glm::vec3, 4> corners;
  std::array<glm::vec2, 4> uvs;
  std::array<uint8_t, 4> light;
};

std::vector<BuiltFace> Faces(const ChunkMesh& mesh) {
  std::vector<BuiltFace> faces;
  // Adding 3 on the left keeps an empty mesh from wrapping the unsigned size below zero, and
  // leaves out an incomplete last quad.
  for (size_t v = 0; v + 3 < mesh.positions.size(); v += 4) {
    BuiltFace f{mesh.normals[v], {}, {}, {}};
    for (size_t i = 0; i < 4; ++i) {
      f.corners[i] = mesh.positions[v + i];
      f.uvs[i] = mesh.uv0[v + i];
      // Light travels in the alpha channel; red, green and blue carry the tint.
      f.light[i] = mesh.colors[v + i].a;
    }
    faces.push_back(f);
  }
  return faces;
}

int CountNormal(const ChunkMesh& mesh, glm::vec3 normal) {
  int n = 0;
  for (const auto& f : Faces(mesh)) n += f.normal == normal;
  return n;
}

class ChunkBuildTest : public ::testing::Test {
 protected:
  // The result refers to chunk.mesh, so the next Build or Unload changes what the caller sees.
  const ChunkMesh& Build(Vec2i position = {0, 0}) {
    world.UpdateHeights();
    chunk.position = position;
    chunk.Build(world.manager, mapper);
    return chunk.mesh;
  }
  HandMadeWorld world{2};
  TextureMapper mapper;
  Chunk chunk;
};

TEST_F(ChunkBuildTest, AllAirGivesAnEmptyMeshButIsPlacedAndActive) {
  chunk.position = {1, -1};
  const uint64_t before = chunk.meshVersion;
  Build({1, -1});
  EXPECT_TRUE(chunk.mesh.empty());
  EXPECT_TRUE(chunk.mesh.indices.empty());
  EXPECT_TRUE(chunk.active);
  EXPECT_EQ(chunk.worldPosition, glm::vec3(16, 0, -16));
  EXPECT_NE(chunk.meshVersion, before);
}

TEST_F(ChunkBuildTest, LoneBlockGivesSixFacesWithTheTableCornersAndUvs) {
  world.Set(16 + 5, 100, 16 + 7, B::GRASS);
  const ChunkMesh& mesh = Build();
  ASSERT_EQ(mesh.vertexCount(), 24u);
  ASSERT_EQ(mesh.indices.size(), 36u);
  EXPECT_TRUE(mesh.fitsInt16Indices);
  using V = glm::vec3;
  const float x = 5, y = 100, z = 7;
  struct Expected {
    V normal;
    std::array<V, 4> corners;
    // Top-left corner in uv units, where one block texture is 1 wide and v grows downwards.
    glm::vec2 cell;
  } expected[] = {
      {{1, 0, 0}, {V(x + 1, y, z), V(x + 1, y + 1, z), V(x + 1, y + 1, z + 1), V(x + 1, y, z + 1)}, {0, 1}},
      {{-1, 0, 0}, {V(x, y, z + 1), V(x, y + 1, z + 1), V(x, y + 1, z), V(x, y, z)}, {0, 1}},
      {{0, 1, 0}, {V(x, y + 1, z), V(x, y + 1, z + 1), V(x + 1, y + 1, z + 1), V(x + 1, y + 1, z)}, {0, 0}},
      {{0, -1, 0}, {V(x, y, z + 1), V(x, y, z), V(x + 1, y, z), V(x + 1, y, z + 1)}, {0, 2}},
      {{0, 0, 1}, {V(x + 1, y, z + 1), V(x + 1, y + 1, z + 1), V(x, y + 1, z + 1), V(x, y, z + 1)}, {0, 1}},
      {{0, 0, -1}, {V(x, y, z), V(x, y + 1, z), V(x + 1, y + 1, z), V(x + 1, y, z)}, {0, 1}},
  };
  const auto faces = Faces(mesh);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(faces[i].normal, expected[i].normal);
    EXPECT_EQ(faces[i].corners, expected[i].corners);
    const glm::vec2 tl = expected[i].cell;
    EXPECT_EQ(faces[i].uvs,
              (std::array<glm::vec2, 4>{tl + glm::vec2(0, 1), tl, tl + glm::vec2(1, 0), tl + glm::vec2(1, 1)}));
    // Outward: (b - a) x (c - a) points along the normal.
    const V cross = glm::cross(faces[i].corners[1] - faces[i].corners[0], faces[i].corners[2] - faces[i].corners[0]);
    // For the +x face the two edges are (0, 1, 0) and (0, 1, 1), whose cross product is (1, 0, 0).
    EXPECT_GT(glm::dot(cross, faces[i].normal), 0.0f);
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t n = uint32_t(4 * i);
      // Both triangles share the diagonal from corner 0 to corner 2; face 1 uses 4, 5, 6, 6, 7, 4.
      EXPECT_EQ(mesh.indices[6 * i + k], (std::array<uint32_t, 6>{n, n + 1, n + 2, n + 2, n + 3, n})[k]);
    }
  }
  for (const Rgba8 c : mesh.colors) EXPECT_EQ((std::array<int, 3>{c.r, c.g, c.b}), (std::array<int, 3>{255, 255, 255}));
}

// A block at the bottom or top of the world, boxed in by stone on its four sides and on its
// open side away from the world edge, shows only the face towards the edge.
TEST_F(ChunkBuildTest, WorldEdgesAlwaysGetAFace) {
  struct Case {
    int y, other;
    glm::vec3 normal;
  } cases[] = {{0, 1, {0, -1, 0}}, {255, 254, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    HandMadeWorld fresh(1);
    // Swapping in untouched chunks removes the previous case's blocks, which are destroyed with
    // fresh at the end of the pass.
    world.manager.data.swap(fresh.manager.data);
    for (const auto& [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) world.Set(20 + dx, c.y, 20 + dz, B::STONE);
    world.Set(20, c.other, 20, B::STONE);
    world.Set(20, c.y, 20, B::DIRT);
    const auto faces = Faces(Build());
    int count = 0;
    for (const auto& f : faces) {
      // Grid 20 is local 4, so the dirt's corners lie at 4 or 5. Faces of the stones beside it can
      // start there too, and the top-left uv singles out the dirt.
      if (f.corners[0].x >= 4 && f.corners[0].x <= 5 && f.corners[0].z >= 4 && f.corners[0].z <= 5 &&
          f.uvs[1] == glm::vec2(0, 2)) {
        EXPECT_EQ(f.normal, c.normal);
        ++count;
      }
    }
    EXPECT_EQ(count, 1);
  }
}

// Pairs of blocks facing each other across the +x border (chunk x = 15 and the right
// neighbour's x = 0) and across the +z border.
TEST_F(ChunkBuildTest, FacesBetweenNeighboursAcrossChunkBorders) {
  struct Case {
    const char* name;
    BlockId mine, theirs;
    // Whether the face of mine towards theirs is drawn. In these cases it depends on theirs alone:
    // leaves keep it visible, a solid block hides it.
    bool drawn;
  } cases[] = {
      {"leaves/leaves", B::LEAVES_OAK, B::LEAVES_OAK, true},
      {"solid/leaves", B::STONE, B::LEAVES_OAK, true},
      {"solid/solid", B::STONE, B::COBBLESTONE, false},
      {"leaves/solid", B::LEAVES_OAK, B::STONE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandMadeWorld fresh(1);
    world.manager.data.swap(fresh.manager.data);
    world.Set(31, 50, 20, c.mine);
    world.Set(32, 50, 20, c.theirs);
    world.Set(20, 60, 31, c.mine);
    world.Set(20, 60, 32, c.theirs);
    const ChunkMesh& mesh = Build();
    // Two blocks of this chunk count here. The one from the z pair shows its +x side to air in
    // each case, giving the 1; the border face adds another when drawn.
    EXPECT_EQ(CountNormal(mesh, {1, 0, 0}), 1 + int(c.drawn));  // the +x block's own right face is the z pair's
    EXPECT_EQ(CountNormal(mesh, {0, 0, 1}), 1 + int(c.drawn));
  }
}

// The builder's scratch keeps its capacity for the next build; the kept mesh holds none.
TEST_F(ChunkBuildTest, RebuildReplacesTheMeshAndReusesTheBuffers) {
  world.Ground(40);
  // A copy, because the next build overwrites chunk.mesh.
  const ChunkMesh first = Build();
  const uint64_t version = chunk.meshVersion;
  chunk.Build(world.manager, mapper, {.prepackForGpu = true});
  EXPECT_EQ(chunk.mesh.positions, first.positions);
  EXPECT_EQ(chunk.mesh.indices, first.indices);
  EXPECT_GT(chunk.meshVersion, version);
  ASSERT_TRUE(chunk.builder);
  EXPECT_TRUE(chunk.builder->packedFaces.empty());
  EXPECT_GE(chunk.builder->packedFaces.capacity(), first.positions.size());
  EXPECT_EQ(chunk.mesh.positions.capacity(), chunk.mesh.positions.size());
  EXPECT_EQ(chunk.mesh.indices.capacity(), chunk.mesh.indices.size());
  EXPECT_EQ(chunk.mesh.packed.packed.vertices.capacity(), chunk.mesh.positions.size());
  chunk.Unload();
  EXPECT_TRUE(chunk.mesh.empty());
  EXPECT_FALSE(chunk.active);
}

// Every other cell solid in three dimensions: 32,768 cubes of six faces each, far beyond
// what 16-bit indices can name.
TEST_F(ChunkBuildTest, MeshesBeyondSixteenBitIndicesKeepExactIndices) {
  ChunkData& self = world.At({0, 0});
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 256; ++y)
      for (int z = 0; z < 16; ++z)
        if ((x + y + z) % 2 == 0) (*self.blocks)[size_t(BlockIndex(x, y, z))] = B::STONE;
  const ChunkMesh& mesh = Build();
  // Half of the 65,536 cells are solid and no two share a side, so the cubes give 786,432
  // vertices.
  EXPECT_EQ(mesh.vertexCount(), 32768u * 24u);
  EXPECT_FALSE(mesh.fitsInt16Indices);
  // Each quad's six indices end on its first vertex, so the last index is 786,428 while the
  // largest is 786,431.
  EXPECT_EQ(mesh.indices.back(), uint32_t(mesh.vertexCount() - 4));
  EXPECT_EQ(*std::max_element(mesh.indices.begin(), mesh.indices.end()), uint32_t(mesh.vertexCount() - 1));
}

TEST_F(ChunkBuildTest, MissingNeighbourDataFailsAfterPlacingWithAnEmptyMesh) {
  world.Ground(10);
  Build({0, 0});
  ASSERT_FALSE(chunk.mesh.empty());
  // Chunk {2, 2} needs the nine chunks from {1, 1} to {3, 3}; without the last one the lookup
  // throws.
  world.manager.data.erase({3, 3});
  chunk.position = {2, 2};
  EXPECT_THROW(chunk.Build(world.manager, mapper), std::out_of_range);
  EXPECT_EQ(chunk.worldPosition, glm::vec3(32, 0, 32));
  EXPECT_TRUE(chunk.mesh.empty());
}

TEST_F(ChunkBuildTest, UnreadableBlocksWarnWithTheGridCell) {
  world.At({0, 0}).blocks.reset();
  LogCapture log;
  EXPECT_THROW(Build(), std::runtime_error);
  EXPECT_EQ(log.Count("16 0 16"), 1);
}

TEST_F(ChunkBuildTest, BlockWithoutTextureFailsAndLeavesNothingForTheNextBuild) {
  // Local (4, 5, 4), two cells from the bad block at x = 6, so neither hides a face of the other.
  world.Set(20, 5, 20, B::STONE);
  (*world.At({0, 0}).blocks)[size_t(BlockIndex(6, 5, 4))] = 77;
  EXPECT_THROW(Build(), std::out_of_range);
  (*world.At({0, 0}).blocks)[size_t(BlockIndex(6, 5, 4))] = B::AIR;
  // One cube exactly: faces left over from the failed build would raise the count above 24.
  EXPECT_EQ(Build().vertexCount(), 24u);
}

}  // namespace
}  // namespace oak
