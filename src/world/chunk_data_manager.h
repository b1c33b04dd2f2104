#pragma once
// Owns every ChunkData in memory. A loaded position references the 21 chunks of the
// 5 x 5 square around it without corners; a chunk data lives while any reference does,
// and is saved (if changed) and dropped when the last one goes.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/chunk_data.h"

namespace oak {

class ChunkDataManager {
 public:
  explicit ChunkDataManager(int32_t worldSeed);

  // Loads details of queued positions whose four neighbours have terrain (walks the queue
  // backwards) and drops positions that became ready in an earlier Update.
  void Update();
  // True when the 3 x 3 square around position is fully generated.
  bool Load(Vec2i position);
  void UnloadChunk(Vec2i position);

  // Throws std::runtime_error("Chunk (x, y) is not ready").
  BlockId GetBlock(Vec2i chunk, int x, int y, int z) const;
  void Modify(Vec2i chunk, int x, int y, int z, BlockId blockType);
  int32_t GetChunksInMemoryCount() const { return int32_t(data.size()); }

  // Saves every dirty chunk's change list without dropping anything (scene end, quit,
  // the app sent to the background). Dirty chunks are written again at their unload.
  // Every chunk is tried even when some fail; returns the ones that failed, in position
  // order, each with its reason. Their changes stay in memory.
  struct SaveFailure {
    Vec2i position;
    std::string reason;
  };
  std::vector<SaveFailure> SaveAll();

  std::unordered_map<Vec2i, std::unique_ptr<ChunkData>> data;
  std::vector<Vec2i> loadQueue;
  const Vec2i nFront{0, 1};
  const Vec2i nBack{0, -1};
  const Vec2i nLeft{-1, 0};
  const Vec2i nRight{1, 0};

 private:
  ChunkData& LoadCompletely(Vec2i position, Vec2i reference);
  ChunkData& OpenOrCreateChunkData(Vec2i position);
  void RemoveReferenceInNeighbors(Vec2i position, Vec2i reference);
  void RemoveReference(Vec2i position, Vec2i reference);
  // Generates on worker threads the terrain of every chunk that Load(position) is about to
  // create; OpenOrCreateChunkData then takes the blocks from pregenerated_ in its own order.
  void PregenerateTerrain(Vec2i position);

  int32_t worldSeed_;
  std::unordered_map<Vec2i, std::unique_ptr<BlockArray>> pregenerated_;
};

}  // namespace oak
