#include "screens/menu_camera.h"

#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/renderer.h"

namespace oak {

void MenuCamera::Start() {
  rotation = gfx::RotationFromEuler({pitch, 0.0f, 0.0f});
  if (gfx::Renderer* renderer = engine().devices().renderer) {
    // The sky shader reads the same colours in the menu as in the game.
    const auto colour = [](const float (&c)[4]) { return glm::vec4(c[0], c[1], c[2], c[3]); };
    renderer->SetGlobalColor("_SkyColorTop", colour(GameManager::kSkyColorTop));
    renderer->SetGlobalColor("_SkyColorHorizon", colour(GameManager::kSkyColorHorizon));
    renderer->SetGlobalColor("_SkyColorBottom", colour(GameManager::kSkyColorBottom));
  }
  Apply();
}

void MenuCamera::Update() {
  const float degrees = engine().time().deltaTime * rotateSpeed;
  // Turning about the world's up axis, applied on the left, keeps the pitch steady.
  rotation = glm::normalize(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * rotation);
  Apply();
}

void MenuCamera::Apply() const {
  gfx::Renderer* renderer = engine().devices().renderer;
  if (!renderer) return;
  renderer->camera().position = position;
  renderer->camera().rotation = rotation;
}

}  // namespace oak
