#include "world/chunk_data_manager.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "platform/core/log.h"
#include "world/terrain.h"

namespace oak {

namespace {

// The 3 x 3 square in the order Load and UnloadChunk walk it: the position, front, back,
// left, right, then front-left, front-right, back-left, back-right.
std::array<Vec2i, 9> Square(Vec2i p) {
  constexpr Vec2i front{0, 1}, back{0, -1}, left{-1, 0}, right{1, 0};
  // clang-format off
  return {p, p + front, p + back, p + left, p + right, p + front + left, p + front + right, p + back + left,
          p + back + right};
  // clang-format on
}

// Whether the chunks of p's footprint hold p exactly when p is loaded, and every chunk
// there is referenced only by positions whose footprint covers it. Only asserted.
[[maybe_unused]] bool FootprintAgrees(const std::unordered_map<Vec2i, std::unique_ptr<ChunkData>>& data, Vec2i p,
                                      bool loaded) {
  for (const Vec2i q : ChunkDataManager::Footprint(p)) {
    const auto it = data.find(q);
    if (it == data.end()) {
      if (loaded) return false;
      continue;
    }
    if (it->second->references.contains(p) != loaded) return false;
    for (const Vec2i r : it->second->references) {
      const int dx = std::abs(q.x - r.x), dz = std::abs(q.y - r.y);
      if (dx > 2 || dz > 2 || dx + dz > 3) return false;
    }
  }
  return true;
}

[[noreturn]] void ThrowNotReady(Vec2i chunk) {
  throw std::runtime_error(fmt::format("Chunk {} is not ready", ToString(chunk)));
}

}  // namespace

std::array<Vec2i, 21> ChunkDataManager::Footprint(Vec2i p) {
  std::array<Vec2i, 21> out;
  size_t n = 0;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz)
      if (std::abs(dx) + std::abs(dz) <= 3) out[n++] = p + Vec2i(dx, dz);
  return out;
}

ChunkDataManager::ChunkDataManager(int32_t worldSeed, JobSystem* jobs, const ChunkChangeStore* changes)
    : noise_(std::make_shared<const SeededNoise>(worldSeed)),
      changes_(changes),
      ownJobs_(jobs ? nullptr : std::make_unique<JobSystem>(0)),
      jobs_(jobs ? jobs : ownJobs_.get()) {}

ChunkDataManager::~ChunkDataManager() = default;

uint64_t ChunkDataManager::VersionOf(Vec2i position) const {
  const auto it = data.find(position);
  return it == data.end() ? 0 : it->second->version;
}

bool ChunkDataManager::TerrainReadyFor(Vec2i position) const {
  for (const Vec2i q : Footprint(position)) {
    if (data.contains(q)) continue;
    const auto it = pending_.find(q);
    if (it == pending_.end() || !it->second.job.ready()) return false;
  }
  return true;
}

bool ChunkDataManager::MakeTerrainHere(Vec2i position) {
  for (const Vec2i q : Footprint(position)) {
    if (data.contains(q)) continue;
    const auto it = pending_.find(q);
    if (it != pending_.end() && it->second.job.RunHereIfQueued()) {
      ++terrainCounts_.madeHere;
      return true;
    }
  }
  return false;
}

void ChunkDataManager::RequestTerrain(Vec2i position, JobPriority priority) {
  for (const Vec2i q : Footprint(position)) {
    if (data.contains(q)) continue;
    if (const auto it = pending_.find(q); it != pending_.end()) {
      // Lower priorities have greater values.
      if (priority < it->second.priority) {
        jobs_->Raise(it->second.job, priority);
        it->second.priority = priority;
      }
      continue;
    }
    ++terrainCounts_.requested;
    pending_.emplace(q, PendingTerrain{jobs_->Submit(
                                           [q, noise = noise_](unsigned) {
                                             auto blocks = std::make_unique_for_overwrite<BlockArray>();
                                             GenerateTerrain(q, *blocks, *noise);
                                             return blocks;
                                           },
                                           priority),
                                       priority});
  }
}

