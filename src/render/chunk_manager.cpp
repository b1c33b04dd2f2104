#include "render/chunk_manager.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/core/log.h"

namespace oak {

namespace {

constexpr float kNearDistance = 48.0f;  // positions this close are loaded whichever way the camera looks
constexpr float kAheadAngle = 70.0f;    // degrees either side of the flat view direction
// cos 70 degrees, and how far from it a cosine must lie for the acos test to be decided
// without taking it: float acos and the conversion to degrees err by far less than this.
constexpr float kCosAheadAngle = 0.34202014f;
constexpr float kCosMargin = 1e-4f;
constexpr float kWaitSeconds = 0.008f;
constexpr int kStartupPasses = 8;
// Positions past the load queue, in need order, whose terrain is started ahead.
constexpr size_t kTerrainLookahead = 16;
// Terrain on its way for chunks this far (in chunks, on either axis) beyond the streamed
// radius is no longer wanted.
constexpr int kTerrainKeepMargin = 4;
// How far ahead of the camera (in blocks, in the direction it moves) the terrain of what it
// will ask for is started: one chunk, which a flight at 60 blocks/s crosses in a quarter of
// a second, about what one worker needs for the terrain of the positions it brings.
constexpr float kUpcomingDistance = 16.0f;

// The 3 x 3 square in the order the chunk data manager walks it.
constexpr std::array<Vec2i, 9> kSquare = {Vec2i{0, 0},  Vec2i{0, 1}, Vec2i{0, -1},  Vec2i{-1, 0}, Vec2i{1, 0},
                                          Vec2i{-1, 1}, Vec2i{1, 1}, Vec2i{-1, -1}, Vec2i{1, -1}};
// A mesh job's versions are compared with CurrentVersions, so both walk the same order.
static_assert(kSquare == kSnapshotSquare);

// The camera's view direction in the ground plane, of length 1, or zero when it looks
// straight up or down.
glm::vec3 FlatForward(glm::vec3 cameraForward) {
  glm::vec3 forward(cameraForward.x, 0.0f, cameraForward.z);
  const float length = glm::length(forward);
  return length > 0.00001f ? forward / length : glm::vec3(0.0f);
}

// After start-up: whether the streaming asks for the position whose lower corner lies at
// toCorner from the camera (flat), and in inRange whether it is within the streamed radius.
// The angle is needed only for a position in range that is not near, and its acos only
// when the cosine lies too close to that of 70 degrees to tell.
bool AheadOrNear(glm::vec3 toCorner, glm::vec3 forward, int renderDistance, bool& inRange) {
  const float d = glm::length(toCorner);
  inRange = d < 16.0f * float(renderDistance);
  // Near counts only within range: with a radius under 48 blocks a near position out of
  // range would be built, dropped by the next cycle and built again, every cycle.
  if (!inRange) return false;
  if (d < kNearDistance) return true;
  const float lengths = d * glm::length(forward);
  if (lengths < 1e-15f) return true;  // no flat view direction: an angle of 0
  const float cosine = std::clamp(glm::dot(toCorner, forward) / lengths, -1.0f, 1.0f);
  if (cosine > kCosAheadAngle + kCosMargin) return true;
  if (cosine < kCosAheadAngle - kCosMargin) return false;
  return glm::degrees(std::acos(cosine)) < kAheadAngle;
}

std::string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// Between passes every pooled chunk object is either free or built at exactly one
// position, and chunkMap and activeChunks name the same positions. Only asserted: it
// walks every active position.
[[maybe_unused]] bool PoolAndMapAgree(const ChunkManager& m) {
  if (m.chunkPool.size() + m.chunkMap.size() != m.chunks().size()) return false;
  if (m.chunks().size() != 4 * size_t(m.GetRenderDistance()) * size_t(m.GetRenderDistance())) return false;
  if (m.chunkMap.size() != m.activeChunks.size()) return false;
  std::vector<Vec2i> active = m.activeChunks;
  std::sort(active.begin(), active.end());
  if (std::adjacent_find(active.begin(), active.end()) != active.end()) return false;
  return std::all_of(active.begin(), active.end(), [&](Vec2i p) {
    const auto it = m.chunkMap.find(p);
    return it != m.chunkMap.end() && it->second->position == p;
  });
}

}  // namespace

ChunkManager::~ChunkManager() { StopAllTasks(); }

void ChunkManager::Initialize(int32_t renderDistance_, int32_t maximumLoadQueueSize_,
                              const TextureMapper* textureMapper, int32_t worldSeed) {
  initialized_ = true;
  renderDistance = renderDistance_;
  maximumLoadQueueSize = maximumLoadQueueSize_;
  textureMapper_ = textureMapper;
  builds_.clear();
  nextBuild_.reset();
  dataCopies_ = {};
  // The terrain started early is kept only for the world it was started for.
  const bool keepEarly = earlySeed_ == worldSeed && chunkDataManager && chunkDataManager->data.empty();
  if (!keepEarly) {
    chunkDataManager = std::make_unique<ChunkDataManager>(worldSeed, jobs, changeStore);
    startupTerrainCentre_.reset();
  }
  earlySeed_.reset();
  mapperCopy_ = std::make_shared<const TextureMapper>(*textureMapper);
  builders_.assign(jobs ? jobs->slotCount() : 1, nullptr);
  builders_[0] = std::make_shared<MeshBuilder>();
  // A copy of the meshes of an earlier world drops them when it learns of these.
  for (const auto& [p, chunk] : chunkMap) NoteMeshChange(p);
  chunkMap.clear();
  chunkPool.clear();
  activeChunks.clear();
  loadQueue.clear();
  queuedAt_.clear();
  unloadQueue.clear();
  modifiedRebuildQueue.clear();
  modifyNeighborOrder.clear();

  const int32_t poolSize = 4 * renderDistance * renderDistance;
  Log::Debugf("Chunk pool size: {}", poolSize);
  // The main thread's builds run one at a time and share one builder.
  chunks_.clear();
  chunks_.reserve(size_t(poolSize));
  for (int32_t i = 0; i < poolSize; ++i) {
    auto chunk = std::make_unique<Chunk>();
    chunk->name = "Chunk " + std::to_string(i);
    chunk->active = false;
    chunk->builder = builders_[0];
    chunkPool.push_back(chunk.get());
    chunks_.push_back(std::move(chunk));
  }
  StartTask(ShouldRenderThread1());
}

void ChunkManager::StartTerrainEarly(int32_t renderDistance_, int32_t worldSeed) {
  if (!jobs || jobs->workerCount() == 0) return;
  renderDistance = renderDistance_;
  chunkDataManager = std::make_unique<ChunkDataManager>(worldSeed, jobs, changeStore);
  earlySeed_ = worldSeed;
  // The same scan as the frame task's first cycle, which runs in Initialize.
  Streaming lists;
  const Vec2i centre = CameraChunk(cameraPosition);
  Scan(centre, lists);
  RequestStartupTerrain(centre, SortByDistance(lists.visiblePoints, centre));
}

void ChunkManager::RequestStartupTerrain(Vec2i centre, const std::vector<Vec2i>& ordered) {
  if (startupTerrainCentre_ == centre) return;
  startupTerrainCentre_ = centre;
  for (const Vec2i p : ordered) chunkDataManager->RequestTerrain(p);
}

Vec2i ChunkManager::CameraChunk(glm::vec3 position) {
  const int32_t tx = int32_t(position.x);
  const int32_t tz = int32_t(position.z);
  return {tx / 16, tz / 16};
}

Task ChunkManager::ShouldRenderThread1() {
  Streaming lists;
  for (;;) {
    lists.visiblePoints.clear();
    lists.inRangePoints.clear();
    lists.copyOfActiveChunks.clear();
    const Vec2i cameraChunkPos = CameraChunk(cameraPosition);
    Scan(cameraChunkPos, lists);
    const std::vector<Vec2i> ordered = SortByDistance(lists.visiblePoints, cameraChunkPos);
    while (shouldRenderWaitForUpdate) co_await WaitSeconds{kWaitSeconds};
    shouldRenderWaitForUpdate = true;
    lists.copyOfActiveChunks = activeChunks;
    ChooseAndHandOver(ordered, lists);
  }
}

void ChunkManager::ScanSquare::Reset(Vec2i lowCorner, int side) {
  low_ = lowCorner;
  side_ = side;
  cells_.assign(size_t(side) * size_t(side), 0);
}

void ChunkManager::ScanSquare::ClearFlag(uint8_t flag) {
  for (uint8_t& cell : cells_) cell &= uint8_t(~flag);
}

void ChunkManager::Scan(Vec2i cameraChunkPos, Streaming& lists) const {
  const glm::vec3 flatCamera(cameraPosition.x, 0.0f, cameraPosition.z);
  const glm::vec3 forward = FlatForward(cameraForward);
  const int side = 2 * renderDistance;
  const int h = renderDistance / 2;
  lists.square.Reset(cameraChunkPos - Vec2i(renderDistance, renderDistance), side);
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const Vec2i p(cameraChunkPos.x - renderDistance + j, cameraChunkPos.y - renderDistance + i);
      const glm::vec3 toCorner = glm::vec3(16.0f * float(p.x), 0.0f, 16.0f * float(p.y)) - flatCamera;
      const float d = glm::length(toCorner);
      const bool near = d < kNearDistance;
      bool inRange = false;
      bool visible = false;
      if (isInStartup) {
        inRange = h < i && i <= renderDistance + h && h < j && j <= renderDistance + h;
        visible = near || inRange;
      } else {
        visible = AheadOrNear(toCorner, forward, renderDistance, inRange);
      }
      if (inRange) {
        lists.inRangePoints.push_back(p);
        lists.square.Set(p, ScanSquare::kInRange);
      }
      if (visible) {
        lists.visiblePoints.push_back(p);
        lists.square.Set(p, ScanSquare::kVisible);
      }
    }
  }
}

