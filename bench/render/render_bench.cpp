// Chunk builds (light flood and faces) and whole mesh jobs over named inputs, and the whole start-up square
// streamed headless through the frame driver.
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/core/frame_driver.h"
#include "platform/core/log.h"
#include "platform/noise/noise.h"
#include "render/chunk.h"
#include "render/chunk_manager.h"
#include "render/mesh_input.h"

namespace oak {
namespace {

constexpr int32_t kSeed = 1234;

void Prepare() {}

// The generated neighbourhood of a position, loaded as the game loads it.
std::unique_ptr<ChunkDataManager> Neighbourhood(Vec2i position) {
  auto manager = std::make_unique<ChunkDataManager>(kSeed);
  while (!manager->Load(position)) manager->Update();
  return manager;
}

void BuildOnce(benchmark::State& state, ChunkDataManager& manager, Vec2i position) {
  const TextureMapper mapper;
  Chunk chunk;
  chunk.position = position;
  for (auto _ : state) {
    chunk.Build(manager, mapper);
    benchmark::DoNotOptimize(chunk.mesh.positions.data());
  }
  state.counters["vertices"] = double(chunk.mesh.vertexCount());
}

void BM_BuildSurfaceChunk(benchmark::State& state) {
  Prepare();
  auto manager = Neighbourhood({0, 0});
  BuildOnce(state, *manager, {0, 0});
}
BENCHMARK(BM_BuildSurfaceChunk)->Unit(benchmark::kMillisecond);

// The surface chunk with a 12-wide cave carved at y 20..27 under the whole 3 x 3 area,
// lit by glowstone every 8 blocks along its floor.
std::unique_ptr<ChunkDataManager> GlowstoneCave() {
  auto manager = Neighbourhood({0, 0});
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) {
      ChunkData& data = *manager->data.at({dx, dz});
      for (int x = 0; x < 16; ++x)
        for (int z = 2; z < 14; ++z) {
          for (int y = 20; y < 28; ++y) (*data.blocks)[size_t(BlockIndex(x, y, z))] = BlockTypes::AIR;
          if (x % 8 == 0 && z % 8 == 2) {
            (*data.blocks)[size_t(BlockIndex(x, 20, z))] = BlockTypes::GLOWSTONE;
            data.lightSources[Vec3i(x, 20, z)] = 14;
          }
        }
    }
  return manager;
}

void BM_BuildGlowstoneCave(benchmark::State& state) {
  Prepare();
  auto manager = GlowstoneCave();
  BuildOnce(state, *manager, {0, 0});
}
BENCHMARK(BM_BuildGlowstoneCave)->Unit(benchmark::kMillisecond);

// A whole mesh job as a worker runs it: the copies of the neighbourhood (taken on the main
// thread), the build with the worker's own builder, and the packing for the GPU.
void MeshJob(benchmark::State& state, const ChunkDataManager& manager, Vec2i position) {
  const TextureMapper mapper;
  MeshBuilder builder;
  size_t vertices = 0;
  for (auto _ : state) {
    std::shared_ptr<MeshInput> input = Snapshot(manager, position);
    ChunkMesh mesh = builder.Build(input->Neighbourhood(), mapper, {.prepackForGpu = true});
    benchmark::DoNotOptimize(mesh.packed.packed.vertices.data());
    vertices = mesh.vertexCount();
  }
  state.counters["vertices"] = double(vertices);
}

void BM_MeshJobSurfaceChunk(benchmark::State& state) {
  Prepare();
  auto manager = Neighbourhood({0, 0});
  MeshJob(state, *manager, {0, 0});
}
BENCHMARK(BM_MeshJobSurfaceChunk)->Unit(benchmark::kMillisecond);

void BM_MeshJobGlowstoneCave(benchmark::State& state) {
  Prepare();
  auto manager = GlowstoneCave();
  MeshJob(state, *manager, {0, 0});
}
BENCHMARK(BM_MeshJobGlowstoneCave)->Unit(benchmark::kMillisecond);

class CameraRig : public Behaviour {
 public:
  void Update() override {
    if (manager->isInStartup && manager->StartupFinished()) manager->isInStartup = false;
  }
  void LateUpdate() override {
    debugText.clear();
    manager->UpdateChunks({0.0f, 80.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, debugText);
  }
  ChunkManager* manager = nullptr;
  std::string debugText;
};

// Default settings (distance 16, queue 8) from an empty world until start-up ends.
void BM_StartupSquare(benchmark::State& state) {
  Log::SetLevel(LogLevel::Warning);
  Prepare();
  const TextureMapper mapper;
  int frames = 0;
  for (auto _ : state) {
    FrameDriver driver;
    ChunkManager* manager = nullptr;
    driver.RegisterScene("Game", 3, [&](Scene& scene) {
      manager = &scene.Add<ChunkManager>();
      scene.Add<CameraRig>().manager = manager;
      manager->Initialize(16, 8, &mapper, kSeed);
    });
    driver.LoadScene("Game");
    driver.Step(1);
    frames = 1;
    while (manager->isInStartup && frames < 2000) {
      driver.Step(1);
      ++frames;
    }
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_StartupSquare)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace oak
