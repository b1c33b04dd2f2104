/*
 * Steers a camera by mouse and keyboard and edits blocks along its view ray. Update turns the
 * view, then flies along the new direction, then casts the ray from the new position, so each step
 * builds on the one before within the same frame. Edits go to the supplied target or, without one,
 * to a wrapper around the world.
 */
#include "player/free_cam.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "core/game_manager.h"
#include "core/world.h"
#include "platform/core/engine.h"
#include "world/world_border.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/physics/physics_world.h"
#include "player/frame_rate.h"
#include "player/highlight_cube.h"

namespace oak {

void FreeCam::Start() { engine().input().SetCursorMode(CursorMode::Locked); }

void FreeCam::Update() {
  if (GameManager::instance && GameManager::instance->isInStartup) return;
  if (!camera) return;
  Input& input = engine().input();
  if (input.GetKeyDown(Key::F1)) {
    input.SetCursorMode(input.cursorMode() == CursorMode::Locked ? CursorMode::Free : CursorMode::Locked);
  }
  Look();
  Fly();
  EditBlocks();
}

void FreeCam::Look() {
  const Input& input = engine().input();
  // Pitch counts downwards as positive, so a positive MouseY has to lower it to tilt the view up.
  euler.x -= input.MouseY() * kLookSpeed;
  euler.y += input.MouseX() * kLookSpeed;
  euler.x = std::clamp(euler.x, -kPitchLimit, kPitchLimit);
  camera->rotation = gfx::RotationFromEuler(euler);
}

void FreeCam::Fly() {
  const Input& input = engine().input();
  // Units per 1/60 s, so the flight speed per second does not follow the frame rate.
  const float k = (input.GetKey(Key::LeftShift) ? 4.0f : 1.0f) * FrameRateScale(engine().time().deltaTime);
  const float ahead = float(input.GetKey(Key::W)) - float(input.GetKey(Key::S));
  const float aside = float(input.GetKey(Key::D)) - float(input.GetKey(Key::A));
  // At 30 frames per second the frame scale is 2, so W with Left Shift moves 4 * 2 = 8 units in
  // this frame; W and S together give 1 - 1 = 0.
  camera->position += camera->Forward() * (ahead * k);
  camera->position += camera->Right() * (aside * k);
  // The free camera stops at the world border as the player's body does.
  camera->position.x = ClampToBorder(camera->position.x, 1.0f);
  camera->position.z = ClampToBorder(camera->position.z, 1.0f);
}

void FreeCam::EditBlocks() {
  const physics::PhysicsWorld* physics = engine().devices().physics;
  // The mask clears one bit, so the ray tests every layer but the ignored one. Without a physics
  // world the result is empty and is treated as a miss.
  const std::optional<physics::RaycastHit> hit =
      physics ? physics->Raycast(camera->position, camera->Forward(), std::numeric_limits<float>::infinity(),
                                 ~(1u << physics::PhysicsWorld::kIgnoreRaycastLayer))
              : std::nullopt;
  if (!hit) {
    if (highlightTemplate) highlightTemplate->Hide();
    return;
  }
  const Input& input = engine().input();
  const bool repeat = input.GetKey(Key::LeftControl);
  const bool removeNow =
      input.GetMouseButtonDown(MouseButton::Left) || (repeat && input.GetMouseButton(MouseButton::Left));
  const bool placeNow =
      input.GetMouseButtonDown(MouseButton::Right) || (repeat && input.GetMouseButton(MouseButton::Right));
  const Vec3i removal = RemovalCell(hit->point, hit->normal);
  BlockEditTarget* target = editTarget;
  // Rebuilt on each call so that it follows a changed `world`. The member keeps the wrapper alive
  // while `target` points at it.
  if (!target && world) target = &worldTarget_.emplace(*world);
  if (target) {
    try {
      // The two edits are independent here: unlike in ApplyBlockEdits, a removal does not cancel a
      // placement in the same frame, and no sound is played.
      if (removeNow) target->Modify(removal, BlockTypes::AIR);
      if (placeNow && currentBlock) target->Modify(PlacementCell(hit->point, hit->normal), currentBlock());
    } catch (const std::exception& e) {
      Log::Debugf("Free camera edit at {} failed: {}", ToString(removal), e.what());
      // Leaves the highlight as it was, neither moved nor hidden.
      return;
    }
  }
  // A cell's coordinates name its lower corner, so half a block on each axis leads to its centre.
  if (highlightTemplate) highlightTemplate->ShowAt({removal.x + 0.5f, removal.y + 0.5f, removal.z + 0.5f});
}

}  // namespace oak
