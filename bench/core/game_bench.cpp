// Start-up of the game scene with the null renderer: frames and wall time from the scene's
// first frame until the start-up square is built.
#include <benchmark/benchmark.h>

#include "core/game_manager.h"
#include "core/game_scene_factory.h"
#include "platform/core/frame_driver.h"
#include "platform/core/log.h"
#include "platform/gfx/renderer.h"
#include "platform/physics/physics_world.h"

namespace oak {
namespace {

void BM_GameStartupNullRenderer(benchmark::State& state) {
  Log::SetLevel(LogLevel::Off);
  int frames = 0;
  for (auto _ : state) {
    FrameDriver driver;
    auto renderer = gfx::Renderer::CreateNull();
    physics::PhysicsWorld physics;
    driver.engine().devices().renderer = renderer.get();
    driver.engine().devices().physics = &physics;
    driver.RegisterScene("Game", 3, [](Scene& scene) {
      GameCoreOptions options;
      options.world = WorldInfo{"Bench", 12345};
      options.assetsFolder = OAK_SOURCE_ASSETS_DIR;
      BuildGameCore(scene, options);
    });
    driver.LoadScene("Game");
    driver.Step(1);
    const int before = int(driver.time().frameCount);
    driver.StepUntil([] { return GameManager::instance && !GameManager::instance->isInStartup; }, 10000);
    frames = int(driver.time().frameCount) - before;
    driver.engine().Shutdown();
    driver.engine().devices() = {};
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_GameStartupNullRenderer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace oak
