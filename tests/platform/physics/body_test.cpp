/*
 * Steps a box body through a world of unit cells and compares where it ends up with hand-worked
 * values. Most tests build a Walker, which hands its TestGrid to a PhysicsWorld by address, so
 * cells may still be changed before the first step. Each StepOnce sets the horizontal velocity,
 * adds gravity and advances one step; the tests then read position, velocity and the grounded
 * flag. The later tests call Step themselves to look at forces, kinematic mode and rejected
 * descriptions without that gravity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/vec2.hpp>

#include "platform/physics/physics_world.h"
#include "platform/physics/test_grid.h"

namespace oak::physics {
namespace {

using testing::TestGrid;
using namespace testing::cells;
constexpr float kStep = 0.02f;
constexpr float kGravity = 20.0f;  // units / s^2
constexpr float kMass = 70.0f;
constexpr float kHalfHeight = 0.9f;
constexpr float kHalfWidth = 0.3f;

// Cell y fills the space from y to y + 1, so the topmost solid cell, 63, puts the floor surface at
// exactly 64.
CellKind GroundBelow64(int, int y, int) { return y < 64 ? S : E; }

// A player-sized body on a grid, driven as the game drives it: horizontal velocity set each step,
// gravity added as a force.
struct Walker {
  // The default start has its centre at 64.9, so the feet touch the floor at 64 from the first
  // step.
  explicit Walker(TestGrid::Rule rule = GroundBelow64, glm::vec3 start = {2.5f, 64 + kHalfHeight, 0.5f})
      : grid(std::move(rule)) {
    world.SetCellQuery(&grid);
    body = &world.CreateBody({.size = {0.6f, 1.8f, 0.6f}, .position = start, .layer = 8, .mass = kMass});
  }
  void Run(int steps, glm::vec2 horizontal) {
    for (int i = 0; i < steps; ++i) StepOnce(horizontal);
  }
  void StepOnce(glm::vec2 horizontal) {
    // The vertical speed is carried over so that falling builds up from step to step. The second
    // component of the vec2 is the world's z.
    body->SetVelocity({horizontal.x, body->velocity().y, horizontal.y});
    // The world has no gravity and a force lasts one step, so it is added anew each time.
    // Multiplying by the mass cancels the later division: every step changes the speed by -20 *
    // 0.02 = -0.4.
    body->AddForce({0, -kGravity * kMass, 0});
    world.Step(kStep);
  }
  float bottom() const { return body->position().y - kHalfHeight; }
  float top() const { return body->position().y + kHalfHeight; }

  // Declared before the world, so it is destroyed after it; the world has been given its address.
  // For the same reason a Walker must not be copied or moved.
  TestGrid grid;
  PhysicsWorld world;
  Body* body = nullptr;
};

TEST(Body, LandsOnAFloorAtAnySpeedWithoutTunnelling) {
  // At -1e5 one step covers 2000 units, far more than the 55.1 from the feet at 119.1 to the floor
  // at 64, so a check of the end position alone would miss the one-cell slab. From rest the longer
  // fall takes about 3.3 s of the 6 s run.
  for (const float speed : {0.0f, -50.0f, -2000.0f, -1e5f}) {
    for (const int floorTop : {64, 11}) {
      SCOPED_TRACE(::testing::Message() << "speed " << speed << " floor " << floorTop);
      // Ground below 64, or a single slab at y = 10 with nothing under it.
      Walker w(floorTop == 64 ? TestGrid::Rule(GroundBelow64) : [](int, int y, int) { return y == 10 ? S : E; },
               {0.5f, 120.0f, 0.5f});
      w.body->SetVelocity({0, speed, 0});
      w.Run(300, {0, 0});
      EXPECT_NEAR(w.bottom(), floorTop, 1e-5f);
      EXPECT_EQ(w.body->velocity().y, 0.0f);
      EXPECT_TRUE(w.body->grounded());
    }
  }
}

// A speed from a damaged setting must cost one step no more than any other: the sweep
// bounds its own work (it used to walk one cell layer at a time for 2^31 layers).
TEST(Body, AnEnormousSpeedIsOneBoundedSweepPerStep) {
  for (const float speed : {3e38f, -3e38f, 1e30f}) {
    SCOPED_TRACE(speed);
    Walker w;
    w.body->SetVelocity({speed, 0, speed});
    // Step is called directly because StepOnce would overwrite the horizontal speed under test.
    // The checks below allow at most 64 units of travel along x and along z.
    w.world.Step(kStep);
    EXPECT_LE(std::abs(w.body->position().x - 2.5f), 64.0f + 1e-3f);
    EXPECT_LE(std::abs(w.body->position().z - 0.5f), 64.0f + 1e-3f);
    EXPECT_TRUE(std::isfinite(w.body->position().x));
  }
}

struct Obstacle {
  const char* name;
  Vec3i lo, hi;
};

void PrintTo(const Obstacle& c, std::ostream* os) { *os << c.name; }

class BodyObstacles : public ::testing::TestWithParam<Obstacle> {};

TEST_P(BodyObstacles, StopWalkingWithoutClimbing) {
  Walker w;
  w.grid.Fill(GetParam().lo, GetParam().hi, S);
  // Unhindered, 100 steps of 0.09 would carry the body from 2.5 to 11.5. It has to stop with its
  // side on the face at x = 5, which puts its centre at 4.7.
  w.Run(100, {4.5f, 0});
  EXPECT_NEAR(w.body->position().x, 5.0f - kHalfWidth, 1e-5f);
  EXPECT_EQ(w.body->velocity().x, 0.0f);
  EXPECT_NEAR(w.bottom(), 64.0f, 1e-5f);
  EXPECT_TRUE(w.body->grounded());
}

// The body spans y from 64 to 65.8, so a lone cell at 64 meets the legs and one at 65 meets the
// head. The obstacles reach from z = -3 to 3, so the body cannot slip round them.
INSTANTIATE_TEST_SUITE_P(Cases, BodyObstacles,
                         ::testing::Values(Obstacle{"OneBlockStep", {5, 64, -3}, {5, 64, 3}},
                                           Obstacle{"Wall", {5, 64, -3}, {5, 70, 3}},
                                           Obstacle{"OverhangAtHeadHeight", {5, 65, -3}, {5, 65, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Body, JumpUnderACeilingStopsAtIt) {
  Walker w;
  w.grid.Fill({0, 66, -2}, {5, 66, 2}, S);  // 0.2 above the head
  w.body->SetVelocity({0, 8.0f, 0});        // would rise 1.6 without the ceiling
  float highest = w.top();
  bool stoppedRising = false;
  for (int i = 0; i < 60; ++i) {
    const float before = w.body->velocity().y;
    w.StepOnce({0, 0});
    highest = std::max(highest, w.top());
    // Gravity alone takes only 0.4 off per step, so a drop from a positive speed to exactly 0 this
    // early means the ceiling was hit, in the second step. The grounded test rules out a stop
    // caused by the floor.
    if (before > 0 && w.body->velocity().y == 0 && !w.body->grounded()) stoppedRising = true;
  }
  EXPECT_LE(highest, 66.0f + 1e-5f);
  EXPECT_NEAR(highest, 66.0f, 1e-5f);
  EXPECT_TRUE(stoppedRising);
  EXPECT_NEAR(w.bottom(), 64.0f, 1e-5f);
}

struct SeamWalk {
  const char* name;
  glm::vec3 start;
  glm::vec2 velocity;
};

void PrintTo(const SeamWalk& c, std::ostream* os) { *os << c.name; }

class BodySeams : public ::testing::TestWithParam<SeamWalk> {};

TEST_P(BodySeams, FlatGroundNeverCatches) {
  const SeamWalk& c = GetParam();
  Walker w(GroundBelow64, c.start);
  const glm::vec3 start = w.body->position();
  for (int i = 0; i < 600; ++i) {
    w.StepOnce(c.velocity);
    // Checked at every step because StepOnce restores the speed: a catch on the side of a floor
    // cell would zero it for one step and be gone by the next.
    ASSERT_EQ(w.body->velocity().x, c.velocity.x) << "step " << i;
    ASSERT_EQ(w.body->velocity().y, 0.0f) << "step " << i;
    ASSERT_EQ(w.body->velocity().z, c.velocity.y) << "step " << i;
    ASSERT_NEAR(w.bottom(), 64.0f, 1e-4f) << "step " << i;
  }
  // Near x = 16000 neighbouring floats lie about 0.001 apart. Adding 0.09 to such a float 600
  // times would drift by roughly 0.09, so this tolerance also catches rounding that builds up in
  // the position.
  EXPECT_NEAR(w.body->position().x - start.x, c.velocity.x * 600 * kStep, 2e-3f);
  EXPECT_NEAR(w.body->position().z - start.z, c.velocity.y * 600 * kStep, 2e-3f);
}

// The first walk covers 54 units, from 15979.5 to 16033.5, and so crosses 16000. The second
// straddles that line all the way, and the third keeps one side of the body on it to within float
// rounding.
INSTANTIATE_TEST_SUITE_P(
    Cases, BodySeams,
    ::testing::Values(SeamWalk{"AcrossChunksAlongX", {16000 - 20.5f, 64.9f, 7.5f}, {4.5f, 0}},
                      SeamWalk{"AlongTheSeamXEquals16k", {16000.0f, 64.9f, 3.5f}, {0, 4.5f}},
                      SeamWalk{"AlongTheSeamAtCellEdge", {16000.3f, 64.9f, 3.5f}, {0, -4.5f}},
                      SeamWalk{"DiagonalAtNegativeCoordinates", {-800.0f, 64.9f, -800.0f}, {-3.2f, -3.2f}},
                      SeamWalk{"NearTheOrigin", {-20.0f, 64.9f, 0.0f}, {4.5f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Body, OneBlockGaps) {
  {
    SCOPED_TRACE("falls into a hole one block wide while walking over it");
    Walker w;
    // The hole is 1 wide and the body 0.6, so it is clear of both edges for only 0.4 units, about
    // 0.13 s at this speed. Once it has dropped at all, the far wall at x = 6 holds it at 5.7.
    w.grid.Fill({5, 62, 0}, {5, 63, 0}, E);
    w.Run(150, {3.0f, 0});
    EXPECT_NEAR(w.bottom(), 62.0f, 1e-5f);
    EXPECT_NEAR(w.body->position().x, 6.0f - kHalfWidth, 1e-5f);
  }
  {
    SCOPED_TRACE("passes a corridor one wide and two high");
    Walker w(GroundBelow64, {1.5f, 64.9f, 0.5f});
    w.grid.Fill({0, 64, -1}, {40, 65, -1}, S);
    w.grid.Fill({0, 64, 1}, {40, 65, 1}, S);
    w.grid.Fill({0, 66, 0}, {40, 66, 0}, S);
    w.Run(300, {4.5f, 0});
    EXPECT_NEAR(w.body->position().x, 1.5f + 27.0f, 1e-3f);
    EXPECT_NEAR(w.bottom(), 64.0f, 1e-5f);
  }
  {
    SCOPED_TRACE("passes a doorway one wide and two high");
    Walker w;
    w.grid.Fill({5, 64, -3}, {5, 67, 3}, S);
    // Must follow the wall's Fill, since the last kind set for a cell wins; the other way round
    // the doorway would be bricked up.
    w.grid.Fill({5, 64, 0}, {5, 65, 0}, E);
    w.Run(100, {4.5f, 0});
    EXPECT_NEAR(w.body->position().x, 2.5f + 9.0f, 1e-3f);
  }
}

TEST(Body, WalksOffALedgeAndFalls) {
  Walker w([](int x, int y, int) { return (x < 5 ? y < 64 : y < 50) ? S : E; });
  bool airborne = false;
  for (int i = 0; i < 200; ++i) {
    w.StepOnce({4.5f, 0});
    // Remembered across steps because the body is grounded again by the end of the run.
    airborne = airborne || !w.body->grounded();
  }
  EXPECT_TRUE(airborne);
  EXPECT_NEAR(w.bottom(), 50.0f, 1e-5f);
  EXPECT_TRUE(w.body->grounded());
}

TEST(Body, AnEmbeddedBodyCanWalkOut) {
  Walker w(GroundBelow64, {0.5f, 64.9f, 0.5f});
  w.grid.Set({0, 64, 0}, S);  // a block placed where the body stands
  w.Run(50, {4.5f, 0});
  // The full 4.5 units must be covered, so a cell that already overlaps the body may not block it.
  // The height check then shows that it was not lifted onto the block either.
  EXPECT_NEAR(w.body->position().x, 0.5f + 4.5f, 1e-3f);
  EXPECT_NEAR(w.bottom(), 64.0f, 1e-5f);
}

TEST(Body, ForcesAreDividedByMassOverOneStep) {
  PhysicsWorld world;  // no grid: nothing collides, and there is no gravity of its own
  Body& body = world.CreateBody({.size = {1, 1, 1}, .mass = 4.0f});
  body.AddForce({40.0f, 0, 0});
  body.AddForce({0, 0, -20.0f});
  world.Step(kStep);
  // Both forces are summed before the step: 40 / 4 * 0.02 = 0.2 along x and -20 / 4 * 0.02 = -0.1
  // along z.
  EXPECT_FLOAT_EQ(body.velocity().x, 0.2f);
  EXPECT_FLOAT_EQ(body.velocity().z, -0.1f);
  world.Step(kStep);  // the force was used up; the velocity stays
  EXPECT_FLOAT_EQ(body.velocity().x, 0.2f);
  // Two moves of 0.2 * 0.02 = 0.004 each. The first step therefore already moves with the speed it
  // has just gained; using the old speed would give 0.004 in total.
  EXPECT_NEAR(body.position().x, 0.008f, 1e-7f);
  EXPECT_EQ(body.velocity().y, 0.0f);
}

TEST(Body, KinematicBodiesStayPut) {
  Walker w(GroundBelow64, {0.5f, 80.0f, 0.5f});
  w.body->SetKinematic(true);
  w.body->SetVelocity({3, -10, 1});
  w.Run(50, {3, 1});
  EXPECT_EQ(w.body->position(), glm::vec3(0.5f, 80.0f, 0.5f));
  // Moved directly, it goes anywhere, into the ground too.
  w.body->SetPosition({0.5f, 60.0f, 0.5f});
  EXPECT_EQ(w.body->position(), glm::vec3(0.5f, 60.0f, 0.5f));
  // Forces added while kinematic are dropped, not saved for later.
  w.body->SetPosition({0.5f, 80.0f, 0.5f});
  // Clears the speed left by Run, which would otherwise show up in the final check. A force kept
  // for later would show there as 1000 / 70 * 0.02, about 0.29.
  w.body->SetVelocity({0, 0, 0});
  w.body->AddForce({0, 1000.0f, 0});
  w.world.Step(kStep);
  w.body->SetKinematic(false);
  w.world.Step(kStep);
  EXPECT_EQ(w.body->velocity(), glm::vec3(0.0f));
}

TEST(Body, RejectsBadDescriptions) {
  // clang-format off
  const BodyDesc bad[] = {
      {.layer = -1}, {.layer = 32}, {.mass = 0}, {.mass = -1},
      {.size = {0, 1, 1}}, {.size = {1, std::numeric_limits<float>::quiet_NaN(), 1}},
  };
  // clang-format on
  PhysicsWorld world;
  // Each entry spoils one field and leaves the rest at defaults that the last line shows to be
  // valid. NaN has its own entry because it compares false with everything, so a test such as size
  // <= 0 lets it through.
  for (const BodyDesc& desc : bad) EXPECT_THROW(world.CreateBody(desc), std::invalid_argument);
  EXPECT_NO_THROW(world.CreateBody({.layer = 31}));
}

}  // namespace
}  // namespace oak::physics
