// Costs of one fixed step of the player's body and of the rays the game casts each frame.
// The grid is a 64 x 256 x 64 tile repeated without end, read the way the game's query reads
// chunk blocks: one flat array lookup per cell.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/physics/physics_world.h"

namespace oak::physics {
namespace {

constexpr int kTile = 64;
constexpr int kHeight = 256;

class TiledTerrain : public CellQuery {
 public:
  TiledTerrain() : cells_(size_t(kTile) * kHeight * kTile, CellKind::Empty) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> bump(0, 3), tree(0, 99);
    for (int x = 0; x < kTile; ++x)
      for (int z = 0; z < kTile; ++z) {
        const int ground = 60 + bump(rng) / 3;
        for (int y = 0; y <= ground; ++y) At(x, y, z) = CellKind::Solid;
        if (tree(rng) == 0) {
          for (int y = ground + 1; y <= ground + 6; ++y) At(x, y, z) = CellKind::SeeThroughSolid;
        }
      }
  }
  CellKind Cell(int x, int y, int z) const override { return cells_[Index(x & (kTile - 1), y, z & (kTile - 1))]; }

 private:
  static size_t Index(int x, int y, int z) { return (size_t(x) * kHeight + size_t(y)) * kTile + size_t(z); }
  CellKind& At(int x, int y, int z) { return cells_[Index(x, y, z)]; }
  std::vector<CellKind> cells_;
};

struct Scene {
  Scene() {
    world.SetCellQuery(&terrain);
    player = &world.CreateBody({.size = {0.6f, 1.8f, 0.6f}, .position = {8.5f, 70.0f, 8.5f}, .layer = 8, .mass = 70});
  }
  TiledTerrain terrain;
  PhysicsWorld world;
  Body* player;
};

constexpr uint32_t kNoPlayer = ~(1u << 8);

// Walking on uneven ground with gravity, as the game drives the body every fixed step.
void BM_BodyStepWalking(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    const glm::vec3 v = s.player->velocity();
    s.player->SetVelocity({4.5f, v.y, 1.5f});
    s.player->AddForce({0, -20.0f * 70, 0});
    s.world.Step(0.02f);
    benchmark::DoNotOptimize(s.player->position());
  }
}
BENCHMARK(BM_BodyStepWalking);

// A fall at 60 units a second: the vertical sweep crosses a cell or more per step.
void BM_BodyStepFallingFast(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    if (s.player->grounded()) s.player->SetPosition({8.5f, 250.0f, 8.5f});
    s.player->SetVelocity({0, -60.0f, 0});
    s.world.Step(0.02f);
    benchmark::DoNotOptimize(s.player->position());
  }
}
BENCHMARK(BM_BodyStepFallingFast);

std::vector<glm::vec3> LookDirections(float minY, float maxY) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> yaw(0, 6.2831853f), pitch(minY, maxY);
  std::vector<glm::vec3> dirs(256);
  for (glm::vec3& d : dirs) {
    const float a = yaw(rng), p = pitch(rng);
    d = {std::cos(a) * std::cos(p), std::sin(p), std::sin(a) * std::cos(p)};
  }
  return dirs;
}

// The block ray of the player: length 5 from the eye, looking anywhere from down to level.
void BM_BlockRayLength5(benchmark::State& state) {
  Scene s;
  s.player->SetPosition({8.5f, 62.9f, 8.5f});
  const std::vector<glm::vec3> dirs = LookDirections(-1.5f, 0.2f);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto hit = s.world.Raycast({8.5f, 63.5f, 8.5f}, dirs[i++ & 255], 5.0f, kNoPlayer);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_BlockRayLength5);

// The free camera's unlimited ray, level across open sky above the terrain: the worst case,
// walked until the length cap.
void BM_UnlimitedRayLevelOpenSky(benchmark::State& state) {
  Scene s;
  const std::vector<glm::vec3> dirs = LookDirections(0, 0);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        s.world.Raycast({8.5f, 200.5f, 8.5f}, dirs[i++ & 255], std::numeric_limits<float>::infinity(), 0xFFFFFFFBu));
  }
}
BENCHMARK(BM_UnlimitedRayLevelOpenSky);

// Unlimited and tilted up into the sky: ends where it leaves the block rows.
void BM_UnlimitedRayUpIntoSky(benchmark::State& state) {
  Scene s;
  const std::vector<glm::vec3> dirs = LookDirections(0.2f, 1.2f);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        s.world.Raycast({8.5f, 80.5f, 8.5f}, dirs[i++ & 255], std::numeric_limits<float>::infinity(), 0xFFFFFFFBu));
  }
}
BENCHMARK(BM_UnlimitedRayUpIntoSky);

}  // namespace
}  // namespace oak::physics

BENCHMARK_MAIN();
