#pragma once
// The screens' scenes stepped by the frame driver with a headless UI layer and recording
// services: every frame opens a UI frame before the engine's and closes it when drawing,
// as the app's loop does, so scripted pointer clicks reach the screens' buttons.

#include <memory>

#include <gtest/gtest.h>

#include "platform/core/frame_driver.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_layer.h"

namespace oak::testing {

class RecordingServices : public Services {
 public:
  void ShowNativeAd() override { ++nativeAdsShown; }
  void OpenPrivacyPolicy() override { ++privacyPages; }
  void OpenCustomerService() override { ++supportPages; }
  void OpenMoreGames() override { ++moreGamesPages; }
  void QuitApplication() override { ++quits; }
  void HideAgeVerificationPanel() override {}
  void DisableLogCanvas() override {}
  bool IsNetworkReachable() override { return reachable; }

  int privacyPages = 0;
  int supportPages = 0;
  int moreGamesPages = 0;
  int quits = 0;
  bool reachable = true;
};

class ScreensFixture : public ::testing::Test {
 protected:
  ScreensFixture() {
    Engine& engine = driver.engine();
    engine.devices().ui = ui.get();
    engine.devices().services = &services;
    engine.onDraw = [this] { ui->EndFrame(); };
  }

  // Runs frames, each inside a UI frame that sees the pointers scripted for it.
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      driver.Schedule(0, [this](Input& input) { ui->BeginFrame(driver.frameTime(), input.pointers()); });
      driver.Step(1);
    }
  }

  // A mouse click on the centre of a placement: down in one frame, up in the next.
  void Click(const ui::Placement& placement) {
    const glm::vec2 at = ui->canvas().ToScreen(placement).centre();
    driver.PointerDown(Input::kMousePointerId, at, 0);
    driver.PointerUp(Input::kMousePointerId, at, 1);
    Frame(2);
  }

  std::string SceneName() { return driver.scene() ? driver.scene()->name() : std::string(); }

  // Destroyed last: the scene's behaviours may still reach the layer while they go.
  std::unique_ptr<ui::UiLayer> ui = ui::UiLayer::CreateHeadless({1280, 720});
  RecordingServices services;
  FrameDriver driver{FrameDriverOptions{.frameTime = 1.0f / 60.0f, .persistPreferences = false}};
};

}  // namespace oak::testing