// Nearest first by Euclidean chunk distance; equal distances keep scan order. The squared
// integer distance orders exactly as its square root does.
std::vector<Vec2i> ChunkManager::SortByDistance(const std::vector<Vec2i>& points, Vec2i cameraChunkPos) {
  std::vector<Vec2i> ordered = points;
  const auto distance = [cameraChunkPos](Vec2i p) {
    const int64_t dx = p.x - cameraChunkPos.x;
    const int64_t dz = p.y - cameraChunkPos.y;
    return dx * dx + dz * dz;
  };
  std::stable_sort(ordered.begin(), ordered.end(), [&](Vec2i a, Vec2i b) { return distance(a) < distance(b); });
  return ordered;
}

void ChunkManager::ChooseAndHandOver(const std::vector<Vec2i>& ordered, Streaming& lists) {
  // Every position of ordered lies in the scanned square, so the square's flags answer
  // for copyOfActiveChunks there; an active position outside it is out of range.
  lists.square.ClearFlag(ScanSquare::kActive);
  for (const Vec2i p : lists.copyOfActiveChunks) lists.square.Set(p, ScanSquare::kActive);
  for (auto it = lists.copyOfActiveChunks.rbegin(); it != lists.copyOfActiveChunks.rend(); ++it) {
    if (!lists.square.Has(*it, ScanSquare::kInRange)) lists.copyOfUnload.push_back(*it);
  }
  for (const Vec2i p : ordered) {
    if (lists.copyOfLoad.size() == size_t(maximumLoadQueueSize)) break;
    if (!lists.square.Has(p, ScanSquare::kActive)) lists.copyOfLoad.push_back(p);
  }
  while (!lists.copyOfUnload.empty()) {
    unloadQueue.push_back(lists.copyOfUnload.front());
    lists.copyOfUnload.pop_front();
  }
  // What a cycle could not hand over waits in copyOfLoad and is often built by the time
  // the next cycle offers it; queued, it would hold a place for a frame only to be taken
  // out again without a build. With workers after start-up it is passed over here instead.
  const bool skipBuilt = StreamingOnWorkers();
  while (!lists.copyOfLoad.empty() && loadQueue.size() != size_t(maximumLoadQueueSize)) {
    const Vec2i p = lists.copyOfLoad.front();
    lists.copyOfLoad.pop_front();
    if (skipBuilt && chunkMap.contains(p)) {
      ++workCounts_.builtPassedOver;
      continue;
    }
    if (std::find(loadQueue.begin(), loadQueue.end(), p) == loadQueue.end()) {
      loadQueue.push_back(p);
      queuedAt_[p] = workCounts_.frames;
    }
  }
  RequestTerrainAhead(ordered, lists.square);
}

