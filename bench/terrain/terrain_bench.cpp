// Terrain generation and the noise samples it is made of. The named chunks are picked for
// their content: a surface chunk where few caves open, and a chunk riddled with caves, where
// most cells need all four cave samples before any ore rule runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/noise/noise.h"
#include "world/chunk_data.h"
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

// Terrain alone, on one column path; the counters give the 3-D samples a chunk takes and the
// time per sample, so the paths and the sample skips can be read side by side.
void BM_GenerateTerrain(benchmark::State& state, NamedChunk chunk, NoisePath path) {
  if (!NoisePathAvailable(path)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  const SeededNoise noise(kSeed);
  auto blocks = std::make_unique<BlockArray>();
  size_t samples = 0;
  GenerateTerrain(chunk.position, *blocks, CountingNoise<SimplexNoise>{SimplexNoise{noise, path}, &samples});
  for (auto _ : state) {
    GenerateTerrain(chunk.position, *blocks, noise, path);
    benchmark::DoNotOptimize(blocks->data());
    benchmark::ClobberMemory();
  }
  state.counters["samples3D"] = double(samples);
  state.counters["ns_per_sample"] = benchmark::Counter(
      double(samples) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(chunk.name) + ", " + NoisePathName(path));
}
BENCHMARK_CAPTURE(BM_GenerateTerrain, surface_scalar, kSurface, NoisePath::kScalar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateTerrain, surface_lanes4, kSurface, NoisePath::kLanes4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateTerrain, surface_lanes8, kSurface, NoisePath::kLanes8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateTerrain, caves_scalar, kCaves, NoisePath::kScalar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateTerrain, caves_lanes4, kCaves, NoisePath::kLanes4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateTerrain, caves_lanes8, kCaves, NoisePath::kLanes8)->Unit(benchmark::kMillisecond);

// The whole LoadTerrain of a chunk data object (allocation, terrain, structure plan, no saved
// changes), as the chunk data manager runs it.
void BM_LoadTerrain(benchmark::State& state, NamedChunk chunk) {
  const SeededNoise noise(kSeed);
  for (auto _ : state) {
    ChunkData data(chunk.position, noise);
    data.LoadTerrain();
    benchmark::DoNotOptimize(data.blocks->data());
  }
  state.SetLabel(chunk.name);
}
BENCHMARK_CAPTURE(BM_LoadTerrain, surface, kSurface)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadTerrain, caves, kCaves)->Unit(benchmark::kMillisecond);

void BM_SampleNoise2D(benchmark::State& state) {
  const SeededNoise noise(kSeed);
  int32_t x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SampleNoise2D(noise, x, 50000 + (x >> 4), 0.01f));
    ++x;
  }
}
BENCHMARK(BM_SampleNoise2D);

void BM_SampleNoise3D(benchmark::State& state) {
  const SeededNoise noise(kSeed);
  int32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SampleNoise3D(noise, 50000 + (n >> 10), (n >> 4) & 63, n & 15, 0.1f));
    ++n;
  }
}
BENCHMARK(BM_SampleNoise3D);

// The column form terrain uses: one call per pass over a column's cells (here 64 of them).
void BM_SampleNoise3DColumn(benchmark::State& state, NoisePath path) {
  if (!NoisePathAvailable(path)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  const SeededNoise noise(kSeed);
  int32_t ys[64];
  float out[64];
  for (int n = 0; n < 64; ++n) ys[n] = n + 2;
  int32_t x = 50000;
  for (auto _ : state) {
    SampleNoise3DColumn(noise, x++, -5, ys, 64, 0.1f, out, path);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 64);
  state.counters["ns_per_sample"] =
      benchmark::Counter(64e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_SampleNoise3DColumn, scalar, NoisePath::kScalar);
BENCHMARK_CAPTURE(BM_SampleNoise3DColumn, lanes4, NoisePath::kLanes4);
BENCHMARK_CAPTURE(BM_SampleNoise3DColumn, lanes8, NoisePath::kLanes8);

}  // namespace
}  // namespace oak
