#pragma once
// Mouse look for a body and the holder of its camera: the holder pitches, the component's
// own object yaws. Rotations are relative to each object's parent; the scene points the
// component at the holder's rotation.

#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"

namespace oak {

class PlayerRotate : public Behaviour {
 public:
  void Update() override { Rotate(); }
  virtual void Rotate();

  glm::quat* _cameraHolder = nullptr;          // the holder's rotation; must be set by the scene
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // this object's own rotation
  float _speed = 0;                            // degrees per second per unit of mouse axis
  float _rotationLimit = 0;                    // pitch limit in degrees, both ways
  float vertRot = 0;                           // pitch in degrees

 protected:
  virtual void RotateVertical();
  virtual void RotateHorizontal();
  float GetVerticalValue() const;
  float GetHorizontalValue() const;
};

// The same look, eased: pitch and yaw follow the input through a smoothing spring.
class PlayerRotateSmooth : public PlayerRotate {
 public:
  void Start() override;
  void Rotate() override;

  glm::quat* _horiRotHelper = nullptr;  // carries the unsmoothed yaw; must be set by the scene
  float _smoothTime = 0;                // seconds
  float _verOld = 0;
  float _vertAngularVelocity = 0;
  float _horiAngularVelocity = 0;

 protected:
  void RotateVertical() override;
  void RotateHorizontal() override;
};

// The yaw in degrees of a rotation about the vertical axis, in (-180, 180].
float YawOf(const glm::quat& rotation);

}  // namespace oak
