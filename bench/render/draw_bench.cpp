// What the renderer submits for the start-up square around the spawn camera, with chunk
// meshes in the full and in the packed vertex form (the latter also with the sections
// hidden behind solid ground left out), on the null backend (the counts and
// sizes are the renderer's own, so they are those of a GL run). The `before` counters
// repeat the renderer's earlier choice: every mesh whole, culled against the full
// 16 x 256 x 16 column.
#include <memory>

#include <benchmark/benchmark.h>

#include "platform/core/frame_driver.h"
#include "platform/core/log.h"
#include "platform/gfx/renderer.h"
#include "platform/noise/noise.h"
#include "render/chunk_manager.h"
#include "render/section_graph.h"

namespace oak {
namespace {

constexpr int32_t kDrawSeed = 12345;

class StartupRig : public Behaviour {
 public:
  void Update() override {
    if (manager->isInStartup && manager->StartupFinished()) manager->isInStartup = false;
  }
  void LateUpdate() override {
    debugText.clear();
    manager->UpdateChunks({8.0f, 96.0f, 8.0f}, {0.0f, 0.0f, 1.0f}, debugText);
  }
  ChunkManager* manager = nullptr;
  std::string debugText;
};

// The built square, streamed once for every benchmark of this file.
struct Square {
  TextureMapper mapper;
  FrameDriver driver;
  ChunkManager* manager = nullptr;

  Square() {
    Log::SetLevel(LogLevel::Warning);
    driver.RegisterScene("Game", 3, [this](Scene& scene) {
      manager = &scene.Add<ChunkManager>();
      scene.Add<StartupRig>().manager = manager;
      manager->Initialize(16, 8, &mapper, kDrawSeed);
    });
    driver.LoadScene("Game");
    for (int frames = 0; (frames == 0 || manager->isInStartup) && frames < 2000; ++frames) driver.Step(1);
  }
};

Square& TheSquare() {
  static Square square;
  return square;
}

// The camera of the picture tests: above the spawn column, looking north and a little down.
void PlaceSpawnCamera(gfx::Camera& camera) {
  camera.position = {8.0f, 96.0f, 8.0f};
  camera.rotation = gfx::RotationFromEuler({25.0f, 0.0f, 0.0f});
  camera.aspect = 1280.0f / 720.0f;
}

int64_t TrianglesBefore(const ChunkManager& chunks, const gfx::Camera& camera) {
  const gfx::Frustum frustum(camera.ViewProjection());
  int64_t triangles = 0;
  for (const auto& [position, chunk] : chunks.chunkMap)
    if (chunk->active && frustum.Intersects(gfx::ChunkBounds(position)))
      triangles += int64_t(chunk->mesh.indices.size() / 3);
  return triangles;
}

// Whether a world cell of the square is see-through, as the game tells the renderer.
bool OpenCell(const ChunkManager& chunks, int x, int y, int z) {
  if (y < 0 || y >= kChunkHeight) return false;
  const auto it = chunks.chunkDataManager->data.find(Vec2i(x >> 4, z >> 4));
  if (it == chunks.chunkDataManager->data.end() || !it->second->blocks) return false;
  return BlockTypes::IsSeeThrough(it->second->GetBlock(x & 15, y, z & 15));
}

// Uploads the square in one form (0 full, 1 packed, 2 packed with the hidden sections left
// out), then times choosing what to draw from the spawn camera.
void BM_SpawnCameraDrawList(benchmark::State& state) {
  const bool packed = state.range(0) >= 1;
  Square& square = TheSquare();
  auto renderer = gfx::Renderer::CreateNull();
  renderer->SetPackedMeshes(packed);
  if (state.range(0) == 2)
    renderer->SetOpenCellQuery([&square](int x, int y, int z) { return OpenCell(*square.manager, x, y, z); });
  for (const auto& [position, chunk] : square.manager->chunkMap)
    if (chunk->active) renderer->SetChunkMesh(position, chunk->meshVersion, ViewOf(chunk->mesh));
  PlaceSpawnCamera(renderer->camera());
  for (auto _ : state) renderer->DrawFrame(1280, 720);
  const gfx::FrameStats& stats = renderer->stats();
  const gfx::MeshMemory memory = renderer->meshMemory();
  state.SetLabel(state.range(0) == 2 ? "packed, sections culled" : packed ? "packed" : "full");
  state.counters["sections_reached"] = double(stats.sectionsReached);
  state.counters["chunks"] = double(memory.chunks);
  state.counters["triangles"] = double(stats.trianglesSubmitted);
  state.counters["draws"] = double(stats.drawCalls);
  state.counters["bytes_a_vertex"] = memory.bytesPerVertex();
  state.counters["KiB_a_chunk"] = memory.bytesPerChunk() / 1024.0;
  state.counters["vertices_a_chunk"] = double(memory.vertices) / double(memory.chunks);
  state.counters["triangles_before"] = double(TrianglesBefore(*square.manager, renderer->camera()));
}
BENCHMARK(BM_SpawnCameraDrawList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// What the mesh builder adds to a build: the sections' flood fills, over the square.
void BM_ConnectSections(benchmark::State& state) {
  Square& square = TheSquare();
  int64_t chunks = 0;
  for (auto _ : state)
    for (const auto& [position, chunk] : square.manager->chunkMap) {
      if (!chunk->active) continue;
      benchmark::DoNotOptimize(ConnectSections(square.manager->chunkDataManager->data.at(position)->GetBlocks()));
      ++chunks;
    }
  state.counters["chunks_per_s"] = benchmark::Counter(double(chunks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConnectSections)->Unit(benchmark::kMillisecond);

// The cost of packing at upload, over every chunk of the square.
void BM_PackSquare(benchmark::State& state) {
  Square& square = TheSquare();
  gfx::TintPalette palette;
  gfx::PackedMesh packed;
  size_t vertices = 0;
  for (auto _ : state)
    for (const auto& [position, chunk] : square.manager->chunkMap) {
      if (!chunk->active) continue;
      benchmark::DoNotOptimize(gfx::PackMesh(ViewOf(chunk->mesh), palette, packed));
      vertices += chunk->mesh.vertexCount();
    }
  state.counters["vertices_per_s"] = benchmark::Counter(double(vertices), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PackSquare)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace oak
