/*
 * Adds the player and its highlight cube to the scene, copies the tuned values into the player's
 * setup and body, and returns pointers to both objects.
 */
#include "player/player_scene.h"

#include "player/highlight_cube.h"
#include "player/player.h"

namespace oak {

PlayerParts AddPlayer(Scene& scene, const GameCoreParts& core, const PlayerSceneValues& values) {
  PlayerParts parts;
  parts.player = &scene.Add<Player>();
  parts.highlight = &scene.Add<HighlightCube>();
  Player& player = *parts.player;
  player.SetName("Player");
  player.setup.world = core.world;
  player.setup.walkSpeed = values.walkSpeed;
  player.setup.runSpeed = values.runSpeed;
  player.setup.fallSpeed = values.fallSpeed;
  player.setup.fallForce = values.fallForce;
  player.setup.jumpVelocity = values.jumpVelocity;
  player.setup.highlightTemplate = parts.highlight;
  player.bodyDesc.size = {values.width, values.height, values.width};
  player.bodyDesc.mass = values.mass;
  // The half block centres the body on its column: column 3 gives 3.5, column -1 gives -0.5.
  player.bodyDesc.position = {values.spawnColumn.x + 0.5f, 200.0f, values.spawnColumn.y + 0.5f};
  player.spawnColumn = values.spawnColumn;
  return parts;
}

}  // namespace oak
