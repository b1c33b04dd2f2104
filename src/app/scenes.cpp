// Until the game's scenes are wired in, one scene shows the sky.
#include "app/scenes.h"

#include "platform/core/behaviour.h"
#include "platform/core/scene.h"
#include "platform/gfx/renderer.h"

namespace oak {

namespace {
class SkyOnly final : public Behaviour {
 public:
  explicit SkyOnly(std::optional<CameraPose> pose) : pose_(pose) {}

  void Start() override {
    gfx::Renderer* renderer = engine().devices().renderer;
    if (!renderer) return;
    renderer->SetGlobalColor("_SkyColorTop", {0.7692239f, 0.7906416f, 0.8113208f, 1.0f});
    renderer->SetGlobalColor("_SkyColorHorizon", {0.3632075f, 0.6424405f, 1.0f, 1.0f});
    renderer->SetGlobalColor("_SkyColorBottom", {0.1632253f, 0.2146282f, 0.2641509f, 1.0f});
    renderer->SetGlobalFloat("_MinLightLevel", 0.1f);
    const CameraPose pose = pose_.value_or(CameraPose{{8.0f, 100.0f, 8.0f}, 0.0f, 0.0f});
    renderer->camera().position = pose.position;
    renderer->camera().rotation = gfx::RotationFromEuler({pose.pitch, pose.yaw, 0.0f});
  }

 private:
  std::optional<CameraPose> pose_;
};
}  // namespace

void RegisterScenes(Engine& engine, const AppOptions& options) {
  engine.RegisterScene("Game", 0, [camera = options.camera](Scene& scene) { scene.Add<SkyOnly>(camera); });
}

}  // namespace oak