// The workers start on the terrain of what is queued, then of what will be queued next,
// nearest first, so that Load finds it made; terrain for chunks the camera has left
// behind is dropped.
void ChunkManager::RequestTerrainAhead(const std::vector<Vec2i>& ordered, const ScanSquare& square) {
  if (!jobs || jobs->workerCount() == 0) return;
  const Vec2i centre = CameraChunk(cameraPosition);
  const int keep = renderDistance + kTerrainKeepMargin;
  // A queued position keeps its place until it is built, even once left behind, so the
  // terrain of its footprint is kept wherever it lies.
  const auto nearQueued = [this](Vec2i p) {
    return std::any_of(loadQueue.begin(), loadQueue.end(), [p](Vec2i q) {
      const int dx = std::abs(p.x - q.x), dz = std::abs(p.y - q.y);
      return dx <= 2 && dz <= 2 && dx + dz <= 3;
    });
  };
  chunkDataManager->DropTerrainRequests([centre, keep, &nearQueued](Vec2i p) {
    return (std::abs(p.x - centre.x) <= keep && std::abs(p.y - centre.y) <= keep) || nearQueued(p);
  });
  for (const Vec2i p : loadQueue) chunkDataManager->RequestTerrain(p);
  // Start-up streams a fixed square: the workers are given all of its terrain at once, so
  // that they never wait for the frame task's next hand-over while this thread builds.
  if (isInStartup) RequestStartupTerrain(centre, ordered);
  size_t ahead = 0;
  for (const Vec2i p : ordered) {
    if (ahead == kTerrainLookahead) break;
    if (chunkMap.contains(p) || std::find(loadQueue.begin(), loadQueue.end(), p) != loadQueue.end()) continue;
    chunkDataManager->RequestTerrain(p);
    ++ahead;
  }
  // Positions enter the streamed area a few at a time at its rim and a whole row at once
  // when the camera crosses into the next chunk row; had their terrain waited until then,
  // the rim would stay unbuilt for several frames. So the terrain of what the camera will
  // ask for a chunk further on in the direction it moves is started in the background,
  // behind everything asked for already, and only while streaming keeps up (fewer
  // positions wait than the lookahead covers): a camera that outruns it leaves the rim
  // behind before it is ever queued. Start-up streams a fixed square at its own pace.
  const glm::vec3 moved(cameraPosition.x - lastCamera_.x, 0.0f, cameraPosition.z - lastCamera_.z);
  lastCamera_ = cameraPosition;
  if (isInStartup || ahead == kTerrainLookahead || glm::length(moved) < 1e-3f) return;
  for (const Vec2i p : UpcomingPoints(cameraPosition + kUpcomingDistance * glm::normalize(moved), square))
    chunkDataManager->RequestTerrain(p, JobPriority::Background);
}

