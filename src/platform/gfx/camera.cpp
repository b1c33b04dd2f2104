#include "platform/gfx/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace oak::gfx {

glm::mat4 Camera::ViewMatrix() const {
  const glm::vec3 r = Right(), u = Up(), f = Forward();
  // Rows are the camera axes, so camera space has x right, y up and z along the view.
  glm::mat4 view(1.0f);
  for (int c = 0; c < 3; ++c) {
    view[c][0] = r[c];
    view[c][1] = u[c];
    view[c][2] = f[c];
  }
  view[3][0] = -glm::dot(r, position);
  view[3][1] = -glm::dot(u, position);
  view[3][2] = -glm::dot(f, position);
  return view;
}

glm::mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

glm::quat RotationFromEuler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat yaw = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat pitch = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat roll = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return yaw * pitch * roll;
}

glm::quat RotationFromBasis(glm::vec3 forward, glm::vec3 up) {
  // In this left-handed frame right = up x forward by the usual component formula.
  const glm::vec3 right = glm::cross(up, forward);
  return glm::quat_cast(glm::mat3(right, up, forward));
}

}  // namespace oak::gfx
