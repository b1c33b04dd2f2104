/*
 * Follows block edits from the cell arithmetic up to the player's own frame. The first test calls
 * the two cell functions directly, the next group applies request flags to a fake world, and the
 * last group steps a whole player with a driver. The evidence is the same in both groups: the
 * edits the fake world recorded, the sounds played and the flags left behind. A request that was
 * carried out or found no target is cleared, while one cut short by a world error stays set for
 * the next frame.
 */
#include <gtest/gtest.h>

#include "core/ui.h"
#include "platform/ui/ui_layer.h"
#include "player/block_edits.h"
#include "player/player_fixture.h"

namespace oak::testing {
namespace {

TEST(BlockEditCells, FaceHitsNameTheBlockAndItsNeighbour) {
  struct Case {
    const char* name;
    glm::vec3 point, normal;
    Vec3i removal, placement;
  };
  // The point lies on the border between two cells, so the normal has to decide. Half a block
  // against it and rounded down gives the removal, half a block along it the placement: for the
  // top face y = 65 becomes 64.5, cell 64, and 65.5, cell 65. Rounding goes down and not towards
  // zero, so z = -1.7 is in cell -2.
  const Case cases[] = {
      {"top face", {3.4f, 65.0f, -1.7f}, {0, 1, 0}, {3, 64, -2}, {3, 65, -2}},
      {"west face", {0.0f, 10.5f, 0.5f}, {-1, 0, 0}, {0, 10, 0}, {-1, 10, 0}},
      {"bottom face below zero", {-0.5f, 3.0f, -0.5f}, {0, -1, 0}, {-1, 3, -1}, {-1, 2, -1}},
      {"south face", {-7.2f, 40.3f, -16.0f}, {0, 0, -1}, {-8, 40, -16}, {-8, 40, -17}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemovalCell(c.point, c.normal), c.removal) << c.name;
    EXPECT_EQ(PlacementCell(c.point, c.normal), c.placement) << c.name;
  }
}

class ApplyBlockEditsTest : public ::testing::Test {
 protected:
  // Blocks put in place with Set are not counted among the edits, so the tests can expect exact
  // numbers.
  void SetUp() override { blocks.Set(removal, BlockTypes::LOG_OAK); }
  void Apply() {
    ApplyBlockEdits(blocks, removal, placement, requests, BlockTypes::DIRT, [this](DigType t, glm::vec3 p) {
      sounds.push_back({t, p});
    });
  }
  FakeBlocks blocks;
  // The placement cell is directly above the removal cell, as after a hit on a top face.
  const Vec3i removal{2, 70, -3}, placement{2, 71, -3};
  BlockEditRequests requests;
  std::vector<PlayedSound> sounds;
};

TEST_F(ApplyBlockEditsTest, RemovalWinsOverPlacementInOneFrame) {
  requests = {.remove = true, .place = true};
  Apply();
  ASSERT_EQ(blocks.edits.size(), 1u);
  EXPECT_EQ(blocks.At(removal), BlockTypes::AIR);
  EXPECT_EQ(blocks.At(placement), BlockTypes::AIR);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].type, DigType::Wood);  // the removed block's sound
  EXPECT_EQ(sounds[0].position, glm::vec3(2, 70, -3));
  // The placement that lost is cleared too, so it doesn't turn up one frame later.
  EXPECT_FALSE(requests.remove || requests.place);
}

TEST_F(ApplyBlockEditsTest, RefusedRemovalLetsThePlacementGo) {
  // A refusal is not an error: nothing is thrown, the removal has no effect and makes no sound,
  // and the placement gets its turn.
  blocks.refuseRemovals = true;
  requests = {.remove = true, .place = true};
  Apply();
  EXPECT_EQ(blocks.At(removal), BlockTypes::LOG_OAK);
  EXPECT_EQ(blocks.At(placement), BlockTypes::DIRT);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].type, DigType::Gravel);           // the placed block's sound ...
  EXPECT_EQ(sounds[0].position, glm::vec3(2, 70, -3));  // ... at the block hit
}

