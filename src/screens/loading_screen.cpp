#include "screens/loading_screen.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/game_manager.h"
#include "core/world.h"
#include "platform/gfx/image.h"
#include "platform/gfx/renderer.h"
#include "platform/ui/widgets.h"
#include "render/chunk_manager.h"
#include "screens/loading_map.h"
#include "screens/screen_ui.h"

namespace oak {

namespace {

constexpr glm::vec4 kBlack{0, 0, 0, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};

uint8_t ToByte(float channel) { return uint8_t(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

void LoadingScreen::Initialize() {
  if (GameManager::instance) renderDistance = GameManager::instance->gameSettings.RenderDistance;
  if (World::activeWorld) chunkManager = World::activeWorld->chunkManager;
  colors.assign(size_t(std::max(renderDistance, 0)) * size_t(std::max(renderDistance, 0)), kBlack);
  Upload();
}

void LoadingScreen::Update() {
  if (!chunkManager) return;
  if (const auto positions = chunkManager->GetActiveChunkPositions()) {
    percentageText = fmt::format("{}%", LoadingPercent(int64_t(positions->size()), renderDistance));
    if (LightActiveChunks(*positions)) Upload();
  }
  if (ui::UiLayer* layer = screens::FrameUi(*this)) {
    Draw(*layer);
    // Nothing of the world shows through the opaque backdrop; drawing it each frame of the
    // start-up would only slow the start-up down where the drawing is done in software.
    if (gfx::Renderer* renderer = engine().devices().renderer) renderer->CoverWorldInNextFrame();
  }
}

bool LoadingScreen::LightActiveChunks(const std::vector<Vec2i>& positions) {
  bool changed = false;
  for (const Vec2i p : positions) {
    const int64_t index = LoadingMapIndex(p, renderDistance);
    if (!InLoadingMap(index, renderDistance)) continue;
    glm::vec4& pixel = colors[size_t(index)];
    if (pixel != kWhite) {
      pixel = kWhite;
      changed = true;
    }
  }
  return changed;
}

// The renderer has no texture update, so a changed map is uploaded as a new texture that
// replaces the old one; the map is a few hundred pixels and changes only while chunks build.
void LoadingScreen::Upload() {
  gfx::Renderer* renderer = engine().devices().renderer;
  if (!renderer || renderDistance <= 0) return;
  const int rd = renderDistance;
  gfx::Image image(rd, rd);
  for (int row = 0; row < rd; ++row) {
    for (int column = 0; column < rd; ++column) {
      const glm::vec4& c = colors[size_t(row) * size_t(rd) + size_t(column)];
      // colors counts rows from the bottom; the image's row 0 is its top.
      image.Set(column, rd - 1 - row, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
    }
  }
  const gfx::TextureId previous = loadingTexture;
  loadingTexture = renderer->CreateTexture(image, {.mipLevels = 1, .pointFiltering = true});
  if (previous != gfx::kNoTexture) renderer->DestroyTexture(previous);
}

void LoadingScreen::Draw(ui::UiLayer& layer) const {
  const glm::vec2 screen = layer.canvas().size();
  // Wide enough that the panel's rounded corners lie off the screen: the backdrop covers
  // every pixel, as the renderer is told.
  ui::PanelBackground(layer, {ui::Anchor::Centre, {0, 0}, screen + glm::vec2(64)}, screens::kBackdrop);
  ui::Text(layer, {ui::Anchor::Centre, {0, 250}, {0, 0}}, "Loading world", {.size = screens::kHeadingSize});
  gfx::Renderer* renderer = engine().devices().renderer;
  const uintptr_t handle = renderer ? renderer->NativeTextureHandle(loadingTexture) : 0;
  if (handle != 0) {
    // The texture's v = 0 is the map's bottom row, which belongs at the bottom of the image.
    ui::Image(layer, handle, {ui::Anchor::Centre, {0, 20}, {320, 320}}, ui::UvRect::FromBottomUp(0, 0, 1, 1));
  }
  ui::Text(layer, {ui::Anchor::Centre, {0, -190}, {0, 0}}, percentageText, {.size = screens::kHeadingSize});
}

void LoadingScreen::OnDestroy() {
  gfx::Renderer* renderer = engine().devices().renderer;
  if (renderer && loadingTexture != gfx::kNoTexture) renderer->DestroyTexture(loadingTexture);
  loadingTexture = gfx::kNoTexture;
}

}  // namespace oak
