// The chunk data cache: the first Load of a position in fresh territory (21 terrain
// generations and plans), the Update after it (9 detail loads), and one detail load.
// No save data manager is open, so no change files are read.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/noise/noise.h"
#include "world/chunk_data_manager.h"

namespace oak {
namespace {

constexpr int32_t kSeed = 12345;
constexpr Vec2i kFresh{0, 0};

void SetUpWorld() {}

void BM_LoadFresh(benchmark::State& state) {
  SetUpWorld();
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = std::make_unique<ChunkDataManager>(kSeed);
    state.ResumeTiming();
    benchmark::DoNotOptimize(manager->Load(kFresh));
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  state.counters["chunks"] = 21;
}
BENCHMARK(BM_LoadFresh)->Unit(benchmark::kMillisecond);

void BM_UpdateAfterFreshLoad(benchmark::State& state) {
  SetUpWorld();
  for (auto _ : state) {
    state.PauseTiming();
    auto manager = std::make_unique<ChunkDataManager>(kSeed);
    manager->Load(kFresh);
    state.ResumeTiming();
    manager->Update();
    state.PauseTiming();
    manager.reset();
    state.ResumeTiming();
  }
  state.counters["detail_loads"] = 9;
}
BENCHMARK(BM_UpdateAfterFreshLoad)->Unit(benchmark::kMicrosecond);

void BM_LoadDetails(benchmark::State& state) {
  SetUpWorld();
  const SeededNoise noise(kSeed);
  size_t structures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto chunk = std::make_unique<ChunkData>(kFresh, noise);
    chunk->LoadTerrain();
    structures = chunk->structures.size();
    state.ResumeTiming();
    // The neighbours are only held while details load; none of them is read.
    chunk->StartDetailsLoading(nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(chunk->highestNonAirBlock.data());
    state.PauseTiming();
    chunk.reset();
    state.ResumeTiming();
  }
  state.counters["structures"] = double(structures);
}
BENCHMARK(BM_LoadDetails)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace oak
