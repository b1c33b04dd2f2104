#pragma once
// The player as the game scene has it: the tuned movement values, the body and the
// highlight cube. The scene adds the player after the game core, so the game manager's
// camera exists when the player starts.
//
// Movement works out as (per second, any frame rate): walking speed 0.0025 x walkForce /
// mass (4.4 blocks at the first-start force 3000), capped at walkSpeed / 60; running is
// held at the runSpeed cap; gravity 0.02 x fallForce / mass = 30 blocks per second squared.

#include "core/game_scene_factory.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace oak {

class HighlightCube;
class Player;

struct PlayerSceneValues {
  float walkSpeed = 360;      // cap 6 blocks/s; walking itself is limited by the force
  float runSpeed = 330;       // cap 5.5 blocks/s, about 7 with the force of a frame on top
  float fallSpeed = 50;       // blocks/s, up and down
  float fallForce = 2550;     // gravity 30 blocks/s^2 with the mass below
  float jumpVelocity = 9.0f;  // rises about 1.25 blocks
  float mass = 1.7f;
  float width = 0.6f;       // passes a one-block gap
  float height = 1.8f;      // passes a two-block opening; the eye sits 1.4 above the feet
  Vec2i spawnColumn{0, 0};  // the player stands on this column's top block once it is built
};

struct PlayerParts {
  Player* player = nullptr;
  HighlightCube* highlight = nullptr;
};

PlayerParts AddPlayer(Scene& scene, const GameCoreParts& core, const PlayerSceneValues& values = {});

}  // namespace oak
