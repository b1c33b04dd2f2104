#include "screens/menu_camera.h"

#include <algorithm>
#include <utility>

#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/png.h"
#include "platform/gfx/renderer.h"

namespace oak {

namespace {

constexpr const char* kBackdropTexture = "_Backdrop";
constexpr const char* kBackdropWeight = "_BackdropWeight";

std::optional<gfx::Image> DecodeBackdrop(const std::filesystem::path& file) {
  try {
    return gfx::ReadPng(file);
  } catch (const std::exception& e) {
    Log::Warningf("The menu's backdrop is not shown: {}", e.what());
    return std::nullopt;
  }
}

}  // namespace

void MenuCamera::Start() {
  rotation = gfx::RotationFromEuler({pitch, 0.0f, 0.0f});
  if (gfx::Renderer* renderer = engine().devices().renderer) {
    // The sky shader reads the same colours in the menu as in the game.
    // clang-format off
    const auto colour = [](const float (&c)[4]) { return glm::vec4(c[0], c[1], c[2], c[3]); };
    // clang-format on
    renderer->SetGlobalColor("_SkyColorTop", colour(GameManager::kSkyColorTop));
    renderer->SetGlobalColor("_SkyColorHorizon", colour(GameManager::kSkyColorHorizon));
    renderer->SetGlobalColor("_SkyColorBottom", colour(GameManager::kSkyColorBottom));
    renderer->SetGlobalFloat(kBackdropWeight, 0.0f);
    // A renderer that draws nothing has no use for the picture.
    if (!renderer->isNull()) StartBackdropDecode();
  }
  Apply();
}

void MenuCamera::StartBackdropDecode() {
  if (backdropFile.empty()) return;
  JobSystem* jobs = engine().devices().jobs;
  // An inline pool would only run the job when its result is taken, which is now.
  if (!jobs || jobs->workerCount() == 0) {
    decoded_ = DecodeBackdrop(backdropFile);
    return;
  }
  decoding_ = jobs->Submit([file = backdropFile](unsigned) { return DecodeBackdrop(file); });
}

void MenuCamera::Update() {
  const float degrees = engine().time().deltaTime * rotateSpeed;
  // Turning about the world's up axis, applied on the left, keeps the pitch steady.
  rotation = glm::normalize(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * rotation);
  AdoptDecodedBackdrop();
  Apply();
}

void MenuCamera::AdoptDecodedBackdrop() {
  gfx::Renderer* renderer = engine().devices().renderer;
  if (!renderer) return;
  if (decoding_.ready()) decoded_ = decoding_.Take();
  if (std::optional<gfx::Image> picture = std::exchange(decoded_, std::nullopt)) {
    // One level, smooth filtering: the picture is magnified, never seen from afar.
    backdrop_ = renderer->CreateTexture(*picture, {.mipLevels = 1, .pointFiltering = false});
    renderer->SetGlobalTexture(kBackdropTexture, backdrop_);
    Log::Debugf("Menu backdrop shown ({} x {})", picture->width, picture->height);
  }
  if (backdrop_ == gfx::kNoTexture || backdropWeight_ >= 1.0f) return;
  // Faded in from the sky, which it matches at the horizon, rather than popping in.
  backdropWeight_ = std::min(1.0f, backdropWeight_ + engine().time().deltaTime / backdropFadeSeconds);
  renderer->SetGlobalFloat(kBackdropWeight, backdropWeight_);
}

void MenuCamera::OnDestroy() {
  // The renderer outlives the scene: the next scene must see its own sky.
  decoding_.Cancel();
  decoded_.reset();
  gfx::Renderer* renderer = engine().devices().renderer;
  if (!renderer || backdrop_ == gfx::kNoTexture) return;
  renderer->SetGlobalFloat(kBackdropWeight, 0.0f);
  renderer->globals().textures.erase(kBackdropTexture);
  renderer->DestroyTexture(backdrop_);
  backdrop_ = gfx::kNoTexture;
}

void MenuCamera::Apply() const {
  gfx::Renderer* renderer = engine().devices().renderer;
  if (!renderer) return;
  renderer->camera().position = position;
  renderer->camera().rotation = rotation;
}

}  // namespace oak
