#pragma once
// An axis-aligned box body. Positions are box centres in world units; the box never rotates.

#include <glm/vec3.hpp>

namespace oak::physics {

struct BodyDesc {
  glm::vec3 size{1.0f};      // full extents, every component > 0
  glm::vec3 position{0.0f};  // centre
  int layer = 0;             // 0..31, matched against ray layer masks
  float mass = 1.0f;         // > 0
  bool kinematic = false;
};

class Body {
 public:
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  glm::vec3 position() const { return glm::vec3(centre_); }
  // Moves the box without collision (spectator flight, spawning).
  void SetPosition(glm::vec3 centre) { centre_ = glm::dvec3(centre); }
  glm::vec3 velocity() const { return velocity_; }
  void SetVelocity(glm::vec3 velocity) { velocity_ = velocity; }
  // Ordinary force mode: the next step adds force / mass * step time to the velocity.
  void AddForce(glm::vec3 force) { force_ += force; }

  // A kinematic body keeps its velocity but neither integrates forces nor moves; rays still hit it.
  bool kinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic) { kinematic_ = kinematic; }

  glm::vec3 size() const { return size_; }
  int layer() const { return layer_; }
  float mass() const { return mass_; }
  // True when the last step left the box resting on a colliding cell.
  bool grounded() const { return grounded_; }

 private:
  friend class PhysicsWorld;
  explicit Body(const BodyDesc& desc)
      : centre_(desc.position), size_(desc.size), layer_(desc.layer), mass_(desc.mass), kinematic_(desc.kinematic) {}

  // Double precision so that a box snapped against a face stays exactly on it far from the origin.
  glm::dvec3 centre_;
  glm::vec3 velocity_{0.0f};
  glm::vec3 force_{0.0f};
  glm::vec3 size_;
  int layer_;
  float mass_;
  bool kinematic_;
  bool grounded_ = false;
};

}  // namespace oak::physics
