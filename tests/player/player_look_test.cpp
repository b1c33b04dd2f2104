/*
 * Steps scripted input through a FrameDriver and checks where the player's view, the PlayerRotate
 * components and FreeCam end up, and tests the SmoothDampAngle arithmetic on its own. Player and
 * FreeCam tests share PlayerFixture's camera and blocks, while RotateTest owns a bare driver and
 * lends the components quaternions to turn. Input set between frames takes effect in the next
 * Step, so the checks come after one.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "player/free_cam.h"
#include "player/player_fixture.h"
#include "player/player_rotate.h"
#include "player/smooth_damp.h"

namespace oak::testing {
namespace {

class PlayerLookTest : public PlayerFixture {};

TEST_F(PlayerLookTest, JoystickTurnsTheSameDegreesPerSecondAtEveryFrameRate) {
  struct Case {
    float fps;
    float pitchAfterOneFrame;
  };
  // The turn is look speed times 60 times the frame time, 300 degrees per second: 5 at 60 fps, 10
  // at 30 fps, about 2.08 at 144 fps. Looking up is negative pitch.
  for (const Case c : {Case{60, -5}, Case{30, -10}, Case{144, -5 * 60.0f / 144}}) {
    StartPlayer(1.0f / c.fps);
    player->CameraJoystick = {0, 1};  // full upward deflection, look speed 5
    driver->Step();
    EXPECT_NEAR(player->euler.x, c.pitchAfterOneFrame, 1e-4f) << c.fps << " fps";
  }
}

TEST_F(PlayerLookTest, PitchStopsShortOfStraightUpAndDown) {
  StartPlayer();
  player->CameraJoystick = {0, 1};
  driver->Step(60);
  EXPECT_FLOAT_EQ(player->euler.x, -89.99f);
  player->CameraJoystick = {0, -1};
  driver->Step(60);
  EXPECT_FLOAT_EQ(player->euler.x, 89.99f);
}

TEST_F(PlayerLookTest, MouseTurnsTheViewOnlyWithTheCursorLocked) {
  StartPlayer();
  // The cursor is not locked yet, so this movement is dropped; the last check expects one movement
  // of 4 units, not two.
  driver->MoveMouse(40, 0);  // 4 axis units
  driver->Step();
  EXPECT_EQ(player->euler.y, 0);
  driver->Press(Key::Escape);
  driver->Step();
  EXPECT_EQ(driver->input().cursorMode(), CursorMode::Locked);
  EXPECT_FALSE(driver->input().cursorVisible());
  driver->MoveMouse(40, 0);
  driver->Step();
  EXPECT_FLOAT_EQ(player->euler.y, 4 * 5 * Player::kMouseLookScale);
}

TEST_F(PlayerLookTest, TabZoomsWhileRunningAndReleaseRestoresAtOnce) {
  StartPlayer();
  driver->SetKey(Key::W, true);
  driver->Press(Key::LeftControl);
  driver->Step(60);
  ASSERT_TRUE(player->running);
  EXPECT_NEAR(camera.fieldOfView, 70, 0.01f);
  driver->Hold(Key::Tab, 5);
  driver->Step(5);
  EXPECT_EQ(camera.fieldOfView, 20);
  // The first frame with Tab up must give exactly 70, with no easing back from the zoom.
  driver->Step();
  EXPECT_EQ(camera.fieldOfView, 70);
}

TEST_F(PlayerLookTest, HeadBobNeverAccumulatesAndVanishesAtRest) {
  StartPlayer();
  driver->Step(10);
  // Standing still: the camera shows the unbobbed pose exactly.
  EXPECT_EQ(camera.position, player->cameraPosition);
  EXPECT_EQ(camera.rotation, player->cameraRotation);
  // Walking bobs about the unbobbed pose, within the bob's small reach.
  driver->SetKey(Key::W, true);
  driver->Step(300);
  EXPECT_GT(player->wobbleIntensity, 0.99f);
  // The bob is an offset from the player's own pose. Added to the camera's last position instead,
  // it could drift past this bound within 300 frames.
  EXPECT_LT(glm::length(camera.position - player->cameraPosition), 0.08f);
  EXPECT_GT(glm::dot(camera.Forward(), player->cameraRotation * glm::vec3(0, 0, 1)), 0.999f);
}

// --- PlayerRotate and the smoothing spring ---

class RotateTest : public ::testing::Test {
 protected:
  // Loads a scene holding one T and steps it once before a test sets its fields. T must derive
  // from PlayerRotate; the cast is valid because the lambda has just added that T.
  template <typename T>
  T& Start() {
    driver.RegisterScene("Test", 0, [this](Scene& scene) { rotate = &scene.Add<T>(); });
    driver.LoadScene("Test");
    driver.Step();
    return static_cast<T&>(*rotate);
  }
  FrameDriver driver{FrameDriverOptions{.persistPreferences = false}};
  PlayerRotate* rotate = nullptr;
  glm::quat holder{1, 0, 0, 0};
};

TEST_F(RotateTest, PitchStaysWithinTheLimitAndTheLimitItselfHolds) {
  PlayerRotate& r = Start<PlayerRotate>();
  r._cameraHolder = &holder;
  // 600 gives 10 degrees per axis unit at 60 fps, and 1000 mouse counts are 100 units, so the
  // request is 1000 degrees and the limit decides.
  r._speed = 600;
  r._rotationLimit = 80;
  driver.MoveMouse(0, -1000);  // looks far down
  driver.Step();
  EXPECT_EQ(r.vertRot, 80);
  driver.MoveMouse(0, 5000);
  driver.Step();
  EXPECT_EQ(r.vertRot, -80);
  driver.Step();  // no input: exactly at -80 stays -80
  EXPECT_EQ(r.vertRot, -80);
  EXPECT_NEAR(glm::dot(holder * glm::vec3(0, 0, 1), gfx::RotationFromEuler({-80, 0, 0}) * glm::vec3(0, 0, 1)), 1, 1e-6);
}

TEST_F(RotateTest, SmoothedYawFollowsTheHelperAndArrives) {
  PlayerRotateSmooth& r = Start<PlayerRotateSmooth>();
  glm::quat helper{1, 0, 0, 0};
  r._cameraHolder = &holder;
  r._horiRotHelper = &helper;
  r._speed = 60 * 10;  // 10 degrees per axis unit at 60 fps
  r._rotationLimit = 80;
  r._smoothTime = 0.1f;
  driver.MoveMouse(30, 0);  // 3 axis units: 30 degrees
  driver.Step();
  // The helper takes the whole turn in one frame, while the component's own rotation lags behind
  // and catches up over the next 120 frames, twenty smoothing times.
  EXPECT_NEAR(YawOf(helper), 30, 1e-3);
  const float firstFrame = YawOf(r.rotation);
  EXPECT_GT(firstFrame, 0);
  EXPECT_LT(firstFrame, 30);
  driver.Step(120);
  EXPECT_NEAR(YawOf(r.rotation), 30, 1e-2);
}

TEST(SmoothDampAngle, TakesTheShortWayRoundAndNeverOvershoots) {
  float velocity = 0;
  // The difference from 350 to 10 is taken as +20, so the goal becomes 370, and the result is not
  // wrapped back below 360.
  const float first = SmoothDampAngle(350, 10, velocity, 0.2f, 1.0f / 60);
  EXPECT_GT(first, 350);  // towards 370, not back down to 10
  float angle = first;
  for (int i = 0; i < 600; ++i) {
    angle = SmoothDampAngle(angle, 10, velocity, 0.2f, 1.0f / 60);
    ASSERT_LE(angle, 370.0001f);
  }
  EXPECT_NEAR(angle, 370, 1e-3);
  EXPECT_NEAR(DeltaAngle(10, 190), 180, 1e-5);
  EXPECT_NEAR(DeltaAngle(190, 10), 180, 1e-5);  // (-180, 180]
}

// --- FreeCam ---

class FreeCamTest : public PlayerFixture {
 protected:
  // Replaces the fixture's driver on each call, which lets a test start again with another frame
  // time.
  void StartFreeCam(float frameTime = 1.0f / 60.0f) {
    driver = std::make_unique<FrameDriver>(FrameDriverOptions{.frameTime = frameTime, .persistPreferences = false});
    physics.SetCellQuery(&blocks);
    driver->engine().devices().physics = &physics;
    driver->RegisterScene("Test", 0, [this](Scene& scene) {
      cam = &scene.Add<FreeCam>();
      highlight = &scene.Add<HighlightCube>();
      cam->camera = &camera;
      cam->highlightTemplate = highlight;
      cam->editTarget = &blocks;
      cam->currentBlock = [] { return BlockTypes::GLOWSTONE; };
    });
    driver->LoadScene("Test");
    driver->Step();
  }
  FreeCam* cam = nullptr;
};

TEST_F(FreeCamTest, LeftShiftFliesFourUnitsPerSixtiethOfASecond) {
  for (const float fps : {60.0f, 30.0f}) {
    // The camera belongs to the fixture and outlives a restart, so the second round would
    // otherwise begin at z = 4.
    camera.position = {0, 100, 0};
    StartFreeCam(1.0f / fps);
    driver->SetKey(Key::LeftShift, true);
    driver->Hold(Key::W, 1);
    driver->Step();
    EXPECT_NEAR(camera.position.z, 4 * 60 / fps, 1e-4) << fps << " fps";
  }
}

TEST_F(FreeCamTest, IdlesDuringStartup) {
  GameManager manager;
  // A global pointer to a local object, so it has to be cleared before the test returns.
  GameManager::instance = &manager;
  manager.isInStartup = true;
  camera.position = {0, 100, 0};
  StartFreeCam();
  driver->input().SetCursorMode(CursorMode::Free);
  driver->Press(Key::F1);
  driver->Hold(Key::W, 1);
  driver->Step();
  EXPECT_EQ(camera.position, glm::vec3(0, 100, 0));
  EXPECT_EQ(driver->input().cursorMode(), CursorMode::Free);
  manager.isInStartup = false;
  driver->Press(Key::F1);
  driver->Step();
  EXPECT_EQ(driver->input().cursorMode(), CursorMode::Locked);
  GameManager::instance = nullptr;
}

TEST_F(FreeCamTest, LeftControlWithBothButtonsEditsEveryFrame) {
  camera.position = {0.5f, 80, 0.5f};  // far above the ground: the ray has no length limit
  StartFreeCam();
  // From y = 80 the ray falls 16 units to the top of cell y = 63 and moves 16 * tan(1 degree),
  // about 0.28, sideways. Starting at 0.5, it stays in cell 0.
  cam->euler = {90, 0, 0};  // clamped to 89, still straight onto (0, 63, 0)
  driver->SetKey(Key::LeftControl, true);
  driver->SetMouseButton(MouseButton::Left, true);
  driver->SetMouseButton(MouseButton::Right, true);
  driver->Step(3);
  // Three frames with two edits each; within a frame the left button's removal comes before the
  // right button's placement.
  ASSERT_EQ(blocks.edits.size(), 6u);
  EXPECT_EQ(blocks.edits[0].cell, Vec3i(0, 63, 0));
  EXPECT_EQ(blocks.edits[0].block, BlockTypes::AIR);
  EXPECT_EQ(blocks.edits[1].cell, Vec3i(0, 64, 0));  // in front of the face the ray hit
  EXPECT_EQ(blocks.edits[1].block, BlockTypes::GLOWSTONE);
  EXPECT_TRUE(highlight->visible());
}

}  // namespace
}  // namespace oak::testing
