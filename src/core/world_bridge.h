#pragma once
// Hands the world to the devices each frame: built chunk meshes to the renderer and the
// block grid of built chunks to the physics layer, which sees exactly the chunks that
// have a mesh (none before a chunk's first build, none after its unload).

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/physics/cell_query.h"

namespace oak {

class Chunk;
class ChunkData;
class ChunkManager;
class World;
namespace gfx {
class Renderer;
}

class ChunkCellQuery : public physics::CellQuery {
 public:
  explicit ChunkCellQuery(const ChunkManager& chunks) : chunks_(chunks) {}
  physics::CellKind Cell(int x, int y, int z) const override;
  // Chunk data can be dropped by a chunk update; call after every one.
  void Invalidate() const { cachedChunk_ = Vec2i(INT32_MIN, INT32_MIN); }

 private:
  const ChunkData* Lookup(Vec2i chunk) const;

  const ChunkManager& chunks_;
  // Rays and sweeps read runs of cells in one chunk; one cached lookup saves most hashing.
  mutable Vec2i cachedChunk_{INT32_MIN, INT32_MIN};
  mutable const ChunkData* cachedData_ = nullptr;
};

// Added to the scene after the World, so its LateUpdate sees this frame's chunk update.
class WorldBridge : public Behaviour {
 public:
  void LateUpdate() override;
  void OnDestroy() override;

  World* world = nullptr;

 private:
  void SyncMeshes();
  void SyncAll(gfx::Renderer& renderer, const ChunkManager& chunks);
  // Hands the chunk's mesh to the renderer (which uploads it if its version is new) and
  // times it for the chunk manager's budget.
  void Upload(gfx::Renderer& renderer, Vec2i position, Chunk& chunk);
  void InstallCellQuery();
  void AppendDrawLine();

  std::unique_ptr<ChunkCellQuery> cellQuery_;
  std::unordered_set<Vec2i> shown_;                // chunks whose mesh the renderer holds
  const gfx::Renderer* syncedRenderer_ = nullptr;  // the renderer shown_ describes
  float uploadSeconds_ = -1.0f;                    // running mean of one upload; none yet
};

}  // namespace oak
