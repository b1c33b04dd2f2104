#pragma once
// Owns every ChunkData in memory. A loaded position references the 21 chunks of the
// 5 x 5 square around it without corners; a chunk data lives while any reference does,
// and is saved (if changed) and dropped when the last one goes.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/jobs.h"
#include "world/chunk_data.h"

namespace oak {

class ChunkDataManager {
 public:
  // Builds the world's noise from worldSeed; every chunk data it makes generates from it.
  // Terrain is generated on `jobs`' workers; without a job system it is all made inline.
  // Saved changes are read from and written to `changes` (which must outlive the manager);
  // without one nothing is kept on disk.
  explicit ChunkDataManager(int32_t worldSeed, JobSystem* jobs = nullptr, const ChunkChangeStore* changes = nullptr);
  ~ChunkDataManager();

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
  // The 5 x 5 square around p without its corners: every chunk that Load(p) references.
  static std::array<Vec2i, 21> Footprint(Vec2i p);

  // Starts generating, on the workers, the terrain of every chunk of position's 21-chunk
  // footprint that neither exists nor is already on its way; Load then adopts it. Nothing
  // observable changes: the chunk data, its plan, its change-file read and their log
  // lines are still made by Load, in its order. Terrain already on its way at a lower
  // priority is moved up to this one.
  void RequestTerrain(Vec2i position, JobPriority priority = JobPriority::Normal);
  // Makes on this thread the terrain of one chunk of position's footprint that was asked
  // for and that no worker has started; never waits for a worker. False when there was
  // none.
  bool MakeTerrainHere(Vec2i position);
  // Drops terrain on its way for chunks that `wanted` no longer asks for.
  template <typename Wanted>
  void DropTerrainRequests(const Wanted& wanted) {
    terrainCounts_.dropped += std::erase_if(pending_, [&wanted](const auto& entry) { return !wanted(entry.first); });
  }
  size_t PendingTerrainCount() const { return pending_.size(); }
  // Of those, the ones still queued or being made.
  size_t TerrainInFlightCount() const {
    return size_t(std::count_if(pending_.begin(), pending_.end(), [](const auto& e) { return !e.second.job.ready(); }));
  }
  // True when Load(position) would create no chunk data from terrain not yet made: every
  // chunk of the footprint exists or its terrain is finished.
  bool TerrainReadyFor(Vec2i position) const;

  // Where the terrain of the chunk data made so far came from, for the flight benchmark's
  // report: finished on a worker, waited for (or taken over) on this thread, or made here
  // because nobody asked for it; and how much was asked for and dropped unused.
  struct TerrainCounts {
    uint64_t requested = 0;
    uint64_t adoptedFinished = 0;
    uint64_t adoptedWaiting = 0;
    uint64_t generatedInline = 0;
    uint64_t dropped = 0;
    uint64_t madeHere = 0;   // requested, then made on this thread as no worker had started it
    double waitSeconds = 0;  // this thread's time in taking unfinished terrain
  };
  const TerrainCounts& terrainCounts() const { return terrainCounts_; }

  // Every change of a chunk data's blocks, highest-block map or light sources gives it a
  // new version, never one it or any other chunk data had before, so a mesh made from
  // copies can tell whether they are still current.
  uint64_t VersionOf(Vec2i position) const;
  JobSystem& jobs() { return *jobs_; }
  const SeededNoise& noise() const { return *noise_; }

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
  // Load of a position loaded before: nothing to create, request or reference, only the
  // square to queue again. Nothing (and nothing done) when a chunk of the square is gone.
  std::optional<bool> LoadAgain(Vec2i position);
  ChunkData& OpenOrCreateChunkData(Vec2i position);
  void RemoveReferenceInNeighbors(Vec2i position, Vec2i reference);
  void RemoveReference(Vec2i position, Vec2i reference);
  void Stamp(ChunkData& chunk) { chunk.version = ++lastVersion_; }
  struct PendingTerrain {
    JobHandle<std::unique_ptr<BlockArray>> job;
    JobPriority priority;
  };

  // Shared with the terrain jobs, which read it on the workers.
  std::shared_ptr<const SeededNoise> noise_;
  const ChunkChangeStore* changes_;
  std::unique_ptr<JobSystem> ownJobs_;  // the inline pool when none was given
  JobSystem* jobs_;
  uint64_t lastVersion_ = 0;
  TerrainCounts terrainCounts_;
  // Positions whose Load went through and that no UnloadChunk has let go of since: their
  // whole footprint exists and references them. A queued position is loaded again in
  // every pass until it is built.
  std::unordered_set<Vec2i> loaded_;
  // Declared last so that it goes first: no terrain job outlives the manager.
  std::unordered_map<Vec2i, PendingTerrain> pending_;
};

}  // namespace oak
