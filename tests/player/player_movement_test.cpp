/*
 * Checks how jump presses, held keys, joystick values and stored preferences turn into the body's
 * velocity, the player's state and the values saved on quitting. A test that needs a particular
 * state sets the configure hook before StartPlayer, then changes input and steps the driver before
 * reading the body. Double presses are timed by the fixture's now, in milliseconds, which moves
 * separately from the frames, so presses 499 ms apart can fall in neighbouring frames.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "player/player_fixture.h"

namespace oak::testing {
namespace {

using State = Player::State;

class PlayerMovementTest : public PlayerFixture {
 protected:
  // A jump press handled in the next frame, `afterMs` after the previous one.
  void PressJumpAfter(int64_t afterMs) {
    // Jump leaves a request for the next frame to handle, so the clock has to be moved before that
    // frame compares this press with the last one.
    now += afterMs;
    player->Jump();
    driver->Step();
  }
};

struct DoublePressCase {
  const char* name;
  int64_t gapMs;
  State startState;
  State endState;
  bool secondPressJumps;
};

class DoublePressTest : public PlayerMovementTest, public ::testing::WithParamInterface<DoublePressCase> {};

TEST_P(DoublePressTest, SecondPressSwitchesModeOnlyWithinTheWindow) {
  const DoublePressCase& c = GetParam();
  configure = [&](Player& p) { p.state = c.startState; };
  StartPlayer(1.0f / 60.0f, {0.5f, 100.0f, 0.5f});
  PressJumpAfter(1000);
  PressJumpAfter(c.gapMs);
  EXPECT_EQ(player->state, c.endState);
  EXPECT_FALSE(player->JumpNow);
  if (c.secondPressJumps) {
    EXPECT_FLOAT_EQ(body().velocity().y, 8.0f);
    EXPECT_EQ(player->lastPressedSpace, now);
  } else {
    EXPECT_EQ(player->lastPressedSpace, 0);
    // A second jump would have set the speed to 8 again. Without one, gravity has already taken
    // some of the first jump's speed, or the body was flying and had none.
    if (c.endState != State::Creative_Flying) {
      EXPECT_LT(body().velocity().y, 8.0f);
    }
  }
}

// The gaps of 499 and 500 sit on either side of the limit: a pair needs less than 500 ms.
INSTANTIATE_TEST_SUITE_P(
    Player, DoublePressTest,
    ::testing::Values(
        DoublePressCase{"WalkingQuickPairFlies", 499, State::Creative_Walking, State::Creative_Flying, false},
        DoublePressCase{"WalkingSlowPairJumpsTwice", 500, State::Creative_Walking, State::Creative_Walking, true},
        DoublePressCase{"FlyingQuickPairWalks", 499, State::Creative_Flying, State::Creative_Walking, false},
        DoublePressCase{"SurvivalQuickPairStaysOnFoot", 100, State::Survival, State::Survival, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerMovementTest, SurvivalThirdQuickPressJumpsAgain) {
  configure = [](Player& p) { p.state = State::Survival; };
  StartPlayer(1.0f / 60.0f, {0.5f, 100.0f, 0.5f});
  PressJumpAfter(1000);
  EXPECT_FLOAT_EQ(body().velocity().y, 8.0f);
  PressJumpAfter(100);
  EXPECT_LT(body().velocity().y, 8.0f);
  // This press also comes 100 ms after the one before, but that one completed a pair and cleared
  // the stored time, so this counts as a first press and jumps.
  PressJumpAfter(100);
  EXPECT_FLOAT_EQ(body().velocity().y, 8.0f);
}

TEST_F(PlayerMovementTest, FlyingVerticalSpeedFollowsJumpHoldAndLeftShift) {
  struct Case {
    bool jumpHeld, shiftHeld;
    float vy;
  };
  configure = [](Player& p) { p.state = State::Creative_Flying; };
  StartPlayer(1.0f / 60.0f, {0.5f, 100.0f, 0.5f});
  // Rising at 8 and sinking at 30 add up when both are held: 8 - 30 = -22. The case with neither
  // held follows directly and must give 0, so no speed may linger from the case before.
  for (const Case c : {Case{true, true, -22}, Case{false, false, 0}, Case{true, false, 8}, Case{false, true, -30}}) {
    player->JumpButtonIsStillPressed = c.jumpHeld;
    driver->SetKey(Key::LeftShift, c.shiftHeld);
    driver->Step(3);
    EXPECT_FLOAT_EQ(body().velocity().y, c.vy) << "jump " << c.jumpHeld << " shift " << c.shiftHeld;
  }
  // A single press while flying changes nothing visible: the hover rule wins.
  driver->SetKey(Key::LeftShift, false);
  player->JumpButtonIsStillPressed = false;
  PressJumpAfter(2000);
  EXPECT_EQ(player->state, State::Creative_Flying);
  EXPECT_FLOAT_EQ(body().velocity().y, 0.0f);
}

class SpeedCapTest : public PlayerMovementTest, public ::testing::WithParamInterface<float> {};

TEST_P(SpeedCapTest, HorizontalCapIsTheSameSpeedAtEveryFrameRate) {
  const float fps = GetParam();
  configure = [](Player& p) { p.state = State::Creative_Flying; };
  StartPlayer(1.0f / fps, {0.5f, 100.0f, 0.5f});
  player->setup.walkForce = 1e6f;  // far past the cap
  // Length 1, so this is full deflection in a diagonal direction; the cap must hold for the
  // combined speed and not for x and z apart.
  player->Movmentsjoystick = {0.6f, 0.8f};
  driver->StepSeconds(1.0);
  // Frames without a physics step damp the speed below the cap; the top is the cap.
  float top = 0;
  for (int i = 0; i < 10; ++i) {
    driver->Step();
    const glm::vec3 v = body().velocity();
    top = std::max(top, glm::length(glm::vec2(v.x, v.z)));
  }
  // walkSpeed 300 is 300 / 60 = 5 units per second, whatever the frame time.
  EXPECT_NEAR(top, 5.0f, 1e-4f) << fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(Player, SpeedCapTest, ::testing::Values(30.0f, 60.0f, 144.0f));

TEST_F(PlayerMovementTest, FirstStartWritesDefaultSpeedsAndQuitStoresThem) {
  StartPlayer();
  PreferenceStore& prefs = driver->engine().prefs();
  EXPECT_EQ(player->setup.walkForce, 3000);
  EXPECT_EQ(player->setup.runForce, 7000);
  EXPECT_EQ(player->CameraRotationSpeed, 5);
  EXPECT_EQ(prefs.GetFloat("CameraSpeed"), 5);

  player->ChangeWalkSpeed(4500);
  EXPECT_EQ(player->setup.walkForce, 4500);
  EXPECT_EQ(prefs.GetFloat("WalkingSpeed"), 4500);
  player->ChangeCameraSpeed(3);
  EXPECT_EQ(player->CameraRotationSpeed, 3);
  // Set directly, this value is not in the store yet, so finding 6000 there afterwards shows that
  // quitting wrote it.
  player->setup.runForce = 6000;
  driver->Quit();
  EXPECT_EQ(prefs.GetFloat("RunningSpeed"), 6000);
  EXPECT_EQ(prefs.GetFloat("CameraSpeed"), 3);
}

// Stored speeds are clamped to the pause sliders' ranges, one by one; a missing one takes
// its default rather than 0, and only a missing walking speed writes the defaults.
TEST_F(PlayerMovementTest, StoredSpeedsAreClampedToTheirSlidersAndMissingOnesDefault) {
  // Built by hand, without StartPlayer, because the values have to be in the store before the
  // scene makes the player that reads them.
  driver = std::make_unique<FrameDriver>(FrameDriverOptions{.persistPreferences = false});
  PreferenceStore& prefs = driver->engine().prefs();
  prefs.SetFloat("WalkingSpeed", 3e38f);
  prefs.SetFloat("CameraSpeed", -4);
  driver->RegisterScene("Test", 0, [this](Scene& scene) {
    player = &scene.Add<Player>();
    player->setup.mainCamera = &camera;
  });
  driver->LoadScene("Test");
  driver->Step();
  // 3e38 comes down to the upper end, 10000, and -4 goes up to the lower end, 0.5; the running
  // speed has no stored value and becomes 7000.
  EXPECT_EQ(player->setup.walkForce, 10000);
  EXPECT_EQ(player->setup.runForce, 7000);
  EXPECT_EQ(player->CameraRotationSpeed, 0.5f);
  EXPECT_FALSE(prefs.HasKey("RunningSpeed"));
  EXPECT_EQ(prefs.GetFloat("WalkingSpeed"), 3e38f);  // kept as stored until the player stores one
}

TEST_F(PlayerMovementTest, BodyHoldsStillDuringStartupThenFalls) {
  GameManager manager;  // only its start-up flag is read
  // Set before StartPlayer, so the player is in startup from its first frame; cleared at the end,
  // because the manager dies with the test.
  GameManager::instance = &manager;
  manager.isInStartup = true;
  StartPlayer(1.0f / 60.0f, {0.5f, 100.0f, 0.5f});
  // Pushes forward during startup, so an unmoved body shows that input is held back as well as
  // gravity.
  player->Movmentsjoystick = {0, 1};
  driver->Step(60);
  EXPECT_TRUE(body().kinematic());
  EXPECT_EQ(body().position(), glm::vec3(0.5f, 100.0f, 0.5f));
  manager.isInStartup = false;
  driver->Step(30);
  EXPECT_FALSE(body().kinematic());
  EXPECT_LT(body().position().y, 99.0f);
  GameManager::instance = nullptr;
}

TEST_F(PlayerMovementTest, SpectatorSpaceAndLeftShiftCancel) {
  configure = [](Player& p) { p.state = State::Spectator; };
  StartPlayer(1.0f / 60.0f, {0.5f, 100.0f, 0.5f});
  // Up and down have the same speed in this mode, so they cancel to zero, whereas in flying mode
  // rising and sinking together give -22.
  driver->SetKey(Key::Space, true);
  driver->SetKey(Key::LeftShift, true);
  driver->Step(30);
  EXPECT_FLOAT_EQ(body().position().y, 100.0f);
  EXPECT_TRUE(body().kinematic());
  driver->SetKey(Key::LeftShift, false);
  driver->Step(30);  // 8 units per second, half a second
  EXPECT_NEAR(body().position().y, 104.0f, 1e-3f);
}

TEST_F(PlayerMovementTest, RunningNeedsLeftControlWhileMovingAndEndsAtRest) {
  StartPlayer();
  driver->Press(Key::LeftControl);
  driver->Step();
  EXPECT_FALSE(player->running);  // not moving: the press is lost
  driver->SetKey(Key::W, true);
  driver->Press(Key::LeftControl);
  driver->Step(20);
  EXPECT_TRUE(player->running);
  // The bob settles at 2 when running, against 1 when walking, and fades towards 0 at rest.
  EXPECT_NEAR(player->wobbleIntensity, 2.0f, 0.01f);
  driver->SetKey(Key::W, false);
  driver->Step();
  EXPECT_FALSE(player->running);
  driver->Step(20);
  EXPECT_LT(player->wobbleIntensity, 0.01f);
}

// The speed the pause panel shows beside a force is the speed the body really reaches.
TEST_F(PlayerMovementTest, GroundSpeedForAForceIsTheSpeedReached) {
  struct Case {
    const char* name;
    bool running;
    float runCap;
  };
  // Caps are divided by 60: 330 allows 5.5 units per second, which holds the run back, while 600
  // allows 10, which the run force does not reach.
  for (const Case c : {Case{"walking", false, 600}, Case{"running under its cap", true, 600},
                       Case{"running held by its cap", true, 330}}) {
    configure = [&](Player& p) {
      p.state = State::Creative_Flying;
      p.setup.runSpeed = c.runCap;
    };
    StartPlayer(1.0f / 60.0f, {0.5f, 100.0f, 0.5f});
    player->setup.runSpeed = c.runCap;
    driver->SetKey(Key::W, true);
    if (c.running) driver->Press(Key::LeftControl);
    // Two seconds bring the body to a steady speed; the 60 frames after that last one second, so
    // the distance covered is itself the speed.
    driver->Step(120);
    const float z = body().position().z;
    driver->Step(60);
    const float measured = body().position().z - z;
    const float force = c.running ? player->setup.runForce : player->setup.walkForce;
    EXPECT_NEAR(player->GroundSpeedFor(force, c.running), measured, 0.02f * measured) << c.name;
    driver->SetKey(Key::W, false);
    driver->Step();
  }
}

}  // namespace
}  // namespace oak::testing
