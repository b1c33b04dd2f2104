/*
 * Checks the hotbar in a live scene: the nine-slot layout, the ways to select a slot and what
 * happens on bad input. Wheel, digit keys, taps and direct HotBarButtons calls all end in the same
 * state, currentHighlighted, and GetCurrentHighlighted turns that slot into a block. Scripted
 * events wait in the driver until the following Step runs them. The fixture builds a new scene for
 * each test, with slot 0 selected.
 */
#include "player/hotbar.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "player/hotbar_fixture.h"

namespace oak {
namespace {

using testing::HotbarScene;

// Compares the corners one coordinate at a time, so a failure shows which one is off, and `what`
// names the block.
void ExpectUv(const ui::UvRect& uv, glm::vec2 topLeft, glm::vec2 bottomRight, const char* what) {
  EXPECT_FLOAT_EQ(uv.topLeft.x, topLeft.x) << what;
  EXPECT_FLOAT_EQ(uv.topLeft.y, topLeft.y) << what;
  EXPECT_FLOAT_EQ(uv.bottomRight.x, bottomRight.x) << what;
  EXPECT_FLOAT_EQ(uv.bottomRight.y, bottomRight.y) << what;
}

TEST_F(HotbarScene, InitializeLaysOutNineSlotsAndHidesTheTemplate) {
  EXPECT_EQ(Hotbar::init, hotbar);
  EXPECT_FALSE(hotbar->elementTemplate.visible);
  ASSERT_EQ(hotbar->blocksUi.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    // Slots are 20 units apart around slot 4: slot 0 sits at -80, slot 4 at 0 and slot 8 at 80.
    EXPECT_EQ(hotbar->elementGraphics[size_t(i)].anchoredPosition,
              glm::vec2(-80 + 20 * i, hotbar->elementTemplate.anchoredPosition.y))
        << i;
    EXPECT_EQ(hotbar->blocksUi[size_t(i)].i, i);
  }
  // Grass shows its side cell (0, 1), cobblestone (2, 4): one cell of the 8 x 8 atlas,
  // v counted upward from the bottom row.
  ExpectUv(hotbar->elementGraphics[0].uv, {0, 0.875f}, {0.125f, 0.75f}, "grass");
  // Column 2 starts at u = 2 / 8 = 0.25; row 4 from the top has its upper edge at v = 1 - 4 / 8 =
  // 0.5. The cell is 1 / 8 wide and high.
  ExpectUv(hotbar->elementGraphics[3].uv, {0.25f, 0.5f}, {0.375f, 0.375f}, "cobblestone");
  EXPECT_EQ(hotbar->elementGraphics[0].tint, glm::vec4(1));
  EXPECT_EQ(hotbar->elementGraphics[7].tint, glm::vec4(168, 255, 68, 255) / 255.0f);  // oak leaves
  EXPECT_TRUE(hotbar->elementGraphics[7].visible);
  EXPECT_FALSE(hotbar->elementGraphics[8].visible);  // the empty slot
  EXPECT_EQ(hotbar->currentSelectedGraphic.anchoredPosition.x, -80);
}

TEST_F(HotbarScene, WheelMovesTheSelectionWithWrapAround) {
  // Only the sign of the wheel counts, one slot a frame: -3.5 moves from 2 to 3, and 0.2 still
  // moves from 6 to 5. Going left from 0 gives 8, going right from 8 gives 0.
  struct Case {
    int from;
    float wheel;
    int to;
  };
  // Scrolling up (positive) selects the slot to the left.
  const Case cases[] = {{0, 1, 8}, {8, -1, 0}, {4, 1, 3}, {4, -1, 5}, {2, -3.5f, 3}, {6, 0.2f, 5}};
  for (const Case& c : cases) {
    hotbar->HotBarButtons(c.from);
    driver.Scroll(c.wheel);
    driver.Step();
    EXPECT_EQ(hotbar->currentHighlighted, c.to) << "from " << c.from << " wheel " << c.wheel;
    EXPECT_EQ(hotbar->currentSelectedGraphic.anchoredPosition.x, hotbar->highlightPositions[size_t(c.to)]);
  }
  driver.Step();
  EXPECT_EQ(hotbar->currentHighlighted, 5);  // no wheel, no change
}

TEST_F(HotbarScene, DigitKeysSelectAndTheEmptySlotGivesAir) {
  const Key digits[] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5,
                        Key::Digit6, Key::Digit7, Key::Digit8, Key::Digit9};
  const BlockId blocks[] = {BlockTypes::GRASS,       BlockTypes::DIRT,       BlockTypes::STONE,
                            BlockTypes::COBBLESTONE, BlockTypes::PLANKS_OAK, BlockTypes::LOG_OAK,
                            BlockTypes::GLOWSTONE,   BlockTypes::LEAVES_OAK, BlockTypes::AIR};
  // Runs downward because slot 0 is selected at the start: going upward, the first check would
  // pass even if the key did nothing.
  for (int i = 8; i >= 0; --i) {
    driver.Press(digits[i]);
    driver.Step(2);
    EXPECT_EQ(hotbar->currentHighlighted, i);
    EXPECT_EQ(int(hotbar->GetCurrentHighlighted()), int(blocks[i])) << "slot " << i;
  }
  hotbar->elements[4] = 256 + BlockTypes::STONE;  // only the low byte names the block
  hotbar->HotBarButtons(4);
  EXPECT_EQ(hotbar->GetCurrentHighlighted(), BlockTypes::STONE);
}

TEST_F(HotbarScene, TappingASlotSelectsItAndMovesTheMarker) {
  Tap(SlotAt(5));
  EXPECT_EQ(hotbar->currentHighlighted, 5);
  EXPECT_EQ(hotbar->currentSelectedGraphic.anchoredPosition.x, 20);
  Tap(SlotAt(8));  // the empty slot is tapped like any other
  EXPECT_EQ(hotbar->GetCurrentHighlighted(), BlockTypes::AIR);
}

// The window moves the mouse pointer with every button event, also in relative mode: a
// click with the cursor locked comes where the pointer was when it was locked.
TEST_F(HotbarScene, ClicksWithTheCursorLockedReachNoControl) {
  // Sends both halves of a mouse click, the pointer event and the button state, down in the first
  // frame and up in the next; Step(2) runs the two.
  const auto click = [&](glm::vec2 at) {
    driver.PointerDown(Input::kMousePointerId, at);
    driver.Schedule(0, [](Input& in) { in.SetMouseButton(MouseButton::Left, true); });
    driver.PointerUp(Input::kMousePointerId, at, 1);
    driver.Schedule(1, [](Input& in) { in.SetMouseButton(MouseButton::Left, false); });
    driver.Step(2);
  };
  const glm::vec2 pause = At(InGameControls::kPause);
  driver.PointerMove(Input::kMousePointerId, SlotAt(4));
  driver.Step();
  driver.input().SetCursorMode(CursorMode::Locked);
  click(SlotAt(4));
  click(pause);
  EXPECT_EQ(hotbar->currentHighlighted, 0);
  EXPECT_EQ(player.pauses, 0);
  EXPECT_TRUE(driver.input().pointers().empty());

  // Repeating the clicks with the cursor free shows that both positions do hit something, so the
  // zeros above come from the lock.
  driver.input().SetCursorMode(CursorMode::Free);
  click(SlotAt(4));
  click(pause);
  EXPECT_EQ(hotbar->currentHighlighted, 4);
  EXPECT_EQ(player.pauses, 1);
}

TEST_F(HotbarScene, F1HidesTheControlsTwiceAndTheHotbarKeepsUpdating) {
  driver.Press(Key::F1);
  driver.Step(2);
  EXPECT_FALSE(ui->playingUIVisible);
  EXPECT_FALSE(layer->controlsVisible());

  driver.Scroll(-1);
  driver.Step();
  EXPECT_EQ(hotbar->currentHighlighted, 1);  // the wheel still selects
  Tap(SlotAt(6));
  EXPECT_EQ(hotbar->currentHighlighted, 1);  // hidden slots take no taps

  driver.Press(Key::F1);
  driver.Step(2);
  EXPECT_TRUE(ui->playingUIVisible);
  EXPECT_TRUE(layer->controlsVisible());
  Tap(SlotAt(6));
  EXPECT_EQ(hotbar->currentHighlighted, 6);
}

TEST_F(HotbarScene, BadSlotsAndBlocksChangeNothing) {
  hotbar->HotBarButtons(3);
  // Valid slots are 0 to 8; 9 and -1 lie just outside and are ignored, not wrapped as the wheel
  // does.
  hotbar->HotBarButtons(9);
  hotbar->HotBarButtons(-1);
  EXPECT_EQ(hotbar->currentHighlighted, 3);

  const auto before = hotbar->elementGraphics;
  hotbar->elements[8] = BlockTypes::DIRT;
  hotbar->elements[1] = BlockTypes::AIR;  // AIR has no atlas cell
  // After the throw slot 8 is still hidden although it now holds DIRT, and slot 1 keeps its
  // earlier atlas cell.
  EXPECT_THROW(hotbar->Rebuild(), std::out_of_range);
  EXPECT_FALSE(hotbar->elementGraphics[8].visible);
  EXPECT_EQ(hotbar->elementGraphics[1].uv.topLeft, before[1].uv.topLeft);
}

}  // namespace
}  // namespace oak