// What the frame task would ask for with the camera at `camera` and looking the same way,
// less what it asks for now (the scanned square's visible positions), nearest to the
// camera first.
std::vector<Vec2i> ChunkManager::UpcomingPoints(glm::vec3 camera, const ScanSquare& square) const {
  const Vec2i centre = CameraChunk(camera);
  const glm::vec3 flatCamera(camera.x, 0.0f, camera.z);
  const glm::vec3 here(cameraPosition.x, 0.0f, cameraPosition.z);
  const glm::vec3 forward = FlatForward(cameraForward);
  std::vector<std::pair<float, Vec2i>> upcoming;
  for (int i = 0; i < 2 * renderDistance; ++i) {
    for (int j = 0; j < 2 * renderDistance; ++j) {
      const Vec2i p(centre.x - renderDistance + j, centre.y - renderDistance + i);
      const glm::vec3 corner(16.0f * float(p.x), 0.0f, 16.0f * float(p.y));
      bool inRange = false;
      if (!AheadOrNear(corner - flatCamera, forward, renderDistance, inRange) || square.Has(p, ScanSquare::kVisible) ||
          chunkMap.contains(p))
        continue;
      upcoming.emplace_back(glm::length(corner - here), p);
    }
  }
  std::stable_sort(upcoming.begin(), upcoming.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Vec2i> out;
  out.reserve(upcoming.size());
  for (const auto& entry : upcoming) out.push_back(entry.second);
  return out;
}

bool ChunkManager::WithinBudget(float moreSeconds) const { return FrameWorkSeconds() + moreSeconds <= chunkWorkBudget; }

// One worker, busy with the meshes (which go first), leaves the terrain of queued
// positions waiting while this thread sleeps out most of its frame; what of it no worker
// has started is made here, in queue order, with what the pass left of the budget (a mesh
// in turn has had its chance to be made here first). The loads of a later pass take it.
void ChunkManager::MakeQueuedTerrain() {
  if (!StreamingOnWorkers()) return;
  using Clock = std::chrono::steady_clock;
  for (const Vec2i p : loadQueue) {
    if (chunkDataManager->TerrainReadyFor(p)) continue;
    while (WithinBudget(terrainTakeOverSeconds_)) {
      const Clock::time_point start = Clock::now();
      if (!chunkDataManager->MakeTerrainHere(p)) break;
      ++workCounts_.terrainMadeHere;
      const float seconds = std::chrono::duration<float>(Clock::now() - start).count();
      terrainTakeOverSeconds_ = 0.75f * terrainTakeOverSeconds_ + 0.25f * seconds;
    }
    if (!WithinBudget(terrainTakeOverSeconds_)) return;
  }
}

void ChunkManager::UpdateChunks(glm::vec3 cameraPosition_, glm::vec3 cameraForward_, std::string& debugText) {
  try {
    chunkDataManager->Update();
  } catch (const std::exception& e) {
    // The positions still queued in the data manager are tried again next frame.
    Log::Warningf("Loading chunk details failed: {}", e.what());
  }
  cameraPosition = cameraPosition_;
  cameraForward = cameraForward_;
  size_t queued = 0;
  ++workCounts_.frames;
  if (loadQueue.empty()) ++workCounts_.framesEmptyQueue;
  if (isInStartup) {
    for (int pass = 0; pass < kStartupPasses; ++pass) {
      if (!RunPass(queued)) break;
    }
  } else {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    frameStart_ = start;
    uploadsOwed_ = 0.0f;
    Clock::duration last{};
    int pass = 0;
    for (; pass < kMaxPassesPerFrame; ++pass) {
      const Clock::time_point begin = Clock::now();
      if (pass > 0 && (!passBuilt_ || !ExtraPassWorthwhile())) break;
      if (pass > 0 && std::chrono::duration<float>(begin - start + last).count() + uploadsOwed_ > chunkWorkBudget) {
        ++workCounts_.framesOverBudget;
        break;
      }
      passBuilt_ = false;
      const bool ok = RunPass(queued);
      last = Clock::now() - begin;
      if (!ok) break;
    }
    if (pass == kMaxPassesPerFrame) ++workCounts_.framesAtPassLimit;
  }
  dataCopies_.Prune();
  shouldRenderWaitForUpdate = false;
  debugText += fmt::format(" / Chunks (Q:{0} R:{1} A:{2} M:{3})", queued, modifiedRebuildQueue.size(),
                           activeChunks.size(), chunkDataManager->GetChunksInMemoryCount());
}

// A failing build or data load ends this frame's passes; the frame task and the next
// frames go on streaming.
bool ChunkManager::RunPass(size_t& queued) {
  queued = loadQueue.size();
  ++workCounts_.passes;
  try {
    if (!modifiedRebuildQueue.empty()) {
      RebuildNext();
    } else {
      UnloadQueued();
      LoadNext();
      MakeQueuedTerrain();
    }
  } catch (const std::exception& e) {
    Log::Warningf("Chunk update failed: {}", e.what());
    assert(PoolAndMapAgree(*this) && "a failed pass left the pool, chunkMap and activeChunks apart");
    return false;
  }
  assert(PoolAndMapAgree(*this) && "the pool, chunkMap and activeChunks disagree after a pass");
  return true;
}

void ChunkManager::RebuildNext() {
  const Vec2i p = modifiedRebuildQueue.front();
  if (!ReadyToBuild(p)) return;
  modifiedRebuildQueue.pop_front();
  passBuilt_ = true;
  ++workCounts_.rebuilt;
  // A failed rebuild leaves the chunk active with an empty mesh until its next change.
  if (const auto it = chunkMap.find(p); it != chunkMap.end()) {
    BuildChunk(*it->second);
  } else {
    builds_.erase(p);
  }
}

bool ChunkManager::StreamingOnWorkers() const { return !isInStartup && jobs && jobs->workerCount() > 0; }

bool ChunkManager::ReadyToBuild(Vec2i position) {
  if (!StreamingOnWorkers()) return true;
  // A queued rebuild of a position without a chunk is dropped without a build.
  const bool wouldBuild =
      chunkMap.contains(position) || std::find(loadQueue.begin(), loadQueue.end(), position) != loadQueue.end();
  if (!wouldBuild) return true;
  SubmitBuild(position);
  const auto it = builds_.find(position);
  // Without a job (its data cannot be copied) the build here reports why.
  if (it == builds_.end() || it->second.mesh.ready()) return true;
  if (!CanTakeOverMesh()) return false;
  // A mesh the worker is making is waited for only while the budget lasts: a worker slowed
  // down (the machine's other load) could otherwise hold this frame for many
  // milliseconds. Past that the position keeps its turn, as when the budget is spent.
  if (!it->second.mesh.running()) return true;
  const float room = chunkWorkBudget - FrameWorkSeconds() - meshUploadSeconds;
  const auto start = std::chrono::steady_clock::now();
  const bool done = it->second.mesh.WaitUntilDone(
      start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(room)));
  workCounts_.meshWaitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return done;
}

