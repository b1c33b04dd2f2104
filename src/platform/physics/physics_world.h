#pragma once
// Our voxel physics: box bodies moved by swept collision against the block grid, and ray casts
// that hit exactly the faces a chunk mesh draws. The grid is read through the installed
// CellQuery; with none installed every cell is Empty.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/math.h"
#include "platform/physics/body.h"
#include "platform/physics/cell_query.h"

namespace oak::physics {

struct PhysicsOptions {
  int minY = 0;    // lowest cell row that can hold a block
  int maxY = 256;  // exclusive; rows outside [minY, maxY) are Empty
};

struct RaycastHit {
  glm::vec3 point{0.0f};   // on the face plane (block) or the box face (body)
  glm::vec3 normal{0.0f};  // outward unit normal of the face hit
  float distance = 0;      // from the ray origin along the normalised direction
  Body* body = nullptr;    // the body hit, null for a block face
  Vec3i cell;              // the block whose face was hit, when body is null
  bool IsBlock() const { return body == nullptr; }
};

class PhysicsWorld {
 public:
  static constexpr int kBlockLayer = 0;            // the layer the block grid sits on
  static constexpr int kIgnoreRaycastLayer = 2;    // bodies here are meant to be masked out
  static constexpr float kMaxRayLength = 1024.0f;  // longer rays, unlimited ones included, stop here
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  explicit PhysicsWorld(PhysicsOptions options = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Not owned; must outlive its use here, or be replaced by null before it goes.
  void SetCellQuery(const CellQuery* query) { query_ = query; }

  // Throws std::invalid_argument for a layer outside 0..31, a mass or a size component that is
  // not positive and finite. The body lives until DestroyBody or the world's end.
  Body& CreateBody(const BodyDesc& desc);
  void DestroyBody(Body& body);

  // One fixed step of `dt` seconds: forces become velocity, then every simulated body moves
  // by its velocity, y first, then x, then z, each axis swept against the grid.
  void Step(float dt);

  // Hits the block grid when bit kBlockLayer of `layerMask` is set, and bodies whose layer bit is
  // set. The direction need not be normalised; a zero direction hits nothing. Pass
  // std::numeric_limits<float>::infinity() for an unlimited ray.
  std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask) const;

 private:
  void MoveBody(Body& body, double dt) const;
  std::optional<RaycastHit> RaycastBodies(glm::dvec3 origin, glm::dvec3 direction, double maxDistance,
                                          uint32_t layerMask) const;

  PhysicsOptions options_;
  const CellQuery* query_ = nullptr;
  std::vector<std::unique_ptr<Body>> bodies_;
};

}  // namespace oak::physics
