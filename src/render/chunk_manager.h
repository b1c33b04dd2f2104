#pragma once
// Decides which chunk positions around the camera have a built chunk and keeps their
// meshes up to date. A frame task (ShouldRenderThread1) works out once per frame which
// positions to load and to drop and hands them over in queues; UpdateChunks, run by the
// world after all per-frame updates, lets the chunk data manager finish pending data and
// then rebuilds, unloads, loads and builds a bounded amount per frame from a fixed pool of
// chunk objects. Everything observable runs on the main thread, so the queues need no
// guard; `shouldRenderWaitForUpdate` holds the frame task's next hand-over until
// UpdateChunks has taken the last one. Worker jobs never touch these lists: they get
// copies of what they read.
//
// With a job system, terrain is generated on its workers ahead of need and meshes are
// built there from copies of their neighbourhood; a pass adopts a finished mesh where it
// would have built it, if the chunk data it was made from has not changed since (else it
// builds again). After start-up a frame runs further passes while its chunk work, with the
// uploads of the meshes it made (`meshUploadSeconds` each), stays within `chunkWorkBudget`.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "blocks/texture_mapper.h"
#include "platform/core/behaviour.h"
#include "platform/core/jobs.h"
#include "platform/core/math.h"
#include "render/chunk.h"
#include "world/chunk_data_manager.h"

namespace oak {

class ChunkManager : public Behaviour {
 public:
  ChunkManager() = default;
  ~ChunkManager() override;

  // Creates the chunk data manager and the pool of 4 x renderDistance^2 chunk objects
  // ("Chunk 0", ...) and starts the frame task. The texture mapper must outlive this.
  void Initialize(int32_t renderDistance, int32_t maximumLoadQueueSize, const TextureMapper* textureMapper,
                  int32_t worldSeed);

  // Before Initialize, as soon as the world's seed is known (jobs and changeStore set):
  // starts on the workers the terrain of the start-up square the first hand-over streams,
  // around the camera as this manager last saw it, so that it is made while the world is
  // still being set up. Initialize with the same seed keeps it, with another drops it.
  // Nothing observable happens here: chunk data, plans, change-file reads and their log
  // lines are still made by the loads, in their order. Without workers it does nothing.
  void StartTerrainEarly(int32_t renderDistance, int32_t worldSeed);

  // Once per frame after all updates. Appends " / Chunks (Q:.. R:.. A:.. M:..)" to debugText.
  void UpdateChunks(glm::vec3 cameraPosition, glm::vec3 cameraForward, std::string& debugText);

  // True once renderDistance^2 chunks are built (false before Initialize).
  bool StartupFinished() const;
  // Built positions in the order they were built; none before Initialize.
  std::optional<std::vector<Vec2i>> GetActiveChunkPositions() const;

  // Chunk-local coordinates. Throw std::runtime_error("Chunk is not available") for a
  // position without a built chunk.
  BlockId GetBlock(Vec2i chunk, int x, int y, int z) const;
  // Changes one block and queues the rebuild of its 3 x 3 neighbourhood; false (and
  // nothing changed) while an earlier change is still being rebuilt.
  bool Modify(Vec2i chunk, int x, int y, int z, BlockId blockType);

  // Every pooled chunk object, in creation order (active or not).
  const std::vector<std::unique_ptr<Chunk>>& chunks() const { return chunks_; }

  // Set before Initialize; null runs every build and all terrain on the main thread.
  JobSystem* jobs = nullptr;
  // Set before Initialize: where chunk data keeps the player's changes; null keeps them in
  // memory only.
  const ChunkChangeStore* changeStore = nullptr;
  // Main-thread seconds per frame for chunk work after start-up: a further pass starts
  // only while the passes so far, plus the last one's length again, stay within it.
  float chunkWorkBudget = 0.004f;
  // Each build also packs its mesh for the GPU (on the worker that made it), so the main
  // thread only uploads it; off where nothing draws the packed form.
  bool packForGpu = true;
  // What uploading one new mesh costs the main thread after UpdateChunks, as whoever
  // uploads them measures it; after start-up each mesh a frame makes is charged this much
  // against chunkWorkBudget, so that the frame's chunk work and its uploads fit together.
  float meshUploadSeconds = 0.0f;

  // Set by whoever keeps a copy of the meshes: from then on every position whose chunk is
  // built, rebuilt or unloaded is noted, once until the next TakeMeshChanges, so that the
  // copy is brought up to date without walking every built chunk.
  bool recordMeshChanges = false;
  // The positions noted since the last call, in the order of their first change. A noted
  // position may since have been unloaded (or built again): its state in chunkMap is what
  // counts.
  std::vector<Vec2i> TakeMeshChanges();
  static constexpr int kMaxPassesPerFrame = 8;