// Two cores give the game one worker, which falls behind when flying fast while this
// thread sleeps out most of its frame: a mesh not made yet is made here (or finished
// waiting for the worker) when the frame's budget has room for it.
bool ChunkManager::CanTakeOverMesh() const { return WithinBudget(meshTakeOverSeconds_ + meshUploadSeconds); }

float ChunkManager::FrameWorkSeconds() const {
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - frameStart_).count() + uploadsOwed_;
}

void ChunkManager::NoteMeshChange(Vec2i position) {
  if (recordMeshChanges && meshChangeSet_.insert(position).second) meshChanges_.push_back(position);
}

std::vector<Vec2i> ChunkManager::TakeMeshChanges() {
  meshChangeSet_.clear();
  return std::exchange(meshChanges_, {});
}

bool ChunkManager::ExtraPassWorthwhile() const {
  if (!jobs || jobs->workerCount() == 0) return false;
  const bool takeOver = CanTakeOverMesh();
  const auto meshReady = [this, takeOver](Vec2i p) {
    const auto it = builds_.find(p);
    return it != builds_.end() && (takeOver || it->second.mesh.ready());
  };
  if (!modifiedRebuildQueue.empty())
    return !chunkMap.contains(modifiedRebuildQueue.front()) || meshReady(modifiedRebuildQueue.front());
  if (nextBuild_) return meshReady(*nextBuild_);
  return std::any_of(loadQueue.begin(), loadQueue.end(), meshReady);
}

