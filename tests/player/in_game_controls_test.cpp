/*
 * Exercises the on-screen controls together with the hotbar: sticks, buttons, debug line,
 * crosshair and hint. Finger and key events go through the driver, and a Step lets the controls
 * read them and call the player's hooks, whose counters and vectors the tests compare. Two pointer
 * ids act as two fingers, so one can hold a control while the other taps. The last test needs no
 * scene and checks only the text of the debug line.
 */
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
  // Screen y grows downward, so moving 400 pixels up gives movement.y = +1; past the rim the value
  // stays at 1.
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
  // The thumb holds jump because Tap uses kFinger. Tap runs two frames and the repeat fires in
  // both, hence the 2 below.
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

TEST_F(InGameControlsTest, CrosshairWhileAimingAndTheHintWhileTheCursorIsFree) {
  struct Case {
    const char* name;
    bool startup, locked, held;
    bool crosshair, hint;
  };
  const Case cases[] = {
      {"loading", true, false, false, false, false},
      {"cursor free", false, false, false, false, true},
      {"cursor locked", false, true, false, true, false},
      {"under the pause panel", false, false, true, false, false},
  };
  // All three inputs are set again for every case, so nothing carries over from the one before.
  for (const Case& c : cases) {
    manager_.isInStartup = c.startup;
    driver.input().SetCursorMode(c.locked ? CursorMode::Locked : CursorMode::Free);
    ui->worldInputHeld = c.held;
    driver.Step();
    EXPECT_EQ(controls->crosshairShown(), c.crosshair) << c.name;
    EXPECT_EQ(controls->hintShown(), c.hint) << c.name;
  }
  // Once the touch controls are in use the centre always shows where the edits go.
  ui->worldInputHeld = false;
  driver.input().SetCursorMode(CursorMode::Free);
  // The state matches the "cursor free" case above, so the finger tap alone swaps the hint for the
  // crosshair.
  Tap({640, 300});
  driver.Step();
  EXPECT_TRUE(controls->crosshairShown());
  EXPECT_FALSE(controls->hintShown());
}

TEST(DebugStatsLine, NamesRateViewChunkAndCounts) {
  const DebugStats stats{.framesPerSecond = 59.6f,
                         .frameMilliseconds = 16.78f,
                         .position = {-3.25f, 70, 33},
                         .yaw = -100,
                         .pitch = 12.4f,
                         .renderDistance = 16,
                         .chunksBuilt = 256,
                         .chunksDrawn = 81};
  // The yaw is brought into the range from 0 to 360, here -100 + 360 = 260. Chunk numbers round
  // down, so x = -3.25 lies in chunk -1, not 0.
  EXPECT_EQ(DebugStatsLine(stats),
            "60 fps 16.8 ms / (-3.2, 70.0, 33.0) facing -x yaw 260 pitch 12 / chunk (-1, 2) / "
            "render distance 16, chunks built 256 drawn 81");
}

}  // namespace
}  // namespace oak
