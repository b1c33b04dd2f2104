#pragma once
// Builds one chunk's mesh from its 3 x 3 neighbourhood: the light flood, then the faces
// towards see-through neighbours. A builder holds only scratch memory (the light grids and
// the vertex buffers), reused from build to build; there is one per thread that builds,
// not one per chunk. Building touches nothing but the neighbourhood it is given and the
// builder itself, so it may run on any thread.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "blocks/texture_mapper.h"
#include "render/chunk_light.h"
#include "render/chunk_mesh.h"

namespace oak {

class MeshBuilder {
 public:
  // The mesh of chunkMap[1][1]: exactly sized buffers, so a kept mesh holds no spare
  // capacity. Throws std::out_of_range for a block id without a texture.
  ChunkMesh Build(const ChunkNeighbourhood& chunkMap, const TextureMapper& textureMapper);

  void AddFace(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal);
  void AddTextureFace(const TextureMapper::TextureMap::Face& face);
  void AddColors(const TextureMapper::TextureMap& textureMap, uint8_t lBL, uint8_t lTL, uint8_t lTR, uint8_t lBR);

  LightWorkspace light;
  // Build buffers, emptied after every build so that their capacity is reused.
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> triangles;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<Rgba8> colors;

 private:
  void EmitFaces(const TextureMapper& textureMapper);
  void EmitBlock(const TextureMapper::TextureMap& look, int x, int y, int z);
  void ClearBuffers();
};

// Copies of what a build reads from the nine chunk data of a neighbourhood (blocks,
// highest-block map, light sources), for a build on another thread while the originals
// go on changing. `versions` are the originals' versions in Square order (the chunk,
// front, back, left, right, front-left, front-right, back-left, back-right).
struct MeshInput {
  Vec2i position;
  std::array<uint64_t, 9> versions{};
  std::array<std::array<std::unique_ptr<ChunkData>, 3>, 3> copies;  // [xi][zi] as ChunkNeighbourhood

  ChunkNeighbourhood Neighbourhood() const;
};

}  // namespace oak