  // What the chunk work of the frames so far came to, for the flight benchmark's report.
  struct WorkCounts {
    uint64_t frames = 0;
    uint64_t passes = 0;
    uint64_t built = 0;              // new positions built
    uint64_t rebuilt = 0;            // rebuilds after changes
    uint64_t meshJobs = 0;           // builds submitted to the workers
    uint64_t dataCopies = 0;         // chunk data copied for them (a copy serves several)
    uint64_t meshesAdopted = 0;      // ... and adopted
    uint64_t meshesStale = 0;        // ... made from data changed since, built again here
    uint64_t meshesBuiltHere = 0;    // built on this thread without a job
    uint64_t meshesTakenOver = 0;    // adopted before they were made: run (or finished) here
    uint64_t passesWaitingMesh = 0;  // passes that ended because the next mesh was not made
    uint64_t framesOverBudget = 0;   // frames whose passes ended at the budget
    uint64_t framesAtPassLimit = 0;  // frames that ran every pass allowed
    uint64_t terrainSkips = 0;       // queued positions passed over, their terrain not made
    uint64_t terrainMadeHere = 0;    // chunks of queued terrain no worker had started, made here
    uint64_t framesEmptyQueue = 0;   // frames that began with nothing in the load queue
    uint64_t alreadyBuilt = 0;       // queued positions found built already
    uint64_t builtPassedOver = 0;    // positions built already, not handed over to the queue
    uint64_t detailPasses = 0;       // details loaded again within a pass
    uint64_t queuedFrames = 0;       // frames the built positions spent in the load queue
    double meshWaitSeconds = 0;      // this thread's time waiting for (or helping with) meshes
    double uploadCharged = 0;        // seconds of uploads charged against the budget
  };
  const WorkCounts& workCounts() const { return workCounts_; }

  std::unique_ptr<ChunkDataManager> chunkDataManager;
  bool isInStartup = true;
  // The chunk of every built position; other layers enumerate the active chunks here.
  std::unordered_map<Vec2i, Chunk*> chunkMap;
  // Public so that tests can make the states a pass must survive (a position queued twice,
  // a pool emptied behind the manager's back, a loading map lit by hand); the game itself
  // only reads them.
  std::deque<Chunk*> chunkPool;
  std::vector<Vec2i> loadQueue;
  std::vector<Vec2i> activeChunks;

  // Copied from the game settings by Initialize.
  int32_t GetRenderDistance() const { return renderDistance; }
  // The main camera as the last UpdateChunks saw it (zero before the first).
  glm::vec3 GetCameraPosition() const { return cameraPosition; }
  glm::vec3 GetCameraForward() const { return cameraForward; }
  // Positions whose mesh waits for a rebuild after a change, and positions waiting to be
  // unloaded, in the order they are served.
  const std::deque<Vec2i>& GetModifiedRebuildQueue() const { return modifiedRebuildQueue; }
  const std::deque<Vec2i>& GetUnloadQueue() const { return unloadQueue; }

  // Which chunk position the frame task streams around: truncation toward zero, unlike the
  // floor of world coordinates, so every x in (-16, 16) is chunk 0.
  static Vec2i CameraChunk(glm::vec3 cameraPosition);

 private:
  int32_t renderDistance = 16;
  int32_t maximumLoadQueueSize = 8;
  std::deque<Vec2i> modifiedRebuildQueue;
  std::deque<Vec2i> modifyNeighborOrder;
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 cameraForward{0.0f};
  bool shouldRenderWaitForUpdate = false;
  std::deque<Vec2i> unloadQueue;
  const Vec2i nFront{0, 1};
  const Vec2i nBack{0, -1};
  const Vec2i nLeft{-1, 0};
  const Vec2i nRight{1, 0};

  // What the frame task knows of each position of the square it scanned, one flag byte a
  // position: it asks a few thousand times a cycle, where hash sets cost an allocation per
  // insert and a hash per question. Positions outside the square have no flag.
  class ScanSquare {
   public:
    static constexpr uint8_t kInRange = 1, kVisible = 2, kActive = 4;
    void Reset(Vec2i lowCorner, int side);
    void Set(Vec2i p, uint8_t flag) {
      if (const int i = Index(p); i >= 0) cells_[size_t(i)] |= flag;
    }
    bool Has(Vec2i p, uint8_t flag) const {
      const int i = Index(p);
      return i >= 0 && (cells_[size_t(i)] & flag) != 0;
    }
    void ClearFlag(uint8_t flag);

   private:
    int Index(Vec2i p) const {
      const int x = p.x - low_.x, z = p.y - low_.y;
      return x >= 0 && x < side_ && z >= 0 && z < side_ ? z * side_ + x : -1;
    }
    Vec2i low_{};
    int side_ = 0;
    std::vector<uint8_t> cells_;
  };