std::array<uint64_t, 9> ChunkManager::CurrentVersions(Vec2i position) const {
  std::array<uint64_t, 9> versions{};
  for (size_t i = 0; i < kSquare.size(); ++i) versions[i] = chunkDataManager->VersionOf(position + kSquare[i]);
  return versions;
}

// A build on a worker once the neighbourhood is complete; one already on its way from
// the same data is kept.
void ChunkManager::SubmitBuild(Vec2i position) {
  if (!jobs || jobs->workerCount() == 0) return;
  if (const auto it = builds_.find(position); it != builds_.end() && it->second.versions == CurrentVersions(position))
    return;
  const uint64_t copiesBefore = dataCopies_.made;
  std::shared_ptr<MeshInput> input = Snapshot(*chunkDataManager, position, &dataCopies_);
  workCounts_.dataCopies += dataCopies_.made - copiesBefore;
  if (!input) return;
  PendingBuild pending;
  pending.versions = input->versions;
  ++workCounts_.meshJobs;
  pending.mesh = jobs->Submit(
      [input = std::move(input), mapper = mapperCopy_, builders = &builders_, pack = packForGpu](unsigned slot) {
        std::shared_ptr<MeshBuilder>& builder = (*builders)[slot];
        if (!builder) builder = std::make_shared<MeshBuilder>();
        return builder->Build(input->Neighbourhood(), *mapper, {.prepackForGpu = pack});
      },
      JobPriority::Urgent);
  builds_.insert_or_assign(position, std::move(pending));
}

