#include "platform/gfx/frustum.h"

#include <glm/geometric.hpp>

namespace oak::gfx {

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the matrix; a clip-space point is inside when -w <= x, y, z <= w.
  glm::vec4 row[4];
  for (int r = 0; r < 4; ++r) row[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
  planes_ = {row[3] + row[0], row[3] - row[0], row[3] + row[1], row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (auto& p : planes_) p /= glm::length(glm::vec3(p));
}

bool Frustum::Intersects(const Aabb& box) const {
  for (const auto& p : planes_) {
    // The box corner furthest along the plane normal.
    const glm::vec3 far(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                        p.z >= 0 ? box.max.z : box.min.z);
    if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) return false;
  }
  return true;
}

}  // namespace oak::gfx
