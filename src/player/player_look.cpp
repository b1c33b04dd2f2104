// The player's view: look angles, the eye that follows the body, head bob and zoom.
#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include "core/ui.h"
#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "player/frame_rate.h"
#include "player/player.h"

namespace oak {
namespace {

// Just short of vertical: at 90 degrees the view direction laid flat for walking would have no
// length, and forward movement would stop.
constexpr float kPitchLimit = 89.99f;
constexpr float kZoomFieldOfView = 20.0f;
const glm::vec3 kEyeOffset(0.0f, 0.5f, 0.0f);

float ClampUnit(float t) { return std::clamp(t, 0.0f, 1.0f); }

// Multiplying on the right turns about the camera's own axis as already rotated, so the order of
// successive turns matters.
glm::quat TurnAboutOwnAxis(const glm::quat& rotation, glm::vec3 axis, float degrees) {
  return rotation * glm::angleAxis(glm::radians(degrees), axis);
}

}  // namespace

// Puts the eye straight on the body instead of easing it there, so a start or a restored place
// does not begin with a glide from the old position.
void Player::InitCamera() {
  cameraRotation = gfx::RotationFromEuler(euler);
  if (setup.myBody) cameraPosition = setup.myBody->position() + kEyeOffset;
}

void Player::CameraUpdate() {
  gfx::Camera& camera = *setup.mainCamera;
  const Input& input = engine().input();
  const float dt = engine().time().deltaTime;

  // The joystick turns a fixed number of degrees per 1/60 s at full deflection.
  const bool held = UI::WorldInputHeld();
  const glm::vec2 stick = held ? glm::vec2(0.0f) : CameraJoystick;
  const glm::vec2 d = invertLook ? glm::vec2(stick.x, -stick.y) : stick;
  const float turn = CameraRotationSpeed * FrameRateScale(dt);
  euler.x -= d.y * turn;
  euler.y += d.x * turn;
  if (desktopControls && !held && input.cursorMode() == CursorMode::Locked) {
    // At a look speed of 2, one mouse unit turns 2 * 0.25 = 0.5 degrees.
    euler.x -= (invertLook ? -input.MouseY() : input.MouseY()) * CameraRotationSpeed * kMouseLookScale;
    euler.y += input.MouseX() * CameraRotationSpeed * kMouseLookScale;
  }
  euler.x = std::clamp(euler.x, -kPitchLimit, kPitchLimit);
  cameraRotation = gfx::RotationFromEuler(euler);

  // A frame of 1/60 s closes a third of the gap; from 0.05 s up the clamp lands the eye on its
  // target instead of overshooting.
  cameraPosition = glm::mix(cameraPosition, setup.myBody->position() + kEyeOffset, ClampUnit(dt * 20.0f));
  // The phase runs on even at rest; wobbleIntensity fading to zero is what stills the view.
  wobble += dt * 8.0f * (running ? 1.3f : 1.0f);

  // The bob starts from the unbobbed pose every frame, so it never accumulates.
  camera.rotation = cameraRotation;
  camera.position = cameraPosition;
  // Only the camera gets the bob, and the block ray cast afterwards starts from this bobbed pose.
  ApplyHeadBob(camera);
  UpdateFieldOfView(camera);
}

void Player::ApplyHeadBob(gfx::Camera& camera) const {
  const float w = wobble, intensity = wobbleIntensity;
  camera.rotation = TurnAboutOwnAxis(camera.rotation, {0, 0, 1}, std::sin(w) * 0.2f * intensity);
  camera.rotation = TurnAboutOwnAxis(camera.rotation, {1, 0, 0}, std::sin(2 * w) * 0.3f * intensity);
  camera.rotation = TurnAboutOwnAxis(camera.rotation, {0, 1, 0}, std::sin(w) * -0.2f * intensity);
  // Up and Right come from the rotation just bobbed; the doubled phase gives two rises per
  // sideways sway.
  camera.position += camera.Up() * (std::sin(2 * w) * 0.05f * intensity);
  camera.position += camera.Right() * (std::sin(w) * 0.05f * intensity);
}

void Player::UpdateFieldOfView(gfx::Camera& camera) const {
  const Input& input = engine().input();
  const float target = setup.fieldOfView + (running ? 10.0f : 0.0f);
  camera.fieldOfView = glm::mix(camera.fieldOfView, target, ClampUnit(engine().time().deltaTime * 8.0f));
  if (input.GetKey(keys.Get(KeyBindings::Action::Zoom))) {
    camera.fieldOfView = kZoomFieldOfView;
  } else if (input.GetKeyUp(keys.Get(KeyBindings::Action::Zoom))) {
    // Snaps back on release, since easing would start from the zoomed 20 degrees.
    camera.fieldOfView = target;
  }
}

}  // namespace oak
