#include "platform/physics/detail/voxel_algorithms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace oak::physics::detail {
namespace {

// Slack for a box face that sits on a cell boundary up to rounding: such a face counts as
// touching the boundary, neither overlapping the cell beyond it nor short of it.
constexpr double kSkin = 1e-6;
// The longest move one sweep takes: far beyond any real step (the fastest body falls 50
// blocks a second), and it keeps the layer loop short and its integers in range whatever
// speed a caller hands in.
constexpr double kMaxSweepCells = 64;
// How far above a colliding cell the bottom face may float and still count as resting on it.
constexpr double kRestGap = 1e-4;

struct CellRange {
  int lo;
  int hi;  // inclusive; the range is empty when lo > hi
  bool empty() const { return lo > hi; }
};

// Cells whose interior overlaps [min, max] along one axis.
CellRange Overlap(double min, double max) { return {int(std::floor(min + kSkin)), int(std::floor(max - kSkin))}; }

CellRange ClampRows(CellRange r, VerticalBounds bounds) {
  return {std::max(r.lo, bounds.minY), std::min(r.hi, bounds.maxY - 1)};
}

bool Collides(CellKind kind) { return kind != CellKind::Empty; }

// Whether any cell of the layer `layer` along `axis` within the cross-section u x v collides.
bool LayerBlocks(const CellQuery& cells, int axis, int layer, int u, CellRange ru, int v, CellRange rv) {
  int c[3];
  c[axis] = layer;
  for (c[u] = ru.lo; c[u] <= ru.hi; ++c[u]) {
    for (c[v] = rv.lo; c[v] <= rv.hi; ++c[v]) {
      if (Collides(cells.Cell(c[0], c[1], c[2]))) return true;
    }
  }
  return false;
}

CellKind KindAt(const CellQuery& cells, VerticalBounds bounds, const int cell[3]) {
  if (cell[1] < bounds.minY || cell[1] >= bounds.maxY) return CellKind::Empty;
  return cells.Cell(cell[0], cell[1], cell[2]);
}

}  // namespace

AxisMove SweepAxis(const CellQuery& cells, VerticalBounds bounds, const Box& box, int axis, double delta) {
  if (delta == 0) return {};
  if (!std::isfinite(delta)) return {0, true};
  delta = std::clamp(delta, -kMaxSweepCells, kMaxSweepCells);
  const int u = axis == 0 ? 1 : 0;
  const int v = axis == 2 ? 1 : 2;
  CellRange ru = Overlap(box.min[u], box.max[u]);
  CellRange rv = Overlap(box.min[v], box.max[v]);
  if (u == 1) ru = ClampRows(ru, bounds);
  if (v == 1) rv = ClampRows(rv, bounds);
  if (ru.empty() || rv.empty()) return {delta, false};

  // Layers are the cell slices across the axis, visited in the order the leading face meets them.
  if (delta > 0) {
    int layer = int(std::ceil(box.max[axis] - kSkin));
    int last = int(std::ceil(box.max[axis] + delta)) - 1;
    if (axis == 1) layer = std::max(layer, bounds.minY), last = std::min(last, bounds.maxY - 1);
    for (; layer <= last; ++layer) {
      if (LayerBlocks(cells, axis, layer, u, ru, v, rv)) return {layer - box.max[axis], true};
    }
  } else {
    int layer = int(std::floor(box.min[axis] + kSkin)) - 1;
    int last = int(std::floor(box.min[axis] + delta));
    if (axis == 1) layer = std::min(layer, bounds.maxY - 1), last = std::max(last, bounds.minY);
    for (; layer >= last; --layer) {
      if (LayerBlocks(cells, axis, layer, u, ru, v, rv)) return {(layer + 1) - box.min[axis], true};
    }
  }
  return {delta, false};
}

bool RestsOnCell(const CellQuery& cells, VerticalBounds bounds, const Box& box) {
  const int layer = int(std::floor(box.min.y + kSkin)) - 1;
  if (box.min.y - (layer + 1) > kRestGap) return false;
  if (layer < bounds.minY || layer >= bounds.maxY) return false;
  return LayerBlocks(cells, 1, layer, 0, Overlap(box.min.x, box.max.x), 2, Overlap(box.min.z, box.max.z));
}

std::optional<GridHit> CastGridRay(const CellQuery& cells, VerticalBounds bounds, glm::dvec3 origin,
                                   glm::dvec3 direction, double maxDistance) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  int cell[3], step[3];
  double tNext[3], tDelta[3];  // ray length to the next boundary on each axis, and between boundaries
  for (int i = 0; i < 3; ++i) {
    cell[i] = int(std::floor(origin[i]));
    step[i] = direction[i] > 0 ? 1 : direction[i] < 0 ? -1 : 0;
    if (step[i] == 0) {
      tNext[i] = tDelta[i] = kInf;
      continue;
    }
    const double boundary = step[i] > 0 ? cell[i] + 1.0 : double(cell[i]);
    tNext[i] = (boundary - origin[i]) / direction[i];
    tDelta[i] = std::abs(1.0 / direction[i]);
  }
  CellKind previous = KindAt(cells, bounds, cell);
  for (;;) {
    const int axis = tNext[0] <= tNext[1] ? (tNext[0] <= tNext[2] ? 0 : 2) : (tNext[1] <= tNext[2] ? 1 : 2);
    const double t = tNext[axis];
    if (!(t <= maxDistance)) return std::nullopt;
    cell[axis] += step[axis];
    tNext[axis] += tDelta[axis];
    const CellKind kind = KindAt(cells, bounds, cell);
    if (Collides(kind) && previous != CellKind::Solid) {
      GridHit hit;
      hit.distance = t;
      hit.point = origin + direction * t;
      hit.point[axis] = step[axis] > 0 ? cell[axis] : cell[axis] + 1.0;
      hit.normal[axis] = -step[axis];
      hit.cell = Vec3i(cell[0], cell[1], cell[2]);
      return hit;
    }
    previous = kind;
    // Past the block rows and not heading back: nothing more to hit.
    if ((cell[1] < bounds.minY && step[1] <= 0) || (cell[1] >= bounds.maxY && step[1] >= 0)) return std::nullopt;
  }
}

std::optional<BoxHit> CastBoxRay(const Box& box, glm::dvec3 origin, glm::dvec3 direction, double maxDistance) {
  double tNear = -std::numeric_limits<double>::infinity();
  double tFar = std::numeric_limits<double>::infinity();
  int nearAxis = -1;
  for (int i = 0; i < 3; ++i) {
    if (direction[i] == 0) {
      if (origin[i] <= box.min[i] || origin[i] >= box.max[i]) return std::nullopt;
      continue;
    }
    double t1 = (box.min[i] - origin[i]) / direction[i];
    double t2 = (box.max[i] - origin[i]) / direction[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tNear) tNear = t1, nearAxis = i;
    tFar = std::min(tFar, t2);
  }
  if (nearAxis < 0 || tNear < 0 || tNear > tFar || tNear > maxDistance) return std::nullopt;
  BoxHit hit;
  hit.distance = tNear;
  hit.normal[nearAxis] = direction[nearAxis] > 0 ? -1.0 : 1.0;
  return hit;
}

}  // namespace oak::physics::detail