TEST_F(ApplyBlockEditsTest, WorldErrorKeepsTheRequestsForTheNextFrame) {
  blocks.throwOnAccess = true;
  requests = {.remove = true, .place = true};
  // The exception leaves ApplyBlockEdits before the flags are cleared, and the caller sees it.
  EXPECT_THROW(Apply(), std::runtime_error);
  EXPECT_TRUE(requests.remove && requests.place);
  EXPECT_TRUE(sounds.empty());
}

// --- The step inside the player's frame: the ray of length 5 and the highlight ---

class PlayerBlockPlacementTest : public PlayerFixture {
 protected:
  // The player stands on the ground (top at y = 64) and looks straight down.
  void StartLookingDown(float eyeHeight) {
    configure = [](Player& p) {
      p.state = Player::State::Creative_Flying;
      p.euler = {90, 0, 0};
    };
    // The start point lies 0.5 below the wanted eye: for 1.4 above the ground it is y = 64.9, with
    // the eye at 65.4. The x and z of 0.5 put the ray down the middle of a column, away from block
    // borders.
    StartPlayer(1.0f / 60.0f, {0.5f, 64.0f + eyeHeight - 0.5f, 0.5f});
  }
};

TEST_F(PlayerBlockPlacementTest, RemovesTheBlockBelowAndPlaysItsSound) {
  StartLookingDown(1.4f);
  ASSERT_TRUE(highlight->visible());
  EXPECT_EQ(highlight->centre(), glm::vec3(0.5f, 63.5f, 0.5f));
  // This only sets a flag; the edit happens in the player's next frame, hence the Step before the
  // checks.
  player->RemoveCubes();
  driver->Step();
  EXPECT_EQ(blocks.At({0, 63, 0}), BlockTypes::AIR);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].type, DigType::Stone);
  EXPECT_FALSE(player->remove);
  player->PlaceCubes();
  driver->Step();  // now the ray meets the top of (0, 62, 0): the block goes back into (0, 63, 0)
  EXPECT_EQ(blocks.At({0, 63, 0}), BlockTypes::PLANKS_OAK);
}

TEST_F(PlayerBlockPlacementTest, TargetBeyondReachIsNeitherHighlightedNorEdited) {
  // The ground is 5.6 away and the ray 5 long, so it ends in the air.
  StartLookingDown(5.6f);  // the eye settles 5.6 above the ground
  driver->Step(60);
  EXPECT_FALSE(highlight->visible());
  player->RemoveCubes();
  player->PlaceCubes();
  driver->Step();
  EXPECT_TRUE(blocks.edits.empty());
  EXPECT_FALSE(player->remove || player->place);  // dropped, not kept for later
}

TEST_F(PlayerBlockPlacementTest, WorldErrorLeavesHighlightAndRequestsForTheNextFrame) {
  StartLookingDown(1.4f);
  blocks.Set({0, 63, 0}, BlockTypes::GRASS);
  blocks.throwOnAccess = true;
  player->RemoveCubes();
  // Several failing frames in a row: the request must outlive each of them, and the highlight
  // stays where the last good frame put it.
  driver->Step(3);
  EXPECT_TRUE(player->remove);
  EXPECT_EQ(highlight->centre(), glm::vec3(0.5f, 63.5f, 0.5f));
  blocks.throwOnAccess = false;
  driver->Step();
  EXPECT_FALSE(player->remove);
  EXPECT_EQ(blocks.At({0, 63, 0}), BlockTypes::AIR);
  // The failed frames played nothing, so only the successful removal is heard.
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].type, DigType::Grass);
}

TEST_F(PlayerBlockPlacementTest, ClicksEditOnlyWithTheCursorLocked) {
  StartLookingDown(1.4f);
  driver->Press(MouseButton::Left);
  driver->Step(2);
  EXPECT_TRUE(blocks.edits.empty());
  driver->input().SetCursorMode(CursorMode::Locked);
  driver->Press(MouseButton::Left);
  // Two frames but a single edit: a press acts once, not in each frame that passes.
  driver->Step(2);
  ASSERT_EQ(blocks.edits.size(), 1u);
  EXPECT_EQ(blocks.edits[0].block, BlockTypes::AIR);
}

