#pragma once
// A block grid for physics tests: a rule for the whole world plus single cells set on top.

#include <functional>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/physics/cell_query.h"

namespace oak::physics::testing {

class TestGrid : public CellQuery {
 public:
  using Rule = std::function<CellKind(int x, int y, int z)>;

  TestGrid() = default;
  explicit TestGrid(Rule rule) : rule_(std::move(rule)) {}

  void Set(Vec3i cell, CellKind kind) { cells_[cell] = kind; }
  // Every cell of the inclusive box lo..hi.
  void Fill(Vec3i lo, Vec3i hi, CellKind kind) {
    for (int x = lo.x; x <= hi.x; ++x)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int z = lo.z; z <= hi.z; ++z) Set({x, y, z}, kind);
  }

  CellKind Cell(int x, int y, int z) const override {
    ++calls_;
    if (auto it = cells_.find({x, y, z}); it != cells_.end()) return it->second;
    return rule_ ? rule_(x, y, z) : CellKind::Empty;
  }

  long calls() const { return calls_; }

 private:
  Rule rule_;
  std::unordered_map<Vec3i, CellKind> cells_;
  mutable long calls_ = 0;
};

// One-letter cell kinds, so the tests' tables of cells stay readable.
namespace cells {
constexpr auto S = CellKind::Solid;
constexpr auto E = CellKind::Empty;
constexpr auto L = CellKind::SeeThroughSolid;
}  // namespace cells

}  // namespace oak::physics::testing
