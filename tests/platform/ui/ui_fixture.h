#pragma once
// A headless UI layer on a 1280 x 720 display with scripted pointers, stepped frame by frame.

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/pointer_script.h"
#include "platform/ui/ui_layer.h"

namespace oak::ui::testing {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = UiLayer::CreateHeadless({1280, 720});
    // ImGui finds the window under the pointer among the last frame's windows, so a
    // screen is shown for one frame before anything touches it, as on a real screen.
    Frame([] {});
  }
  void TearDown() override { ui.reset(); }

  // Runs one frame: the widgets' calls happen between BeginFrame and EndFrame.
  void Frame(const std::function<void()>& widgets) {
    ui->BeginFrame(1.0f / 60, script.pointers());
    widgets();
    ui->EndFrame();
    script.NextFrame();
  }

  PointerScript script;
  std::unique_ptr<UiLayer> ui;
};

}  // namespace oak::ui::testing
