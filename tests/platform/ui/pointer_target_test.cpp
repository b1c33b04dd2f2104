/*
 * Feeds scripted pointers to targets over one fixed square and compares the events of each update
 * as text. Step plays one frame: it empties the claims, updates the target and then advances the
 * script, so whatever a test sets up is seen fresh by the next Step alone. The target keeps its
 * hold and the script its pointers between Steps. The last test calls Update itself, because two
 * targets must share the claims of one frame.
 */
#include "platform/ui/pointer_target.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/ui/pointer_script.h"

namespace oak::ui {
namespace {

using testing::PointerScript;

constexpr ScreenRect kRect{{100, 100}, {200, 200}};
constexpr glm::vec2 kInside{150, 150};
constexpr glm::vec2 kOutside{300, 150};
constexpr int64_t kFinger = 7;

// The events of one update as a short string, so sequences read as a table.
std::string Describe(const PointerEvents& e) {
  // The words come in this fixed order whatever happened first, and the expected strings rely on
  // it.
  std::string s;
  if (e.entered) s += "entered ";
  if (e.pressed) s += "pressed ";
  if (e.left) s += "left ";
  if (e.released) s += e.releasedInside ? "released-inside " : "released-outside ";
  if (e.held) s += "held";
  // Only "held" is added without a space behind it, so any other last word leaves one to cut off.
  if (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class PointerTargetTest : public ::testing::Test {
 protected:
  std::string Step() {
    // Claims count for a single frame; one left from an earlier press could keep the same pointer
    // from pressing again.
    claims.Clear();
    std::string s = Describe(target.Update(script.pointers(), kRect, claims));
    // Advancing comes after the update: done before it, the pressed and released flags would be
    // gone before the target saw them.
    script.NextFrame();
    return s;
  }

  PointerScript script;
  PointerClaims claims;
  PointerTarget target;
};

TEST_F(PointerTargetTest, FingerPressSlideOffBackOnAndRelease) {
  script.Down(kFinger, kInside);
  EXPECT_EQ(Step(), "entered pressed held");
  EXPECT_EQ(Step(), "held");
  script.Move(kFinger, kOutside);
  EXPECT_EQ(Step(), "left held");  // still captured while outside
  EXPECT_EQ(Step(), "held");
  script.Move(kFinger, kInside);
  EXPECT_EQ(Step(), "entered held");
  script.Up(kFinger);
  EXPECT_EQ(Step(), "released-inside");
  // The script dropped the lifted finger after the release frame, and its disappearance is not
  // reported as leaving.
  EXPECT_EQ(Step(), "");
  EXPECT_FALSE(target.held());
}

TEST_F(PointerTargetTest, ReleaseOutsideIsReportedToTheHolder) {
  script.Down(kFinger, kInside);
  Step();
  script.Move(kFinger, kOutside);
  Step();
  script.Up(kFinger);
  EXPECT_EQ(Step(), "released-outside");
}

TEST_F(PointerTargetTest, MouseHoverEntersAndLeavesWithoutPressing) {
  // Moving an id the script doesn't know yet adds it as a pointer that is not down, which is a
  // hovering mouse.
  script.Move(PointerScript::kMouse, kOutside);
  EXPECT_EQ(Step(), "");
  script.Move(PointerScript::kMouse, kInside);
  EXPECT_EQ(Step(), "entered");
  script.Down(PointerScript::kMouse, kInside);
  EXPECT_EQ(Step(), "pressed held");
  script.Up(PointerScript::kMouse);
  EXPECT_EQ(Step(), "released-inside");
  EXPECT_EQ(Step(), "");  // the mouse stays over it, hovering
  script.Move(PointerScript::kMouse, kOutside);
  EXPECT_EQ(Step(), "left");
}

TEST_F(PointerTargetTest, PressOutsideThenSlidingInDoesNotPress) {
  script.Down(kFinger, kOutside);
  EXPECT_EQ(Step(), "");
  script.Move(kFinger, kInside);
  EXPECT_EQ(Step(), "entered");
  script.Up(kFinger);
  // The finger never held the target, so lifting it gives neither a release nor a leave.
  EXPECT_EQ(Step(), "");
}

TEST_F(PointerTargetTest, TapWithinOneFrameIsAPressAndARelease) {
  script.Tap(kFinger, kInside);
  EXPECT_EQ(Step(), "entered pressed released-inside");
  EXPECT_FALSE(target.held());
}

TEST_F(PointerTargetTest, VanishedHolderCountsAsReleased) {
  script.Down(kFinger, kInside);
  Step();
  script.Remove(kFinger);  // e.g. the touch was cancelled by the system
  // With no last position to judge, the release counts as outside, so a cancelled touch does not
  // click.
  EXPECT_EQ(Step(), "released-outside");
  EXPECT_FALSE(target.held());
}

TEST_F(PointerTargetTest, SecondFingerCrossingDoesNotDisturbTheHold) {
  script.Down(kFinger, kInside);
  Step();
  script.Down(8, kOutside);
  EXPECT_EQ(Step(), "held");
  script.Move(8, kInside);
  EXPECT_EQ(Step(), "held");
  script.Move(8, kOutside);
  EXPECT_EQ(Step(), "held");
  script.Down(8, kInside);  // a second press while held neither steals nor restarts it
  EXPECT_EQ(Step(), "held");
  EXPECT_EQ(target.holderId(), kFinger);
}

TEST(PointerClaims, OnePressStartsOneTargetOnly) {
  PointerScript script;
  script.Down(kFinger, kInside);
  PointerClaims claims;
  PointerTarget first, second;
  EXPECT_TRUE(first.Update(script.pointers(), kRect, claims).pressed);
  // Same finger, same square, same frame: only the claim made by the first target stops the
  // second.
  EXPECT_FALSE(second.Update(script.pointers(), kRect, claims).pressed);
  claims.Clear();
  // This ends finger 7's press while leaving it down, so finger 8 is the only fresh press for the
  // second target.
  script.NextFrame();
  script.Down(8, kInside);
  EXPECT_TRUE(second.Update(script.pointers(), kRect, claims).pressed);  // another finger may
}

}  // namespace
}  // namespace oak::ui
