#pragma once
// A perspective camera in the world's left-handed frame: +x right, +y up, +z forward at
// rotation identity. Forward, right and up are the rotation applied to +z, +x and +y.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace oak::gfx {

struct Camera {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float aspect = 16.0f / 9.0f;
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;

  glm::vec3 Forward() const { return rotation * glm::vec3(0, 0, 1); }
  glm::vec3 Right() const { return rotation * glm::vec3(1, 0, 0); }
  glm::vec3 Up() const { return rotation * glm::vec3(0, 1, 0); }

  glm::mat4 ViewMatrix() const;
  // Clip space with depth in [-1, 1], as both GL 3.3 and GLES 3.0 expect.
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
};

// Look angles in degrees (x pitch, positive looks down; y yaw, positive turns right;
// z roll), applied as yaw, then pitch, then roll about the turned axes.
glm::quat RotationFromEuler(glm::vec3 degrees);

// The rotation whose forward is `forward` and whose up is `up` (orthonormal, not parallel).
glm::quat RotationFromBasis(glm::vec3 forward, glm::vec3 up);

}  // namespace oak::gfx
