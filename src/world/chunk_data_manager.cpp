#include "world/chunk_data_manager.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/core/log.h"
#include "save/save_data_manager.h"
#include "world/terrain.h"

namespace oak {

namespace {

// The 3 x 3 square in the order Load and UnloadChunk walk it: the position, front, back,
// left, right, then front-left, front-right, back-left, back-right.
std::array<Vec2i, 9> Square(Vec2i p) {
  constexpr Vec2i front{0, 1}, back{0, -1}, left{-1, 0}, right{1, 0};
  return {p, p + front, p + back, p + left, p + right, p + front + left, p + front + right, p + back + left,
          p + back + right};
}

// The 5 x 5 square around p without its corners: every chunk that Load(p) references.
std::array<Vec2i, 21> Footprint(Vec2i p) {
  std::array<Vec2i, 21> out;
  size_t n = 0;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz)
      if (std::abs(dx) + std::abs(dz) <= 3) out[n++] = p + Vec2i(dx, dz);
  return out;
}

// Threads that terrain generation may use at once, the calling thread included.
[[maybe_unused]] constexpr unsigned kMaxTerrainThreads = 6;

// Runs work(i) for i in [0, count) on the calling thread and a few workers, and returns
// when all are done; the first exception any of them threw is raised here.
template <typename Work>
void ParallelFor(size_t count, const Work& work) {
  std::atomic<size_t> next{0};
  std::mutex errorMutex;
  std::exception_ptr error;
  const auto drain = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        work(i);
      } catch (...) {
        const std::lock_guard lock(errorMutex);
        if (!error) error = std::current_exception();
      }
    }
  };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A page without cross-origin isolation has no threads: everything runs here, in order.
  drain();
#else
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>({count, hardware, kMaxTerrainThreads});
  {
    std::vector<std::jthread> workers;
    for (size_t t = 1; t < threads; ++t) {
      // Without a new thread the work still gets done, by those already running.
      try {
        workers.emplace_back(drain);
      } catch (const std::system_error&) {
        break;
      }
    }
    drain();
  }
#endif
  if (error) std::rethrow_exception(error);
}

[[noreturn]] void ThrowNotReady(Vec2i chunk) {
  throw std::runtime_error(fmt::format("Chunk {} is not ready", ToString(chunk)));
}

}  // namespace

ChunkDataManager::ChunkDataManager(int32_t worldSeed) : worldSeed_(worldSeed) {}

ChunkData& ChunkDataManager::OpenOrCreateChunkData(Vec2i position) {
  if (const auto it = data.find(position); it != data.end()) return *it->second;
  auto chunk = std::make_unique<ChunkData>(position, worldSeed_);
  if (const auto generated = pregenerated_.find(position); generated != pregenerated_.end()) {
    chunk->LoadTerrain(std::move(generated->second));
    pregenerated_.erase(generated);
  } else {
    chunk->LoadTerrain();
  }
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

bool ChunkDataManager::Load(Vec2i position) {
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
    PregenerateTerrain(position);
    bool ready = true;
    for (const Vec2i q : Square(position)) ready = LoadCompletely(q, position).chunkReady && ready;
    pregenerated_.clear();
    return ready;
  } catch (...) {
    pregenerated_.clear();
    loadQueue.resize(queuedBefore);
    for (size_t i = 0; i < footprint.size(); ++i) {
      if (!heldBefore[i]) RemoveReference(footprint[i], position);
    }
    throw;
  }
}

void ChunkDataManager::PregenerateTerrain(Vec2i position) {
  std::vector<Vec2i> missing;
  for (const Vec2i q : Footprint(position)) {
    if (!data.contains(q)) missing.push_back(q);
  }
  // One chunk is not worth a thread; the ordinary path generates it in place.
  if (missing.size() < 2) return;
  std::vector<std::unique_ptr<BlockArray>> blocks(missing.size());
  ParallelFor(missing.size(), [&](size_t i) {
    blocks[i] = std::make_unique_for_overwrite<BlockArray>();
    GenerateTerrain(missing[i], *blocks[i]);
  });
  for (size_t i = 0; i < missing.size(); ++i) pregenerated_.emplace(missing[i], std::move(blocks[i]));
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
    if (chunk.terrainReady && front && left && back && right) chunk.StartDetailsLoading(front, left, back, right);
  }
}

void ChunkDataManager::UnloadChunk(Vec2i position) {
  // A failed save must not stop the other chunks from letting go of the position; the
  // first error is raised once every reference is gone.
  std::exception_ptr firstError;
  for (const Vec2i q : Square(position)) {
    try {
      RemoveReferenceInNeighbors(q, position);
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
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
  target.isDirty = true;
  const Vec3i cell(x, y, z);
  if (level != 0) {
    target.lightSources[cell] = level;
    Log::Debugf("LightSource added ({})", int(blockType));
  } else if (target.lightSources.erase(cell) != 0) {
    Log::Debug("LightSource removed");
  }
}

void ChunkDataManager::SaveAll() {
  std::vector<Vec2i> dirty;
  for (const auto& [position, chunk] : data) {
    if (chunk->isDirty) dirty.push_back(position);
  }
  // Sorted so that the saves and their log lines come in the same order on every run.
  std::sort(dirty.begin(), dirty.end());
  for (const Vec2i position : dirty) data.at(position)->Unload();
}

}  // namespace oak
