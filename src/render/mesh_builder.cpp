#include "render/mesh_builder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "render/section_graph.h"

namespace oak {

namespace {

using TextureMap = TextureMapper::TextureMap;
using Face = TextureMap::Face;

// One side of a block. Corners a, b, c, d are offsets from the block's lower corner; the
// light layer is the slab of cells just outside the face (axis 0 x, 1 y, 2 z).
struct BlockSide {
  Vec3i neighbour;
  std::array<Vec3i, 4> corners;
  glm::vec3 normal;
  Face TextureMap::*face;
  int axis;
};

// Emission order: right, left, top, bottom, front, back.
constexpr int kFaceCount = 6;
const std::array<BlockSide, kFaceCount> kFaces = {{
    {{1, 0, 0}, {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}}, {1, 0, 0}, &TextureMap::right, 0},
    {{-1, 0, 0}, {{{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}}, {-1, 0, 0}, &TextureMap::left, 0},
    {{0, 1, 0}, {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}}, {0, 1, 0}, &TextureMap::top, 1},
    {{0, -1, 0}, {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}}, {0, -1, 0}, &TextureMap::bottom, 1},
    {{0, 0, 1}, {{{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}}, {0, 0, 1}, &TextureMap::front, 2},
    {{0, 0, -1}, {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}, {0, 0, -1}, &TextureMap::back, 2},
}};

constexpr int ClampY(int y) { return std::clamp(y, 0, kChunkHeight - 1); }

// Floor of the mean of the four cells of the face's light layer that touch the corner
// (cx, cy, cz) (chunk-local block corner). At the bottom and top of the world the two
// rows of y coincide.
uint8_t VertexLight(const LightWorkspace& grid, const BlockSide& face, Vec3i block, Vec3i corner) {
  const int gx = corner.x + kChunkSize;
  const int gz = corner.z + kChunkSize;
  int sum = 0;
  switch (face.axis) {
    case 0: {
      const int layer = block.x + kChunkSize + face.neighbour.x;
      for (int y : {ClampY(corner.y - 1), ClampY(corner.y)})
        sum += grid.Light(layer, y, gz - 1) + grid.Light(layer, y, gz);
      break;
    }
    case 1: {
      const int layer = ClampY(block.y + face.neighbour.y);
      sum = grid.Light(gx - 1, layer, gz - 1) + grid.Light(gx - 1, layer, gz) + grid.Light(gx, layer, gz - 1) +
            grid.Light(gx, layer, gz);
      break;
    }
    default: {
      const int layer = block.z + kChunkSize + face.neighbour.z;
      for (int y : {ClampY(corner.y - 1), ClampY(corner.y)})
        sum += grid.Light(gx - 1, y, layer) + grid.Light(gx, y, layer);
      break;
    }
  }
  return uint8_t(sum / 4);
}

// The look of every block id, from the mapper's map; null where it has none.
std::array<const TextureMap*, 256> LookTable(const TextureMapper& textureMapper) {
  std::array<const TextureMap*, 256> looks{};
  for (const auto& [id, look] : textureMapper.map) looks[id] = &look;
  return looks;
}

}  // namespace

void MeshBuilder::AddFace(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
  const uint32_t n = uint32_t(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  normals.insert(normals.end(), {normal, normal, normal, normal});
  triangles.insert(triangles.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
}

void MeshBuilder::AddTextureFace(const Face& face) { uvs.insert(uvs.end(), {face.bl, face.tl, face.tr, face.br}); }

void MeshBuilder::AddColors(const TextureMap& textureMap, uint8_t lBL, uint8_t lTL, uint8_t lTR, uint8_t lBR) {
  const Rgba8 c = textureMap.defaultColor;
  colors.insert(colors.end(), {Rgba8{c.r, c.g, c.b, lBL}, Rgba8{c.r, c.g, c.b, lTL}, Rgba8{c.r, c.g, c.b, lTR},
                               Rgba8{c.r, c.g, c.b, lBR}});
}

ChunkMesh MeshBuilder::Build(const ChunkNeighbourhood& chunkMap, const TextureMapper& textureMapper) {
  light.Gather(chunkMap);
  light.ComputeLight(chunkMap);
  // A build that failed half-way must not leave faces for the next one to append to.
  ClearBuffers();
  try {
    EmitFaces(textureMapper);
  } catch (...) {
    ClearBuffers();
    throw;
  }
  ChunkMesh mesh;
  mesh.positions.assign(vertices.begin(), vertices.end());
  mesh.indices.assign(triangles.begin(), triangles.end());
  mesh.uv0.assign(uvs.begin(), uvs.end());
  mesh.normals.assign(normals.begin(), normals.end());
  mesh.colors.assign(colors.begin(), colors.end());
  mesh.fitsInt16Indices = mesh.positions.size() <= 65536;
  mesh.sections = ConnectSections(chunkMap[1][1]->GetBlocks());
  ClearBuffers();
  return mesh;
}

void MeshBuilder::EmitFaces(const TextureMapper& textureMapper) {
  const std::array<const TextureMap*, 256> looks = LookTable(textureMapper);
  for (int z = 0; z < kChunkSize; ++z) {
    for (int y = 0; y < kChunkHeight; ++y) {
      for (int x = 0; x < kChunkSize; ++x) {
        const BlockId id = light.Block(x + kChunkSize, y, z + kChunkSize);
        if (id == BlockTypes::AIR) continue;
        const TextureMap* look = looks[id];
        if (!look) throw std::out_of_range("No texture for block id " + std::to_string(int(id)));
        EmitBlock(*look, x, y, z);
      }
    }
  }
}

void MeshBuilder::EmitBlock(const TextureMap& look, int x, int y, int z) {
  const LightWorkspace& grid = light;
  const Vec3i block(x, y, z);
  for (const BlockSide& face : kFaces) {
    const Vec3i n = block + face.neighbour;
    // Above the top and below the bottom of the world is open air; sideways the grid
    // holds the neighbour chunks' blocks.
    const BlockId across =
        (n.y < 0 || n.y >= kChunkHeight) ? BlockTypes::AIR : grid.Block(n.x + kChunkSize, n.y, n.z + kChunkSize);
    if (!BlockTypes::IsSeeThrough(across)) continue;
    std::array<uint8_t, 4> lights{};
    std::array<glm::vec3, 4> corners{};
    for (size_t i = 0; i < 4; ++i) {
      const Vec3i corner = block + face.corners[i];
      corners[i] = glm::vec3(float(corner.x), float(corner.y), float(corner.z));
      lights[i] = VertexLight(grid, face, block, corner);
    }
    AddFace(corners[0], corners[1], corners[2], corners[3], face.normal);
    AddTextureFace(look.*face.face);
    AddColors(look, lights[0], lights[1], lights[2], lights[3]);
  }
}

void MeshBuilder::ClearBuffers() {
  vertices.clear();
  triangles.clear();
  normals.clear();
  uvs.clear();
  colors.clear();
}

}  // namespace oak
