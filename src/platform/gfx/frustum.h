#pragma once
// View-frustum tests for culling chunk meshes.

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/math.h"

namespace oak::gfx {

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

// The box a chunk column's mesh can occupy: 16 x 256 x 16 from (16 x, 0, 16 z).
inline Aabb ChunkBounds(Vec2i chunk) {
  const glm::vec3 origin(16.0f * float(chunk.x), 0.0f, 16.0f * float(chunk.y));
  return {origin, origin + glm::vec3(16.0f, 256.0f, 16.0f)};
}

class Frustum {
 public:
  // Planes from a view-projection matrix with clip depth in [-1, 1].
  explicit Frustum(const glm::mat4& viewProjection);

  // False only when the box lies wholly outside one plane; boxes near a corner of the
  // frustum may pass although they are outside, which costs a draw, never a hole.
  bool Intersects(const Aabb& box) const;

 private:
  // Each plane (n, d) keeps the points with dot(n, p) + d >= 0.
  std::array<glm::vec4, 6> planes_;
};

}  // namespace oak::gfx