// The pause panel holds the input while the world runs on beneath it.
TEST_F(PlayerBlockPlacementTest, HeldInputReachesNeitherThePlayerNorTheWorld) {
  StartLookingDown(1.4f);
  driver->Step(30);  // the eye settles
  UI holder;
  UI::instance = &holder;
  holder.worldInputHeld = true;
  driver->input().SetCursorMode(CursorMode::Locked);
  const glm::vec3 euler = player->euler;
  const glm::vec3 at = body().position();
  // Sticks, a removal request, a key, both buttons and mouse motion are all fed in together, so a
  // single path that ignores the hold would show in the checks below.
  player->Movmentsjoystick = {0, 1};
  player->CameraJoystick = {1, 0};
  player->RemoveCubes();
  driver->Press(Key::Escape);
  driver->Hold(Key::D, 20);
  driver->Press(MouseButton::Left);
  driver->Press(MouseButton::Right);
  driver->MoveMouse(40, 20);
  driver->Step(20);
  // The cursor was locked before the steps, so ending free and visible shows that this change
  // still gets through the hold.
  EXPECT_EQ(driver->input().cursorMode(), CursorMode::Free);
  EXPECT_TRUE(driver->input().cursorVisible());
  EXPECT_EQ(player->euler, euler);
  EXPECT_NEAR(body().position().x, at.x, 1e-4f);
  EXPECT_NEAR(body().position().z, at.z, 1e-4f);
  EXPECT_TRUE(blocks.edits.empty());

  holder.worldInputHeld = false;
  // The sticks go back to rest before the next frame, or they would turn and move the player off
  // the block once the hold is lifted.
  player->Movmentsjoystick = player->CameraJoystick = {0, 0};
  player->RemoveCubes();
  driver->Step();
  EXPECT_EQ(blocks.edits.size(), 1u);
}

TEST_F(PlayerBlockPlacementTest, AClickOnTheWorldLocksTheCursorWithoutDigging) {
  StartLookingDown(1.4f);
  auto layer = ui::UiLayer::CreateHeadless({1280, 720});
  // The devices keep a plain pointer while this test owns the layer, so the pointer is taken out
  // again at the end.
  driver->engine().devices().ui = layer.get();
  // Closes the UI frame that a scheduled callback opened, so the player's update runs with the
  // frame still open and can see the claims.
  driver->engine().onDraw = [&] { layer->EndFrame(); };
  // A mouse click at the centre, each frame inside a UI frame; `taken` stands for a
  // control or panel that claims the press.
  const auto click = [&](bool taken) {
    // A click arrives by two routes that must agree: as a pointer for the UI layer and as a mouse
    // button for the player. Both go down in the first frame and up in the second.
    driver->PointerDown(Input::kMousePointerId, {640, 360});
    driver->Schedule(0, [](Input& in) { in.SetMouseButton(MouseButton::Left, true); });
    driver->PointerUp(Input::kMousePointerId, {640, 360}, 1);
    driver->Schedule(1, [](Input& in) { in.SetMouseButton(MouseButton::Left, false); });
    for (int frame = 0; frame < 2; ++frame) {
      // The frame number is captured by value because the callbacks run in Step, after the loop
      // variable has gone.
      driver->Schedule(frame, [&, taken, frame](Input& in) {
        layer->BeginFrame(driver->frameTime(), in.pointers());
        if (taken && frame == 0) layer->claims().Claim(Input::kMousePointerId);
      });
    }
    driver->Step(2);
  };
  // The three clicks build on each other: a claimed one leaves the cursor free, the first
  // unclaimed one only locks it, and the next one digs.
  click(true);
  EXPECT_EQ(driver->input().cursorMode(), CursorMode::Free);
  click(false);
  EXPECT_EQ(driver->input().cursorMode(), CursorMode::Locked);
  EXPECT_FALSE(driver->input().cursorVisible());
  EXPECT_TRUE(blocks.edits.empty()) << "the click that locks does not dig";
  click(false);
  EXPECT_EQ(blocks.edits.size(), 1u);
  // Detached before the local layer is destroyed, because the driver's engine outlives the test
  // body and would keep a dangling pointer and callback.
  driver->engine().devices().ui = nullptr;
  driver->engine().onDraw = {};
}

}  // namespace
}  // namespace oak::testing
