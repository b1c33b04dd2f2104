#include "core/world_bridge.h"

#include <chrono>
#include <stdexcept>

#include <fmt/format.h>

#include "core/world.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/renderer.h"
#include "platform/physics/physics_world.h"
#include "render/chunk_manager.h"

namespace oak {

const ChunkData* ChunkCellQuery::Lookup(Vec2i chunk) const {
  if (chunk == cachedChunk_) return cachedData_;
  cachedChunk_ = chunk;
  cachedData_ = nullptr;
  const auto built = chunks_.chunkMap.find(chunk);
  if (built != chunks_.chunkMap.end() && built->second->active) {
    const auto& data = chunks_.chunkDataManager->data;
    if (const auto it = data.find(chunk); it != data.end() && it->second->blocks) cachedData_ = it->second.get();
  }
  return cachedData_;
}

physics::CellKind ChunkCellQuery::Cell(int x, int y, int z) const {
  if (y < 0 || y >= kChunkHeight) return physics::CellKind::Empty;
  // Floor division: cell -1 lies in chunk -1.
  const Vec2i chunk(x >> 4, z >> 4);
  const ChunkData* data = Lookup(chunk);
  if (!data) return physics::CellKind::Empty;
  const BlockId id = data->GetBlock(x & 15, y, z & 15);
  if (id == BlockTypes::AIR) return physics::CellKind::Empty;
  return BlockTypes::IsSeeThrough(id) ? physics::CellKind::SeeThroughSolid : physics::CellKind::Solid;
}

void WorldBridge::LateUpdate() {
  if (!world || !world->IsInitialized()) return;
  InstallCellQuery();
  SyncMeshes();
  AppendDrawLine();
}

// The debug line's drawing figures: triangles and draws of the last drawn frame, bytes a
// vertex and GPU bytes a chunk of the meshes held now.
void WorldBridge::AppendDrawLine() {
  const auto* renderer = engine().devices().renderer;
  if (!renderer) return;
  const gfx::FrameStats& stats = renderer->stats();
  const gfx::MeshMemory memory = renderer->meshMemory();
  world->debugText += fmt::format(" / Draw (T:{} D:{} B/v:{:.0f} KiB/chunk:{:.1f})", stats.trianglesSubmitted,
                                  stats.drawCalls, memory.bytesPerVertex(), memory.bytesPerChunk() / 1024.0);
}

void WorldBridge::InstallCellQuery() {
  auto* physics = engine().devices().physics;
  if (!physics) return;
  if (!cellQuery_) cellQuery_ = std::make_unique<ChunkCellQuery>(*world->chunkManager);
  // Chunk data may have been dropped by this frame's chunk update; forget the cached one.
  cellQuery_->Invalidate();
  physics->SetCellQuery(cellQuery_.get());
}

void WorldBridge::SyncMeshes() {
  auto* renderer = engine().devices().renderer;
  if (!renderer) return;
  // Builds made from now on pack their meshes only when the renderer will use that form.
  world->chunkManager->packForGpu = renderer->packedMeshes();
  const ChunkManager& chunks = *world->chunkManager;
  // The renderer culls by the camera's cells only where they are known: cells of chunks
  // without a built mesh count as solid, which turns the culling off near them.
  renderer->SetOpenCellQuery([&chunks](int x, int y, int z) {
    if (y < 0 || y >= kChunkHeight) return false;
    const Vec2i chunk(x >> 4, z >> 4);  // floor division: cell -1 lies in chunk -1
    const auto built = chunks.chunkMap.find(chunk);
    if (built == chunks.chunkMap.end() || !built->second->active) return false;
    const auto& data = chunks.chunkDataManager->data;
    const auto it = data.find(chunk);
    if (it == data.end() || !it->second->blocks) return false;
    return BlockTypes::IsSeeThrough(it->second->GetBlock(x & 15, y, z & 15));
  });
  // The first frame (or a new renderer) takes every built chunk; from then on the chunk
  // manager notes what changed, which is a few chunks a frame out of hundreds.
  if (!world->chunkManager->recordMeshChanges || syncedRenderer_ != renderer) {
    world->chunkManager->recordMeshChanges = true;
    world->chunkManager->TakeMeshChanges();
    if (syncedRenderer_ != renderer) shown_.clear();
    syncedRenderer_ = renderer;
    SyncAll(*renderer, *world->chunkManager);
    return;
  }
  for (const Vec2i position : world->chunkManager->TakeMeshChanges()) {
    const auto it = chunks.chunkMap.find(position);
    if (it != chunks.chunkMap.end() && it->second->active) {
      Upload(*renderer, position, *it->second);
    } else if (shown_.erase(position) != 0) {
      renderer->RemoveChunkMesh(position);
    }
  }
  world->chunkManager->meshUploadSeconds = uploadSeconds_;
}

void WorldBridge::SyncAll(gfx::Renderer& renderer, const ChunkManager& chunks) {
  for (const auto& [position, chunk] : chunks.chunkMap) {
    if (chunk->active) Upload(renderer, position, *chunk);
  }
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (!chunks.chunkMap.contains(*it)) {
      renderer.RemoveChunkMesh(*it);
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
}

void WorldBridge::Upload(gfx::Renderer& renderer, Vec2i position, Chunk& chunk) {
  const auto start = std::chrono::steady_clock::now();
  try {
    renderer.SetChunkMesh(position, chunk.meshVersion, ViewOf(chunk.mesh), &chunk.mesh.packed);
  } catch (const std::invalid_argument& e) {
    // The renderer keeps the chunk's last good mesh; the other chunks still go up.
    Log::Warningf("Chunk {} keeps its last mesh: {}", ToString(position), e.what());
    return;
  }
  shown_.insert(position);
  // The renderer has its own copy now; a rebuild makes the next one.
  chunk.ReleaseMeshData();
  const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  // A running mean: one slow upload (a preempted thread) should not stall the next frames.
  uploadSeconds_ = uploadSeconds_ < 0.0f ? seconds : 0.9f * uploadSeconds_ + 0.1f * seconds;
}

void WorldBridge::OnDestroy() {
  if (auto* physics = engine().devices().physics) physics->SetCellQuery(nullptr);
  if (auto* renderer = engine().devices().renderer) {
    renderer->SetOpenCellQuery(nullptr);
    renderer->ClearChunkMeshes();
  }
}

}  // namespace oak