void ChunkManager::BuildChunk(Chunk& chunk) {
  // Noted before the build: one that fails still leaves the chunk a new (empty) mesh.
  NoteMeshChange(chunk.position);
  // Each new mesh is uploaded after the chunk update; its cost belongs to this frame.
  if (!isInStartup) {
    uploadsOwed_ += meshUploadSeconds;
    workCounts_.uploadCharged += double(meshUploadSeconds);
  }
  const auto it = builds_.find(chunk.position);
  if (it == builds_.end()) {
    ++workCounts_.meshesBuiltHere;
    chunk.Build(*chunkDataManager, *textureMapper_, {.prepackForGpu = packForGpu});
    return;
  }
  PendingBuild pending = std::move(it->second);
  builds_.erase(it);
  if (pending.versions != CurrentVersions(chunk.position)) {
    pending.mesh.Cancel();
    ++workCounts_.meshesStale;
    chunk.Build(*chunkDataManager, *textureMapper_, {.prepackForGpu = packForGpu});
    return;
  }
  chunk.Place();
  ++workCounts_.meshesAdopted;
  if (!pending.mesh.ready()) {
    const auto start = std::chrono::steady_clock::now();
    // In start-up, while the mesh is still being made, this thread works through the
    // queue; afterwards it makes only this mesh (or waits for the worker making it).
    if (isInStartup) {
      jobs->Help([&pending] { return pending.mesh.ready(); });
    } else {
      ++workCounts_.meshesTakenOver;
    }
    ChunkMesh mesh = pending.mesh.Take();
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    workCounts_.meshWaitSeconds += double(seconds);
    if (!isInStartup) meshTakeOverSeconds_ = 0.75f * meshTakeOverSeconds_ + 0.25f * seconds;
    chunk.Adopt(std::move(mesh));
    return;
  }
  chunk.Adopt(pending.mesh.Take());
}

void ChunkManager::UnloadQueued() {
  while (!unloadQueue.empty()) {
    const Vec2i p = unloadQueue.front();
    unloadQueue.pop_front();
    const auto it = chunkMap.find(p);
    if (it == chunkMap.end()) continue;
    Chunk* chunk = it->second;
    chunk->Unload();
    NoteMeshChange(p);
    builds_.erase(p);
    chunkPool.push_back(chunk);
    std::erase(activeChunks, p);
    chunkMap.erase(it);
    chunkDataManager->UnloadChunk(p);
  }
}

bool ChunkManager::LoadQueued(std::optional<Vec2i>& found) {
  bool detailsWaiting = false;
  for (size_t i = 0; i < loadQueue.size();) {
    const Vec2i p = loadQueue[i];
    bool ready = false;
    // After start-up the main thread does not wait for terrain: a position whose terrain
    // is still being made is loaded in a later pass. Its Load could not have found it
    // ready yet (its square's details need every chunk of the footprint).
    if (StreamingOnWorkers() && !chunkDataManager->TerrainReadyFor(p)) {
      chunkDataManager->RequestTerrain(p);
      ++workCounts_.terrainSkips;
      ++i;
      continue;
    }
    try {
      ready = chunkDataManager->Load(p);
    } catch (const std::exception& e) {
      // Dropped so that it cannot hold up the positions behind it; the frame task offers
      // it again later.
      Log::Warningf("Loading chunk {} failed: {}", ToString(p), e.what());
      loadQueue.erase(loadQueue.begin() + std::ptrdiff_t(i));
      builds_.erase(p);
      queuedAt_.erase(p);
      continue;
    }
    // Its whole footprint exists now, so only details stand between it and its mesh.
    if (!ready) detailsWaiting = true;
    if (ready && !found) found = p;
    if (ready && !chunkMap.contains(p)) SubmitBuild(p);
    ++i;
  }
  return detailsWaiting;
}

void ChunkManager::LoadNext() {
  std::optional<Vec2i> found;
  bool detailsWaiting = LoadQueued(found);
  // Data made by this pass's loads would get its details only in the next frame's Update,
  // and its mesh a frame after that. With workers after start-up the details are loaded
  // now instead, so that the meshes of the positions it completes can be asked for in this
  // frame and are made by the next. One Update completes every position loaded before it;
  // another round is needed only for one whose terrain a worker finished meanwhile, so
  // the rounds are bounded by the queue. They are also chunk work within the frame's
  // budget, the first pass's too: once it is spent, what waits gets its details from the
  // next frame's Update, as without workers.
  for (size_t round = 0;
       detailsWaiting && StreamingOnWorkers() && round <= loadQueue.size() && FrameWorkSeconds() < chunkWorkBudget;
       ++round) {
    ++workCounts_.detailPasses;
    try {
      chunkDataManager->Update();
    } catch (const std::exception& e) {
      // As at the start of the frame: what failed is tried again by the next frame's Update.
      Log::Warningf("Loading chunk details failed: {}", e.what());
      break;
    }
    found.reset();
    detailsWaiting = LoadQueued(found);
  }
  // A position found ready in an earlier pass, whose mesh was not made yet, keeps its turn.
  if (nextBuild_ && std::find(loadQueue.begin(), loadQueue.end(), *nextBuild_) != loadQueue.end()) found = nextBuild_;
  nextBuild_.reset();
  if (!found) return;
  if (chunkMap.contains(*found)) {
    std::erase(loadQueue, *found);
    builds_.erase(*found);
    passBuilt_ = true;
    ++workCounts_.alreadyBuilt;
    queuedAt_.erase(*found);
    return;
  }
  if (!ReadyToBuild(*found)) {
    nextBuild_ = found;
    ++workCounts_.passesWaitingMesh;
    return;
  }
  if (chunkPool.empty()) {
    Log::Warningf("No free chunk object to build {}; it stays queued", ToString(*found));
    return;
  }
  std::erase(loadQueue, *found);
  passBuilt_ = true;
  ++workCounts_.built;
  if (const auto it = queuedAt_.find(*found); it != queuedAt_.end()) {
    workCounts_.queuedFrames += workCounts_.frames - it->second;
    queuedAt_.erase(it);
  }
  BuildNew(*found);
}

