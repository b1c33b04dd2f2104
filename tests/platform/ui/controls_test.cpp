/*
 * Drives on-screen controls through whole UI frames with scripted pointers and checks what their
 * updates return. Each fixture test wraps its widgets in a local frame function that stores the
 * results, so a change to the script shows only after the next call of it. The controls live
 * outside that function because a hold has to last from one frame to the next. On the 1280 x 720
 * display a unit is one pixel, so offsets and touch points differ only by the anchor and the
 * flipped y. The joystick table needs no UI and calls its function directly.
 */
#include "platform/ui/controls.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/ui_fixture.h"

namespace oak::ui {
namespace {

using testing::UiFixture;

TEST(JoystickDirection, DeadZoneScalingAndClamp) {
  constexpr float kRadius = 100;
  constexpr float kDead = 0.2f;
  struct Case {
    const char* name;
    glm::vec2 offset;  // pixels, screen y downward
    glm::vec2 expected;
  };
  const float d = std::sqrt(0.5f);
  // The dead zone is 0.2 * 100 = 20 pixels, and the rest of the radius is stretched over 0..1: 60
  // pixels give (60 - 20) / (100 - 20) = 0.5. Past the rim the length, not each axis, is limited
  // to 1, so the diagonal yields sqrt(0.5) on both.
  const Case cases[] = {
      {"rest", {0, 0}, {0, 0}},
      {"inside dead zone", {15, -10}, {0, 0}},
      {"on dead zone edge", {20, 0}, {0, 0}},
      {"half way right", {60, 0}, {0.5f, 0}},
      {"rim up", {0, -100}, {0, 1}},
      {"rim down", {0, 100}, {0, -1}},
      {"past rim left", {-250, 0}, {-1, 0}},
      {"diagonal past rim", {300, -300}, {d, d}},
  };
  for (const Case& c : cases) {
    glm::vec2 v = JoystickDirection(c.offset, kRadius, kDead);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.name;
  }
}

class ControlsTest : public UiFixture {};

TEST_F(ControlsTest, TwoFingersSteerTwoJoysticksAtOnce) {
  Joystick move, look;
  glm::vec2 m{0}, l{0};
  auto frame = [&] {
    Frame([&] {
      m = move.Update(*ui, Anchor::BottomLeft, {200, 200});
      l = look.Update(*ui, Anchor::BottomRight, {-200, 200});
    });
  };
  frame();
  EXPECT_EQ(m, glm::vec2(0));  // zero at rest
  EXPECT_EQ(l, glm::vec2(0));

  // The offsets {200, 200} and {-200, 200} from the two bottom corners, in pixels: y is 720 - 200
  // = 520, and the right stick's x is 1280 - 200 = 1080.
  const glm::vec2 moveCentre{200, 520};
  const glm::vec2 lookCentre{1080, 520};
  script.Down(1, moveCentre);
  script.Down(2, lookCentre);
  frame();
  EXPECT_EQ(m, glm::vec2(0));  // grabbed at the centre: still at rest

  script.Move(1, moveCentre + glm::vec2(0, -300));  // far past the rim: full forward
  script.Move(2, lookCentre + glm::vec2(300, 0));   // full right, thumb left the base
  frame();
  EXPECT_NEAR(m.y, 1, 1e-5f);
  EXPECT_NEAR(m.x, 0, 1e-5f);
  EXPECT_NEAR(l.x, 1, 1e-5f);
  EXPECT_NEAR(l.y, 0, 1e-5f);

  script.Up(1);
  frame();
  EXPECT_EQ(m, glm::vec2(0));
  EXPECT_NEAR(l.x, 1, 1e-5f);  // the other thumb keeps steering
  EXPECT_TRUE(look.held());
}

TEST_F(ControlsTest, HidingControlsReleasesThemAndEndsAHold) {
  Joystick stick;
  HoldButton jump;
  const Placement jumpPlace{Anchor::BottomRight, {-100, 100}, {100, 100}};
  PointerEvents events;
  glm::vec2 dir{0};
  auto frame = [&] {
    Frame([&] {
      dir = stick.Update(*ui, Anchor::BottomLeft, {200, 200});
      events = jump.Update(*ui, jumpPlace);
    });
  };
  script.Down(1, {200 + 80, 520});
  script.Down(2, {1180, 620});
  frame();
  EXPECT_TRUE(events.pressed);
  EXPECT_GT(dir.x, 0);

  ui->SetControlsVisible(false);
  frame();
  EXPECT_EQ(dir, glm::vec2(0));
  // The hold ends as a slide off the button, not as a release, so hiding the controls can't pass
  // for a click.
  EXPECT_TRUE(events.left);
  EXPECT_FALSE(events.released);
  frame();
  EXPECT_FALSE(events.left);

  // Shown again, fingers still down from before do not count as fresh presses.
  ui->SetControlsVisible(true);
  frame();
  // The script's pressed flags lasted one frame only, so both fingers are now merely down, and a
  // hold starts from a fresh press.
  EXPECT_FALSE(events.pressed);
  EXPECT_EQ(dir, glm::vec2(0));
}

TEST_F(ControlsTest, TapButtonAndSlotClickOnReleaseOverThem) {
  TapButton place;
  ImageSlot slot;
  const Placement placePlace{Anchor::Right, {-100, 0}, {100, 100}};  // pixels 1130..1230 x 310..410
  const Placement slotPlace{Anchor::Bottom, {-80, 40}, {40, 40}};    // pixels 540..580 x 660..700
  bool placed = false, tapped = false;
  auto frame = [&] {
    Frame([&] {
      placed = place.Update(*ui, placePlace, {.icon = Icon::Plus});
      tapped = slot.Update(*ui, slotPlace, {.texture = 1, .uv = UvRect::FromBottomUp(0, 0.875f, 0.125f, 0.125f)});
    });
  };
  script.Down(1, {1180, 360});
  frame();
  EXPECT_FALSE(placed);
  script.Up(1);
  frame();
  EXPECT_TRUE(placed);

  script.Down(1, {1180, 360});
  frame();
  script.Move(1, {900, 360});  // slid off before lifting: no click
  script.Up(1);
  frame();
  EXPECT_FALSE(placed);

  // Press and release fall into the same frame, and that one update must already report the click.
  script.Tap(3, {560, 680});
  frame();
  EXPECT_TRUE(tapped);
}

}  // namespace
}  // namespace oak::ui

namespace oak::ui {
namespace {

TEST_F(ControlsTest, APanelAboveAControlTakesThePress) {
  TapButton below;
  const Placement place{Anchor::Centre, {0, 0}, {100, 100}};
  bool buttonClicked = false, tapClicked = false;
  auto frame = [&] {
    Frame([&] {
      // The button below is updated first and covers the same pixels, so call order alone would
      // give it the press; the panel has to win in spite of that.
      tapClicked = below.Update(*ui, place);
      BeginPanel(*ui, "##menu", {Anchor::Centre, {0, 0}, {300, 200}});
      buttonClicked = Button(*ui, "OK", place);
      EndPanel();
    });
  };
  frame();  // the panel exists from the frame before the press
  script.Down(1, {640, 360});
  frame();
  script.Up(1);
  frame();
  EXPECT_TRUE(buttonClicked);
  EXPECT_FALSE(tapClicked);
}

}  // namespace
}  // namespace oak::ui
