#include "player/in_game_controls.h"

#include <gtest/gtest.h>

#include "player/hotbar_fixture.h"

namespace oak {
namespace {

using testing::HotbarScene;

class InGameControlsTest : public HotbarScene {};

TEST_F(InGameControlsTest, TwoThumbsSteerAndLookAtOnce) {
  EXPECT_EQ(player.movement, glm::vec2(0));  // zero at rest
  EXPECT_EQ(player.camera, glm::vec2(0));
  const glm::vec2 move = layer->canvas().ToScreen(ui::Anchor::BottomLeft, InGameControls::kMoveStick);
  const glm::vec2 look = layer->canvas().ToScreen(ui::Anchor::BottomRight, InGameControls::kLookStick);
  driver.PointerDown(kFinger, move);
  driver.PointerDown(kThumb, look);
  driver.PointerMove(kFinger, move + glm::vec2(0, -400), 1);  // far forward, past the rim
  driver.PointerMove(kThumb, look + glm::vec2(-400, 0), 1);   // full left
  driver.Step(2);
  EXPECT_NEAR(player.movement.x, 0, 1e-5f);
  EXPECT_NEAR(player.movement.y, 1, 1e-5f);
  EXPECT_NEAR(player.camera.x, -1, 1e-5f);
  EXPECT_NEAR(player.camera.y, 0, 1e-5f);

  driver.PointerUp(kFinger, move + glm::vec2(0, -400));
  driver.Step();
  EXPECT_EQ(player.movement, glm::vec2(0));
  EXPECT_NEAR(player.camera.x, -1, 1e-5f);  // the other thumb keeps looking
}

TEST_F(InGameControlsTest, ButtonsCallTheirHooksOnATap) {
  Tap(At(InGameControls::kPlace));
  Tap(At(InGameControls::kPlace));
  Tap(At(InGameControls::kRemove));
  Tap(At(InGameControls::kPause));
  EXPECT_EQ(player.places, 2);
  EXPECT_EQ(player.removes, 1);
  EXPECT_EQ(player.pauses, 1);
  EXPECT_EQ(player.jumps, 0);
}

TEST_F(InGameControlsTest, TapTheHotbarWhileHoldingJump) {
  driver.PointerDown(kThumb, At(InGameControls::kJump));
  Tap(SlotAt(2));
  EXPECT_EQ(hotbar->GetCurrentHighlighted(), BlockTypes::STONE);
  EXPECT_EQ(player.jumps, 1);
  EXPECT_EQ(player.stillPressed, 2);
  EXPECT_TRUE(player.JumpButtonIsStillPressed);
}

TEST_F(InGameControlsTest, DebugLineIsOffUntilF3) {
  world_.debugText = "Seed: 42";
  EXPECT_FALSE(controls->showDebugText);
  driver.Press(Key::F3);
  driver.Step(2);
  EXPECT_TRUE(controls->showDebugText);
  driver.Press(Key::F3);
  driver.Step(2);
  EXPECT_FALSE(controls->showDebugText);
}

}  // namespace
}  // namespace oak
