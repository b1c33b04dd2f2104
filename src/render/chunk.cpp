#include "render/chunk.h"

#include <array>
#include <stdexcept>

#include "platform/core/log.h"

namespace oak {

namespace {

int PickChunk(int grid) { return grid < 16 ? 0 : (grid < 32 ? 1 : 2); }

}  // namespace

uint8_t Chunk::GetHighestNonAir(const ChunkNeighbourhood& chunkMap, int x, int z) {
  const int xi = PickChunk(x);
  const int zi = PickChunk(z);
  return chunkMap[xi][zi]->Highest(x - kChunkSize * xi, z - kChunkSize * zi);
}

BlockId Chunk::GetBlockFromMap(const ChunkNeighbourhood& chunkMap, int x, int y, int z) {
  try {
    const int xi = PickChunk(x);
    const int zi = PickChunk(z);
    const ChunkData* chunk = chunkMap[xi][zi];
    if (!chunk || !chunk->blocks) throw std::runtime_error("Chunk data has no blocks");
    if (x < 0 || x >= 48 || z < 0 || z >= 48 || y < 0 || y >= kChunkHeight)
      throw std::out_of_range("Cell outside the neighbourhood");
    return chunk->GetBlock(x - kChunkSize * xi, y, z - kChunkSize * zi);
  } catch (...) {
    Log::Warningf("{0} {1} {2}", x, y, z);
    throw;
  }
}

void Chunk::Build(ChunkDataManager& chunkDataManager, const TextureMapper& textureMapper, BuildOptions options) {
  Place();
  FindNeighbourhood(chunkDataManager);
  if (!builder) builder = std::make_shared<MeshBuilder>();
  Adopt(builder->Build(chunkMap, textureMapper, options));
}

void Chunk::Place() {
  worldPosition = glm::vec3(float(kChunkSize * position.x), 0.0f, float(kChunkSize * position.y));
  mesh.Clear();
  ++meshVersion;
}

void Chunk::FindNeighbourhood(const ChunkDataManager& chunkDataManager) {
  const std::array<Vec2i, 9> offsets = {Vec2i{0, 0},    nFront,          nBack,         nLeft,         nRight,
                                        nFront + nLeft, nFront + nRight, nBack + nLeft, nBack + nRight};
  for (const Vec2i offset : offsets) {
    const Vec2i p = position + offset;
    const auto it = chunkDataManager.data.find(p);
    if (it == chunkDataManager.data.end() || !it->second) throw std::out_of_range("No chunk data for " + ToString(p));
    chunkMap[size_t(offset.x + 1)][size_t(offset.y + 1)] = it->second.get();
  }
  // Every block of the neighbourhood is read; a chunk data without blocks fails at its
  // first cell.
  for (int xi = 0; xi < 3; ++xi)
    for (int zi = 0; zi < 3; ++zi) GetBlockFromMap(chunkMap, kChunkSize * xi, 0, kChunkSize * zi);
}

void Chunk::Adopt(ChunkMesh built) {
  mesh = std::move(built);
  active = true;
  ++meshVersion;
}

void Chunk::ReleaseMeshData() { mesh = ChunkMesh{}; }

// A pooled chunk holds no mesh memory: a pool that kept the largest mesh each object ever
// held grows without bound over a long journey (about 2 GB after 25 minutes of flight at
// render distance 16).
void Chunk::Unload() {
  mesh = ChunkMesh{};
  ++meshVersion;
  active = false;
}

}  // namespace oak
