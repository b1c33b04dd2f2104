// The game's scene list, in build order.
#include "app/scenes.h"

#include "core/game_scene_factory.h"
#include "core/game_manager.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/gfx/renderer.h"

namespace oak {

namespace {

// Holds the camera still where the command line put it (or above the origin), for looking
// at a world without walking it.
class ViewCamera final : public Behaviour {
 public:
  explicit ViewCamera(std::optional<CameraPose> pose) : pose_(pose) {}

  void Start() override {
    gfx::Renderer* renderer = engine().devices().renderer;
    if (!renderer) return;
    const CameraPose pose = pose_.value_or(CameraPose{{8.0f, 96.0f, 8.0f}, 0.0f, 25.0f});
    renderer->camera().position = pose.position;
    renderer->camera().rotation = gfx::RotationFromEuler({pose.pitch, pose.yaw, 0.0f});
  }

 private:
  std::optional<CameraPose> pose_;
};

void BuildGameScene(Scene& scene, const AppOptions& options) {
  GameCoreOptions core;
  core.world = WorldInfo{options.world, options.seed};
  core.assetsFolder = options.assetsDir;
  if (options.renderDistance) core.settings.RenderDistance = *options.renderDistance;
  BuildGameCore(scene, core);
  scene.Add<ViewCamera>(options.camera);
}

}  // namespace

void RegisterScenes(Engine& engine, const AppOptions& options) {
  engine.RegisterScene("Game", 0, [options](Scene& scene) { BuildGameScene(scene, options); });
}

}  // namespace oak
