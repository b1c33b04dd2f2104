#pragma once
// The loading screen of the game scene: a renderDistance x renderDistance map in which
// every built chunk lights one pixel, and the percentage of the start-up square built.
// The in-game UI initialises it at start-up; the game manager hides it when start-up ends.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "core/ui.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/gfx/render_globals.h"

namespace oak {

namespace ui {
class UiLayer;
}

class ChunkManager;

class LoadingScreen : public Behaviour, public UI::LoadingScreenPart {
 public:
  // Reads renderDistance from the game settings and the chunk manager of the active world,
  // makes the map all opaque black and uploads it.
  void Initialize() override;
  void SetVisible(bool visible) override { SetActive(visible); }

  void Update() override;
  void OnDestroy() override;

  ChunkManager* chunkManager = nullptr;
  int32_t renderDistance = 0;
  // The map's pixels, row by row from the bottom row. A pixel once white stays white.
  std::vector<glm::vec4> colors;
  gfx::TextureId loadingTexture = gfx::kNoTexture;
  std::string percentageText;

 private:
  // Lights the built positions; true when a pixel changed.
  bool LightActiveChunks(const std::vector<Vec2i>& positions);
  void Upload();
  void Draw(ui::UiLayer& layer) const;
};

}  // namespace oak
