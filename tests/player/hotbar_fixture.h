#pragma once
// A game scene with just the in-game interface, stepped by the frame driver over a
// headless 1280 x 720 UI layer: the UI holder with the hotbar, the jump button and the
// on-screen controls, with recording player hooks. A game manager outside the scene
// serves the texture mapper, and a world outside it the debug line.
//
// The reference canvas equals the display, so one canvas unit is one pixel: a control
// placed `offset` from the bottom-left corner sits at (offset.x, 720 - offset.y).

#include <memory>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "blocks/texture_mapper.h"
#include "core/game_manager.h"
#include "core/ui.h"
#include "core/world.h"
#include "platform/core/frame_driver.h"
#include "platform/ui/ui_layer.h"
#include "player/continues_button.h"
#include "player/hotbar.h"
#include "player/in_game_controls.h"

namespace oak::testing {

// The player's side of the hooks.
struct RecordingPlayer {
  int jumps = 0;
  int stillPressed = 0;
  int places = 0;
  int removes = 0;
  int pauses = 0;
  bool JumpButtonIsStillPressed = false;
  glm::vec2 movement{0};
  glm::vec2 camera{0};

  PlayerHooks Hooks() {
    return {.Jump = [this] { ++jumps; },
            .JumpbtnStillPressed = [this] { ++stillPressed, JumpButtonIsStillPressed = true; },
            .PlaceCubes = [this] { ++places; },
            .RemoveCubes = [this] { ++removes; },
            .ClearJumpHeld = [this] { JumpButtonIsStillPressed = false; },
            .SetJoysticks = [this](glm::vec2 m, glm::vec2 c) { movement = m, camera = c; }};
  }
};

// Opens the UI frame before every other update, as the app's loop does before a frame.
class UiFrameOpener final : public Behaviour {
 public:
  void Update() override { engine().devices().ui->BeginFrame(engine().time().deltaTime, engine().input().pointers()); }
};

// Stands in for the game manager's calls into the UI holder.
class UiDriver final : public Behaviour {
 public:
  UI* ui = nullptr;
  void Start() override { ui->Initialize(); }
  void Update() override { ui->UpdateUI(); }
};

class HotbarScene : public ::testing::Test {
 protected:
  static constexpr int64_t kFinger = 1;
  static constexpr int64_t kThumb = 2;

  void SetUp() override {
    manager_.textureMapper = std::make_unique<TextureMapper>();
    GameManager::instance = &manager_;
    World::activeWorld = &world_;
    driver.engine().devices().ui = layer.get();
    driver.engine().onDraw = [this] { layer->EndFrame(); };
    driver.RegisterScene("Game", 3, [this](Scene& scene) {
      scene.Add<UiFrameOpener>();
      ui = &scene.Add<UI>();
      hotbar = &scene.Add<Hotbar>();
      ui->hotbar = hotbar;
      scene.Add<UiDriver>().ui = ui;
      controls = &AddInGameControls(scene, player.Hooks(), [this] { ++player.pauses; });
    });
    driver.LoadScene("Game");
    driver.Step();
  }

  // Pixel centre of a placement on the 1280 x 720 display.
  glm::vec2 At(const ui::Placement& p) const { return layer->canvas().ToScreen(p).centre(); }
  glm::vec2 SlotAt(int i) const {
    return At(Hotbar::ToPlacement(hotbar->elementGraphics[size_t(i)].anchoredPosition, Hotbar::kSlotSize));
  }
  void Tap(glm::vec2 at) {
    driver.PointerDown(kFinger, at);
    driver.PointerUp(kFinger, at, 1);
    driver.Step(2);
  }

  std::unique_ptr<ui::UiLayer> layer = ui::UiLayer::CreateHeadless({1280, 720});
  GameManager manager_;
  World world_;
  RecordingPlayer player;
  FrameDriver driver;
  UI* ui = nullptr;
  Hotbar* hotbar = nullptr;
  InGameControls* controls = nullptr;
};

}  // namespace oak::testing
