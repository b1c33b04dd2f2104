// What writing each change through to its chunk file costs an edit: the in-place write
// alone, a whole ChunkData::Modify with and without it, and the atomic flushed rewrite that
// the save at unload does (what a flush per edit would cost instead).
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "blocks/block_types.h"
#include "platform/core/log.h"
#include "save/save_data_manager.h"
#include "world/chunk_data.h"

namespace oak {
namespace {

namespace fs = std::filesystem;

// A world folder on the disk the temporary folder is on (not a memory file system).
struct Folder {
  Folder() : path(fs::temp_directory_path() / ("oak-bench-write-through-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
    save = SaveDataManager::ForWorldFolder(path);
    Log::SetLevel(LogLevel::Off);
  }
  ~Folder() {
    save.reset();
    fs::remove_all(path);
  }
  fs::path path;
  std::unique_ptr<SaveDataManager> save;
};

constexpr size_t kRecordsBeforeReset = 4096;

void BM_WriteThroughOneRecord(benchmark::State& state) {
  Folder folder;
  ChunkSaveData saveData({2, -3});
  for (auto _ : state) {
    if (saveData.changes.size() == kRecordsBeforeReset) {
      state.PauseTiming();
      saveData.changes.clear();
      fs::remove(folder.path / SaveDataManager::GetFileName(saveData.position));
      state.ResumeTiming();
    }
    saveData.changes.emplace_back(uint8_t(saveData.changes.size() & 15), 100, 3, BlockTypes::STONE);
    folder.save->WriteThrough(saveData);
  }
}
BENCHMARK(BM_WriteThroughOneRecord);

std::unique_ptr<ChunkData> ReadyChunk(const SeededNoise& noise, const ChunkChangeStore* changes) {
  auto blocks = std::make_unique<BlockArray>();
  blocks->fill(BlockTypes::AIR);
  auto chunk = std::make_unique<ChunkData>(Vec2i(2, -3), noise, changes);
  chunk->LoadTerrain(std::move(blocks));
  chunk->StartDetailsLoading(nullptr, nullptr, nullptr, nullptr);
  return chunk;
}

// range(0): 1 with the change written through, 0 with no change store (memory only).
void BM_ChunkModify(benchmark::State& state) {
  Folder folder;
  if (state.range(0) == 0) folder.save.reset();
  const SeededNoise noise(7);
  auto chunk = ReadyChunk(noise, folder.save.get());
  int n = 0;
  for (auto _ : state) {
    if (chunk->saveData.changes.size() == kRecordsBeforeReset) {
      state.PauseTiming();
      chunk = ReadyChunk(noise, folder.save.get());
      if (folder.save) fs::remove(folder.path / SaveDataManager::GetFileName(chunk->position));
      state.ResumeTiming();
    }
    chunk->Modify(n & 15, 100 + (n >> 8 & 15), n >> 4 & 15, (n & 1) ? BlockTypes::STONE : BlockTypes::AIR);
    ++n;
  }
}
BENCHMARK(BM_ChunkModify)->Arg(0)->Arg(1);

// The atomic rewrite with its flush, for a chunk of range(0) records.
void BM_AtomicRewrite(benchmark::State& state) {
  Folder folder;
  ChunkSaveData saveData({2, -3});
  for (int i = 0; i < state.range(0); ++i) saveData.changes.emplace_back(uint8_t(i & 15), 100, 3, BlockTypes::STONE);
  for (auto _ : state) folder.save->Save(saveData);
}
BENCHMARK(BM_AtomicRewrite)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace oak
