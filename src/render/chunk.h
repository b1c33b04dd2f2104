#pragma once
// The drawable form of one chunk position: one mesh holding every visible side of every
// block of the 16 x 256 x 16 column, lit per vertex by sunlight and glowing blocks. Chunk
// objects are pooled by the chunk manager and rebuilt in place; the built mesh is held as
// CPU data in `mesh` until the graphics layer has uploaded it (ReleaseMeshData), and
// `meshVersion` changes whenever it does, so the graphics layer uploads changed meshes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "blocks/texture_mapper.h"
#include "platform/core/math.h"
#include "render/chunk_light.h"
#include "render/chunk_mesh.h"
#include "render/mesh_builder.h"
#include "world/chunk_data_manager.h"

namespace oak {

class Chunk {
 public:
  Chunk() = default;
  Chunk(const Chunk&) = delete;
  Chunk& operator=(const Chunk&) = delete;

  void Initialize(Vec2i position_) { position = position_; }

  // Rebuilds the whole mesh of `position` from the data of it and its eight neighbours in
  // chunkDataManager.data, then activates the chunk. A missing chunk data or a block
  // without a texture throws; the chunk is then placed with an empty mesh.
  void Build(ChunkDataManager& chunkDataManager, const TextureMapper& textureMapper, BuildOptions options = {});
  // The two halves of a build whose mesh was made elsewhere (on a worker): Place moves the
  // chunk to `position` with an empty mesh, Adopt takes the finished mesh and activates it.
  void Place();
  void Adopt(ChunkMesh built);
  // Frees the CPU copy of the mesh once the graphics layer holds it; meshVersion stays,
  // so it is not uploaded again. Whatever needs the mesh again builds it again.
  void ReleaseMeshData();
  // Empties the mesh and deactivates the chunk.
  void Unload();

  // x, z are grid coordinates 0..47 over the 3 x 3 neighbourhood (16 per chunk, left and
  // back first); y is world y.
  static uint8_t GetHighestNonAir(const ChunkNeighbourhood& chunkMap, int x, int z);
  // Logs the warning "{x} {y} {z}" and rethrows when the block cannot be read.
  static BlockId GetBlockFromMap(const ChunkNeighbourhood& chunkMap, int x, int y, int z);

  // Scratch memory of builds on this thread; the chunks of one manager share one. A
  // chunk without one makes its own at its first build.
  std::shared_ptr<MeshBuilder> builder;

  std::string name;
  bool active = false;
  glm::vec3 worldPosition{0.0f};  // (16 x, 0, 16 z) once built
  Vec2i position;
  ChunkMesh mesh;
  uint64_t meshVersion = 0;

  ChunkNeighbourhood chunkMap{};  // [xi][zi]: 0 left/back, 1 self, 2 right/front
  const Vec2i nFront{0, 1};
  const Vec2i nBack{0, -1};
  const Vec2i nLeft{-1, 0};
  const Vec2i nRight{1, 0};

 private:
  void FindNeighbourhood(const ChunkDataManager& chunkDataManager);
};

}  // namespace oak
