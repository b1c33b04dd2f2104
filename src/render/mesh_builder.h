#pragma once
// Builds one chunk's mesh from its 3 x 3 neighbourhood: the light flood, then the faces
// towards see-through neighbours. A builder holds only scratch memory (the light grids and
// the per-build tables), reused from build to build; there is one per thread that builds,
// not one per chunk. Building touches nothing but the neighbourhood it is given and the
// builder itself, so it may run on any thread.

#include <array>
#include <cstdint>
#include <vector>

#include "blocks/texture_mapper.h"
#include "platform/gfx/packed_mesh.h"
#include "render/chunk_light.h"
#include "render/chunk_mesh.h"
#include "render/mesh_input.h"

namespace oak {

struct BuildOptions {
  // Also packs the mesh for the GPU into `mesh.packed`, as PrepackForGpu would, while the
  // faces are made.
  bool prepackForGpu = false;
};

class MeshBuilder {
 public:
  // The mesh of chunkMap[1][1]: exactly sized buffers, so a kept mesh holds no spare
  // capacity. Throws std::out_of_range for a block id without a texture.
  ChunkMesh Build(const ChunkNeighbourhood& chunkMap, const TextureMapper& textureMapper, BuildOptions options = {});

  LightWorkspace light;
  // Bit k set where side k (the order of the face table: right, left, top, bottom, front,
  // back) of a block faces a see-through cell; 0 for air. Chunk order [x][y][z].
  std::vector<uint8_t> openSides;
  // The faces packed for the GPU in mesh order, before they are grouped by direction.
  std::vector<gfx::PackedVertex> packedFaces;

 private:
  struct Looks;
  size_t MarkOpenSides(const Looks& looks, std::array<bool, kChunkHeight>& layerOpen);
  [[noreturn]] void ThrowForMissingLook(const Looks& looks) const;
  void EmitFaces(Looks& looks, const std::array<bool, kChunkHeight>& layerOpen, ChunkMesh& mesh, bool pack);
  bool PackFace(Looks& looks, BlockId id, int side, size_t v, const ChunkMesh& mesh);
};

}  // namespace oak