ChunkData& ChunkDataManager::OpenOrCreateChunkData(Vec2i position) {
  if (const auto it = data.find(position); it != data.end()) return *it->second;
  auto chunk = std::make_unique<ChunkData>(position, *noise_, changes_);
  if (const auto generated = pending_.find(position); generated != pending_.end()) {
    JobHandle<std::unique_ptr<BlockArray>> job = std::move(generated->second.job);
    pending_.erase(generated);
    if (job.ready()) {
      ++terrainCounts_.adoptedFinished;
      chunk->LoadTerrain(job.Take());
    } else {
      ++terrainCounts_.adoptedWaiting;
      const auto start = std::chrono::steady_clock::now();
      // While a worker makes it, this thread makes what else is queued rather than wait.
      jobs_->Help([&job] { return job.ready(); });
      std::unique_ptr<BlockArray> blocks = job.Take();
      terrainCounts_.waitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      chunk->LoadTerrain(std::move(blocks));
    }
  } else {
    ++terrainCounts_.generatedInline;
    chunk->LoadTerrain();
  }
  Stamp(*chunk);
  ChunkData& created = *chunk;
  data.emplace(position, std::move(chunk));
  return created;
}

ChunkData& ChunkDataManager::LoadCompletely(Vec2i position, Vec2i reference) {
  ChunkData& chunk = OpenOrCreateChunkData(position);
  chunk.references.insert(reference);
  for (const Vec2i offset : {nFront, nBack, nLeft, nRight}) {
    OpenOrCreateChunkData(position + offset).references.insert(reference);
  }
  if (std::find(loadQueue.begin(), loadQueue.end(), position) == loadQueue.end()) loadQueue.push_back(position);
  return chunk;
}

std::optional<bool> ChunkDataManager::LoadAgain(Vec2i position) {
  const std::array<Vec2i, 9> square = Square(position);
  std::array<const ChunkData*, 9> chunks{};
  for (size_t i = 0; i < square.size(); ++i) {
    const auto it = data.find(square[i]);
    if (it == data.end()) return std::nullopt;
    chunks[i] = it->second.get();
  }
  // As LoadCompletely does, in the same order: a chunk whose details are done has left the
  // queue, and comes back until the next Update takes it out again.
  bool ready = true;
  for (size_t i = 0; i < square.size(); ++i) {
    if (std::find(loadQueue.begin(), loadQueue.end(), square[i]) == loadQueue.end()) loadQueue.push_back(square[i]);
    ready = chunks[i]->chunkReady && ready;
  }
  return ready;
}

bool ChunkDataManager::Load(Vec2i position) {
  if (loaded_.contains(position)) {
    if (const std::optional<bool> ready = LoadAgain(position)) return *ready;
    loaded_.erase(position);
  }
  // Which of the 21 chunks of the footprint already held this position, so that a load
  // that fails part-way (an unreadable change file) can be taken back instead of leaving
  // references that no unload would ever release.
  const size_t queuedBefore = loadQueue.size();
  std::array<bool, 21> heldBefore{};
  const std::array<Vec2i, 21> footprint = Footprint(position);
  for (size_t i = 0; i < footprint.size(); ++i) {
    const auto it = data.find(footprint[i]);
    heldBefore[i] = it != data.end() && it->second->references.contains(position);
  }
  try {
    // What is still missing is generated on the workers while this thread creates the
    // chunk data in order, taking over whatever no worker has started.
    RequestTerrain(position);
    bool ready = true;
    for (const Vec2i q : Square(position)) ready = LoadCompletely(q, position).chunkReady && ready;
    // Checked when this load added references; a repeated Load of a held position adds none.
    assert((std::all_of(heldBefore.begin(), heldBefore.end(), [](bool held) { return held; }) ||
            FootprintAgrees(data, position, true)) &&
           "a loaded position must reference its whole footprint");
    loaded_.insert(position);
    return ready;
  } catch (...) {
    loadQueue.resize(queuedBefore);
    for (size_t i = 0; i < footprint.size(); ++i) {
      if (!heldBefore[i]) RemoveReference(footprint[i], position);
    }
    throw;
  }
}