  // The frame task's working lists; they live as long as the task.
  struct Streaming {
    std::vector<Vec2i> visiblePoints;
    std::vector<Vec2i> inRangePoints;
    std::vector<Vec2i> copyOfActiveChunks;
    std::deque<Vec2i> copyOfUnload;
    std::deque<Vec2i> copyOfLoad;
    // Membership of inRangePoints, visiblePoints and (within the square) copyOfActiveChunks.
    ScanSquare square;
  };

  Task ShouldRenderThread1();
  void Scan(Vec2i cameraChunkPos, Streaming& lists) const;
  static std::vector<Vec2i> SortByDistance(const std::vector<Vec2i>& points, Vec2i cameraChunkPos);
  void ChooseAndHandOver(const std::vector<Vec2i>& ordered, Streaming& lists);

  // A mesh on its way from a worker and the versions of the nine chunk data it was made from.
  struct PendingBuild {
    std::array<uint64_t, 9> versions{};
    JobHandle<ChunkMesh> mesh;
  };

  // One pass of UpdateChunks; false when it failed (logged) and the frame's passes end.
  bool RunPass(size_t& queued);
  void RebuildNext();
  void UnloadQueued();
  void LoadNext();
  // Loads every queued position, asks for the meshes of the complete ones and sets found
  // to the first of them; true when some position only waits for its details.
  bool LoadQueued(std::optional<Vec2i>& found);
  // After start-up with workers: the mode in which meshes and terrain come from jobs and a
  // frame's passes follow its budget.
  bool StreamingOnWorkers() const;
  void BuildNew(Vec2i position);
  // Adopts the mesh a worker made for the chunk's position when it is still current,
  // else builds it here.
  void BuildChunk(Chunk& chunk);
  // After start-up, with workers: false (and the mesh asked for) while the mesh of
  // position is not made yet and making it here would not fit the frame's budget, so that
  // the pass ends; the position keeps its turn.
  bool ReadyToBuild(Vec2i position);
  // A pass beyond the frame's first runs only with a mesh to adopt: finished, or one
  // this thread has the budget left to make.
  bool ExtraPassWorthwhile() const;
  bool CanTakeOverMesh() const;
  // The main thread's chunk work of this frame so far, the uploads it owes included.
  float FrameWorkSeconds() const;
  void NoteMeshChange(Vec2i position);
  std::array<uint64_t, 9> CurrentVersions(Vec2i position) const;
  void SubmitBuild(Vec2i position);
  void RequestTerrainAhead(const std::vector<Vec2i>& ordered, const ScanSquare& square);
  // In start-up: the terrain of every position of the square, nearest first, once for each
  // camera chunk the square is streamed around.
  void RequestStartupTerrain(Vec2i centre, const std::vector<Vec2i>& ordered);
  std::vector<Vec2i> UpcomingPoints(glm::vec3 camera, const ScanSquare& square) const;
  // After start-up with workers: makes here, while the frame's budget has room, the terrain
  // of queued positions that no worker has started.
  void MakeQueuedTerrain();
  bool WithinBudget(float moreSeconds) const;

  bool initialized_ = false;
  const TextureMapper* textureMapper_ = nullptr;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::shared_ptr<const TextureMapper> mapperCopy_;  // what build jobs read
  // One builder per job slot (0, the main thread's, is also the pool's), made on first use.
  std::vector<std::shared_ptr<MeshBuilder>> builders_;
  std::optional<Vec2i> nextBuild_;  // found ready, waiting for its mesh
  bool passBuilt_ = false;
  std::unordered_map<Vec2i, uint64_t> queuedAt_;  // the frame each queued position came in
  std::chrono::steady_clock::time_point frameStart_{};
  float uploadsOwed_ = 0.0f;  // this frame's meshes times meshUploadSeconds
  std::vector<Vec2i> meshChanges_;
  std::unordered_set<Vec2i> meshChangeSet_;  // membership of meshChanges_
  // What taking over a mesh has lately cost this thread; starts at a typical build.
  float meshTakeOverSeconds_ = 0.003f;
  // The same for one chunk's terrain.
  float terrainTakeOverSeconds_ = 0.0015f;
  glm::vec3 lastCamera_{0.0f};
  std::optional<int32_t> earlySeed_;           // the seed StartTerrainEarly made chunkDataManager for
  std::optional<Vec2i> startupTerrainCentre_;  // where the start-up square's terrain was asked for  // where the frame
                                               // task's previous cycle saw the camera
  WorkCounts workCounts_;
  // Copies shared by the build jobs asked for together.
  SharedCopies dataCopies_;
  // Declared last so that it goes first: no build job outlives what it uses.
  std::unordered_map<Vec2i, PendingBuild> builds_;
};

}  // namespace oak
