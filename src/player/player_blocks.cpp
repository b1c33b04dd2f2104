// The last step of the player's frame: the short ray from the view, the highlight and the
// requested edits.
#include <exception>

#include "audio/audio_manager.h"
#include "core/world.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/physics/physics_world.h"
#include "player/highlight_cube.h"
#include "player/player.h"

namespace oak {
namespace {

constexpr float kReach = 5.0f;

}  // namespace

void Player::BlockPlacement() {
  const physics::PhysicsWorld* physics = engine().devices().physics;
  const gfx::Camera& camera = *setup.mainCamera;
  const std::optional<physics::RaycastHit> hit =
      physics ? physics->Raycast(camera.position, camera.Forward(), kReach, ~(1u << playerLayer)) : std::nullopt;
  BlockEditTarget* target = editTarget;
  if (!target && setup.world) target = &worldTarget_.emplace(*setup.world);
  if (!hit || !target) {
    if (setup.highlightTemplate) setup.highlightTemplate->Hide();
    remove = place = false;
    return;
  }
  const Vec3i removal = RemovalCell(hit->point, hit->normal);
  const Vec3i placement = PlacementCell(hit->point, hit->normal);
  const DigSoundSink sound = digSound ? digSound : DigSoundSink([](DigType type, glm::vec3 at) {
    if (AudioManager::instance) AudioManager::instance->dig.Play(type, at);
  });
  BlockEditRequests requests{remove, place};
  try {
    ApplyBlockEdits(*target, removal, placement, requests,
                    currentBlock ? std::optional<BlockId>(currentBlock()) : std::nullopt, sound);
  } catch (const std::exception& e) {
    // The world refused to read or change (a chunk still loading): keep the requests for
    // the next frame and leave the highlight where it was.
    Log::Debugf("Block edit at {} put off: {}", ToString(removal), e.what());
    return;
  }
  remove = requests.remove;
  place = requests.place;
  if (setup.highlightTemplate) {
    setup.highlightTemplate->ShowAt({removal.x + 0.5f, removal.y + 0.5f, removal.z + 0.5f});
  }
}

}  // namespace oak
