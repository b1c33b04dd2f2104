/*
 * Drives the jump button with scripted finger input, and in the last test by calling its pointer
 * handlers directly, and counts what reaches the recording player. A press calls the jump hook
 * once and starts a task that repeats every frame; a release, sliding off or hiding the controls
 * ends it. The player's held flag is separate: sliding off leaves it set and a release clears it.
 * Scripted input takes effect when a frame runs, so a Step stands between the finger and its
 * checks.
 */
#include "player/continues_button.h"

#include <gtest/gtest.h>

#include "player/hotbar_fixture.h"

namespace oak {
namespace {

using testing::HotbarScene;

class ContinuesButtonTest : public HotbarScene {
 protected:
  glm::vec2 jump() const { return At(InGameControls::kJump); }
  ContinuesButton& button() { return *controls->jumpButton; }
};

TEST_F(ContinuesButtonTest, FiresInThePressFrameAndEveryFrameUntilReleased) {
  driver.PointerDown(kFinger, jump());
  driver.Step();
  EXPECT_EQ(player.jumps, 1);
  EXPECT_EQ(player.stillPressed, 1);  // already in the press frame
  EXPECT_TRUE(player.JumpButtonIsStillPressed);

  driver.Step(4);
  EXPECT_EQ(player.jumps, 1);
  EXPECT_EQ(player.stillPressed, 5);

  driver.PointerUp(kFinger, jump());
  driver.Step();
  EXPECT_FALSE(player.JumpButtonIsStillPressed);
  EXPECT_EQ(button().RunningTaskCount(), 0);
  driver.Step(3);
  EXPECT_EQ(player.stillPressed, 5);
}

TEST_F(ContinuesButtonTest, SlidingOffStopsTheRepeatButKeepsTheFlagUntilRelease) {
  driver.PointerDown(kFinger, jump());
  driver.Step(3);
  driver.PointerMove(kFinger, jump() + glm::vec2(0, 200));
  driver.Step();
  EXPECT_EQ(player.stillPressed, 3);  // no repeat in the frame the finger left
  EXPECT_TRUE(player.JumpButtonIsStillPressed);
  driver.Step(3);
  EXPECT_EQ(player.stillPressed, 3);

  driver.PointerMove(kFinger, jump());  // coming back does not restart the repeat
  driver.Step(2);
  EXPECT_EQ(player.stillPressed, 3);
  EXPECT_TRUE(button().hovered());

  driver.PointerUp(kFinger, jump() + glm::vec2(0, 200));
  driver.Step();
  EXPECT_FALSE(player.JumpButtonIsStillPressed);
}

TEST_F(ContinuesButtonTest, HidingTheControlsEndsTheRepeat) {
  driver.PointerDown(kFinger, jump());
  driver.Step(2);
  driver.Press(Key::F1);
  driver.Step(3);
  EXPECT_FALSE(layer->controlsVisible());
  // Read after the hide has settled, so the test does not depend on how many repeats ran before F1
  // took effect.
  const int fired = player.stillPressed;
  driver.Step(3);
  EXPECT_EQ(player.stillPressed, fired);
  EXPECT_EQ(button().RunningTaskCount(), 0);
}

TEST_F(ContinuesButtonTest, ASecondPressRepeatsBesideTheFirstAndBothStopTogether) {
  int fired = 0;
  // Steps of 1 and 100 tell the callbacks apart: 101 means each ran once, 202 each twice.
  button().whilePressed = {[&] { ++fired; }, [&] { fired += 100; }};
  button().OnPointerDown();
  EXPECT_EQ(fired, 101);  // every callback, at once
  driver.Step();
  button().OnPointerDown();
  EXPECT_EQ(button().RunningTaskCount(), 2);
  fired = 0;
  driver.Step();
  EXPECT_EQ(fired, 202);  // two tasks, both firing every frame

  button().OnPointerExit();
  EXPECT_EQ(button().RunningTaskCount(), 0);
  EXPECT_EQ(player.jumps, 2);

  // Set by hand so that the false at the end can only come from the release.
  player.JumpButtonIsStillPressed = true;
  button().OnPointerDown();
  button().OnPointerDown();
  button().OnPointerUp();
  EXPECT_EQ(button().RunningTaskCount(), 0);
  EXPECT_FALSE(player.JumpButtonIsStillPressed);
}

}  // namespace
}  // namespace oak
