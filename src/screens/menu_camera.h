#pragma once
// The menu's backdrop camera: turns slowly about the world's vertical axis and drives the
// renderer's camera when there is one, so the sky (and whatever the renderer holds) turns
// behind the menu.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"

namespace oak {

class MenuCamera : public Behaviour {
 public:
  void Start() override;
  void Update() override;

  float rotateSpeed = 10;  // degrees per second
  glm::vec3 position{8.0f, 90.0f, 8.0f};
  // Degrees, negative looks up: the start looks a little up, where the sky gradient shows best.
  float pitch = -12;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // set from pitch at start, then turned

 private:
  void Apply() const;
};

}  // namespace oak