void ChunkDataManager::Update() {
  for (int i = int(loadQueue.size()) - 1; i >= 0; --i) {
    const Vec2i q = loadQueue[size_t(i)];
    ChunkData& chunk = *data.at(q);
    if (chunk.startedLoadingDetails) {
      if (chunk.chunkReady) loadQueue.erase(loadQueue.begin() + i);
      continue;
    }
    const auto find = [this](Vec2i p) -> ChunkData* {
      const auto it = data.find(p);
      return it != data.end() && it->second->terrainReady ? it->second.get() : nullptr;
    };
    ChunkData* front = find(q + nFront);
    ChunkData* left = find(q + nLeft);
    ChunkData* back = find(q + nBack);
    ChunkData* right = find(q + nRight);
    if (chunk.terrainReady && front && left && back && right) {
      chunk.StartDetailsLoading(front, left, back, right);
      Stamp(chunk);
    }
  }
}

void ChunkDataManager::UnloadChunk(Vec2i position) {
  // A failed save must not stop the other chunks from letting go of the position; the
  // first error is raised once every reference is gone.
  loaded_.erase(position);
  std::exception_ptr firstError;
  for (const Vec2i q : Square(position)) {
    try {
      RemoveReferenceInNeighbors(q, position);
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  assert(FootprintAgrees(data, position, false) && "an unloaded position must leave no reference behind");
  if (firstError) std::rethrow_exception(firstError);
}

void ChunkDataManager::RemoveReferenceInNeighbors(Vec2i position, Vec2i reference) {
  std::exception_ptr firstError;
  for (const Vec2i offset : {Vec2i{0, 0}, nFront, nBack, nLeft, nRight}) {
    try {
      RemoveReference(position + offset, reference);
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
}

void ChunkDataManager::RemoveReference(Vec2i position, Vec2i reference) {
  const auto it = data.find(position);
  if (it == data.end()) return;
  ChunkData& chunk = *it->second;
  if (chunk.references.erase(reference) == 0 || !chunk.references.empty()) return;
  // Dropped only once saved: when the save fails the changes stay in memory (SaveAll and
  // a later unload try again) rather than being lost.
  chunk.Unload();
  std::erase(loadQueue, position);
  data.erase(it);
}

BlockId ChunkDataManager::GetBlock(Vec2i chunk, int x, int y, int z) const {
  const auto it = data.find(chunk);
  if (it == data.end() || !it->second->chunkReady) ThrowNotReady(chunk);
  Vec2i target = chunk;
  if (x >= kChunkSize) target.x += 1, x -= kChunkSize;
  else if (x < 0) target.x -= 1, x += kChunkSize;
  if (z >= kChunkSize) target.y += 1, z -= kChunkSize;
  else if (z < 0) target.y -= 1, z += kChunkSize;
  if (x < 0 || x >= kChunkSize || z < 0 || z >= kChunkSize) {
    throw std::out_of_range(fmt::format("GetBlock reaches more than one chunk beyond {}", ToString(chunk)));
  }
  if (y < 0 || y >= kChunkHeight) return BlockTypes::AIR;
  const auto stepped = target == chunk ? it : data.find(target);
  if (stepped == data.end()) ThrowNotReady(target);
  return stepped->second->GetBlock(x, y, z);
}

void ChunkDataManager::Modify(Vec2i chunk, int x, int y, int z, BlockId blockType) {
  const auto it = data.find(chunk);
  if (it == data.end()) ThrowNotReady(chunk);
  ChunkData& target = *it->second;
  // Looked up first: an id outside the catalogue then fails before anything changes.
  const uint8_t level = BlockTypes::lightLevel.at(blockType);
  target.Modify(x, y, z, blockType);
  Stamp(target);
  target.isDirty = true;
  const Vec3i cell(x, y, z);
  if (level != 0) {
    target.lightSources[cell] = level;
    Log::Debugf("LightSource added ({})", int(blockType));
  } else if (target.lightSources.erase(cell) != 0) {
    Log::Debug("LightSource removed");
  }
}

std::vector<ChunkDataManager::SaveFailure> ChunkDataManager::SaveAll() {
  std::vector<Vec2i> dirty;
  for (const auto& [position, chunk] : data) {
    if (chunk->isDirty) dirty.push_back(position);
  }
  // Sorted so that the saves and their log lines come in the same order on every run.
  std::sort(dirty.begin(), dirty.end());
  std::vector<SaveFailure> failures;
  // One full disk must not cost the chunks after it their chance: each is tried.
  for (const Vec2i position : dirty) {
    try {
      data.at(position)->Unload();
    } catch (const std::exception& e) {
      failures.push_back({position, e.what()});
    }
  }
  return failures;
}

}  // namespace oak