void ChunkManager::BuildNew(Vec2i p) {
  Chunk* chunk = chunkPool.front();
  chunkPool.pop_front();
  chunk->position = p;
  chunkMap[p] = chunk;
  try {
    BuildChunk(*chunk);
  } catch (...) {
    // Undo the hand-out so that the pool, chunkMap and activeChunks agree again, and let
    // the data go: the position is no longer queued, so nothing else would release it.
    const std::exception_ptr error = std::current_exception();
    chunkMap.erase(p);
    chunk->Unload();
    chunkPool.push_front(chunk);
    try {
      chunkDataManager->UnloadChunk(p);
    } catch (...) {
      Log::Warningf("Releasing the data of {} failed: {}", ToString(p), ErrorText(std::current_exception()));
    }
    std::rethrow_exception(error);
  }
  activeChunks.push_back(p);
}

bool ChunkManager::StartupFinished() const {
  if (!initialized_) return false;
  return activeChunks.size() >= size_t(renderDistance) * size_t(renderDistance);
}

std::optional<std::vector<Vec2i>> ChunkManager::GetActiveChunkPositions() const {
  if (!initialized_) return std::nullopt;
  return activeChunks;
}

BlockId ChunkManager::GetBlock(Vec2i chunk, int x, int y, int z) const {
  if (!chunkMap.contains(chunk)) throw std::runtime_error("Chunk is not available");
  return chunkDataManager->GetBlock(chunk, x, y, z);
}

bool ChunkManager::Modify(Vec2i chunk, int x, int y, int z, BlockId blockType) {
  if (!modifiedRebuildQueue.empty()) return false;
  if (!chunkMap.contains(chunk)) throw std::runtime_error("Chunk is not available");
  Log::Debugf("Chunk {0} Modifying {1} {2} {3} {4}", ToString(chunk), x, y, z, int(blockType));
  chunkDataManager->Modify(chunk, x, y, z, blockType);

  // The chunk across a border where a block was removed is rebuilt first: light now flows
  // into it through the new opening.
  const bool removed = blockType == BlockTypes::AIR;
  const std::pair<Vec2i, bool> neighbours[4] = {{nFront, z == 15}, {nBack, z == 0}, {nLeft, x == 0}, {nRight, x == 15}};
  modifyNeighborOrder.clear();
  modifyNeighborOrder.push_back(chunk);
  for (const auto& [offset, onBorder] : neighbours) {
    if (removed && onBorder) {
      modifyNeighborOrder.push_front(chunk + offset);
    } else {
      modifyNeighborOrder.push_back(chunk + offset);
    }
  }
  modifiedRebuildQueue.insert(modifiedRebuildQueue.end(), modifyNeighborOrder.begin(), modifyNeighborOrder.end());
  for (const Vec2i offset : {nFront + nLeft, nFront + nRight, nBack + nLeft, nBack + nRight}) {
    modifiedRebuildQueue.push_back(chunk + offset);
  }
  // The nine rebuilds run one per pass, in this order; their meshes are made meanwhile.
  for (const Vec2i p : modifiedRebuildQueue) {
    if (chunkMap.contains(p)) SubmitBuild(p);
  }
  return true;
}

}  // namespace oak
