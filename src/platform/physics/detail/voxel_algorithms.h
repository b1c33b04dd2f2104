#pragma once
// Free functions over the block grid, in double precision. Cells outside [minY, maxY) on y
// are Empty by contract, so the loops skip them without asking the query.

#include <optional>

#include <glm/vec3.hpp>

#include "platform/core/math.h"
#include "platform/physics/cell_query.h"

namespace oak::physics::detail {

struct VerticalBounds {
  int minY = 0;
  int maxY = 256;  // exclusive
};

struct Box {
  glm::dvec3 min;
  glm::dvec3 max;
};

struct AxisMove {
  double moved = 0;      // signed distance the box may travel along the axis
  bool blocked = false;  // a colliding cell stopped it short of the full distance
};

// Sweeps `box` by `delta` (at most 64 cells either way) along `axis` (0 x, 1 y, 2 z), one cell layer at a time, so no
// speed tunnels. Cells the box already overlaps do not block, so an embedded box can leave.
AxisMove SweepAxis(const CellQuery& cells, VerticalBounds bounds, const Box& box, int axis, double delta);

// True when a colliding cell lies directly under the box's bottom face.
bool RestsOnCell(const CellQuery& cells, VerticalBounds bounds, const Box& box);

struct GridHit {
  double distance = 0;
  glm::dvec3 point{0.0};
  glm::dvec3 normal{0.0};
  Vec3i cell;
};

// Walks the grid cell by cell from `origin` along the unit vector `direction` up to `maxDistance`.
// A face is hit where the ray enters a colliding cell from one that is not Solid: the faces a
// chunk mesh draws, one-sided, seen from outside.
std::optional<GridHit> CastGridRay(const CellQuery& cells, VerticalBounds bounds, glm::dvec3 origin,
                                   glm::dvec3 direction, double maxDistance);

struct BoxHit {
  double distance = 0;
  glm::dvec3 normal{0.0};
};

// Slab test of a ray against a box seen from outside; a ray starting inside misses it.
std::optional<BoxHit> CastBoxRay(const Box& box, glm::dvec3 origin, glm::dvec3 direction, double maxDistance);

}  // namespace oak::physics::detail
