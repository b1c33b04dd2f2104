// Terrain generation and the noise samples it is made of. The named chunks are picked for
// their content: a surface chunk where few caves open, and a chunk riddled with caves, where
// most cells need all four cave samples before any ore rule runs.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/noise/noise.h"
#include "world/chunk_data.h"
#include "world/structure.h"
#include "world/terrain.h"

namespace oak {
namespace {

constexpr int32_t kSeed = 12345;

struct NamedChunk {
  const char* name;
  Vec2i position;
};

// Of the 20 x 20 chunks around the origin for seed 12345, (-10, -8) has no cave cell at all
// and (-1, 0) the most (3,183 cells opened between bedrock and surface).
constexpr NamedChunk kSurface{"surface", {-10, -8}};
constexpr NamedChunk kCaves{"caves", {-1, 0}};

void BM_GenerateTerrain(benchmark::State& state, NamedChunk chunk) {
  SetNoiseSeed(kSeed);
  auto blocks = std::make_unique<BlockArray>();
  for (auto _ : state) {
    GenerateTerrain(chunk.position, *blocks);
    benchmark::DoNotOptimize(blocks->data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(chunk.name);
}
BENCHMARK_CAPTURE(BM_GenerateTerrain, surface, kSurface)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateTerrain, caves, kCaves)->Unit(benchmark::kMillisecond);

// The whole LoadTerrain of a chunk data object (allocation, terrain, structure plan, no saved
// changes), as the chunk data manager runs it.
void BM_LoadTerrain(benchmark::State& state, NamedChunk chunk) {
  SetNoiseSeed(kSeed);
  BlockTypes::Initialize();
  Structure::Initialize();
  for (auto _ : state) {
    ChunkData data(chunk.position, kSeed);
    data.LoadTerrain();
    benchmark::DoNotOptimize(data.blocks->data());
  }
  state.SetLabel(chunk.name);
}
BENCHMARK_CAPTURE(BM_LoadTerrain, surface, kSurface)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadTerrain, caves, kCaves)->Unit(benchmark::kMillisecond);

void BM_SampleNoise2D(benchmark::State& state) {
  SetNoiseSeed(kSeed);
  int32_t x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SampleNoise2D(x, 50000 + (x >> 4), 0.01f));
    ++x;
  }
}
BENCHMARK(BM_SampleNoise2D);

void BM_SampleNoise3D(benchmark::State& state) {
  SetNoiseSeed(kSeed);
  int32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SampleNoise3D(50000 + (n >> 10), (n >> 4) & 63, n & 15, 0.1f));
    ++n;
  }
}
BENCHMARK(BM_SampleNoise3D);

// The column form terrain uses: one call per pass over a column's cells (here 64 of them).
void BM_SampleNoise3DColumn(benchmark::State& state) {
  SetNoiseSeed(kSeed);
  int32_t ys[64];
  float out[64];
  for (int n = 0; n < 64; ++n) ys[n] = n + 2;
  int32_t x = 50000;
  for (auto _ : state) {
    SampleNoise3DColumn(x++, -5, ys, 64, 0.1f, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_SampleNoise3DColumn);

}  // namespace
}  // namespace oak
