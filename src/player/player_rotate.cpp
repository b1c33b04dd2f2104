/*
 * Each Update turns mouse movement into a clamped camera pitch and a body yaw. Rotate accumulates
 * and limits vertRot, then calls two virtual halves that write the holder's and the body's
 * rotations. The smooth variant eases both, chasing a helper's yaw, so Start must first copy the
 * body's rotation there or the body may swing on its own.
 */
#include "player/player_rotate.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "player/smooth_damp.h"

namespace oak {
namespace {

glm::quat TurnAboutOwnUp(const glm::quat& rotation, float degrees) {
  // Multiplying on the right turns about the object's own Y axis, not the parent's.
  return rotation * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

}  // namespace

float YawOf(const glm::quat& rotation) {
  const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
  return glm::degrees(std::atan2(forward.x, forward.z));
}

float PlayerRotate::GetVerticalValue() const { return engine().input().MouseY() * _speed * engine().time().deltaTime; }

float PlayerRotate::GetHorizontalValue() const {
  return engine().input().MouseX() * _speed * engine().time().deltaTime;
}

void PlayerRotate::Rotate() {
  vertRot -= GetVerticalValue();
  if (vertRot <= -_rotationLimit) {
    vertRot = -_rotationLimit;
  } else if (!(vertRot < _rotationLimit)) {
    // The negated test also sends a NaN pitch here, so it cannot persist.
    vertRot = _rotationLimit;
  }
  RotateVertical();
  RotateHorizontal();
}

void PlayerRotate::RotateVertical() {
  if (_cameraHolder) *_cameraHolder = gfx::RotationFromEuler({vertRot, 0, 0});
}

void PlayerRotate::RotateHorizontal() { rotation = TurnAboutOwnUp(rotation, GetHorizontalValue()); }

void PlayerRotateSmooth::Start() {
  if (_horiRotHelper) *_horiRotHelper = rotation;
}

void PlayerRotateSmooth::Rotate() {
  // Saved before the base adds input, since RotateVertical eases from it.
  _verOld = vertRot;
  PlayerRotate::Rotate();
}

void PlayerRotateSmooth::RotateVertical() {
  // Starting each frame from the smoothed pitch drops the input the spring has not yet
  // covered; that is what makes the look feel heavy.
  vertRot = SmoothDampAngle(_verOld, vertRot, _vertAngularVelocity, _smoothTime, engine().time().deltaTime);
  PlayerRotate::RotateVertical();
}

void PlayerRotateSmooth::RotateHorizontal() {
  if (!_horiRotHelper) return;
  *_horiRotHelper = TurnAboutOwnUp(*_horiRotHelper, GetHorizontalValue());
  // Wrapped yaws are fine here: 170 to -170 eases through 20 degrees, not 340.
  const float yaw = SmoothDampAngle(YawOf(rotation), YawOf(*_horiRotHelper), _horiAngularVelocity, _smoothTime,
                                    engine().time().deltaTime);
  rotation = gfx::RotationFromEuler({0, yaw, 0});
}

}  // namespace oak
