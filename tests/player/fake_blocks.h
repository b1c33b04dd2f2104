#pragma once
// A block world for player tests: cells below `groundTop` are stone, single cells set on
// top; the same blocks serve the physics layer, the ray and the edits.

#include <map>
#include <stdexcept>
#include <vector>

#include "blocks/block_types.h"
#include "platform/physics/cell_query.h"
#include "player/block_edits.h"

namespace oak::testing {

class FakeBlocks : public BlockEditTarget, public physics::CellQuery {
 public:
  struct Edit {
    Vec3i cell;
    BlockId block;
    bool accepted;
  };

  int groundTop = 64;  // cells with y < groundTop are stone; INT_MIN for none
  bool refuseRemovals = false;
  bool throwOnAccess = false;
  std::vector<Edit> edits;

  BlockId At(Vec3i c) const {
    if (auto it = cells_.find(c); it != cells_.end()) return it->second;
    return c.y < groundTop ? BlockTypes::STONE : BlockTypes::AIR;
  }
  void Set(Vec3i c, BlockId b) { cells_[c] = b; }

  BlockId GetBlock(Vec3i cell) override {
    if (throwOnAccess) throw std::runtime_error("Chunk is not available");
    return At(cell);
  }
  bool Modify(Vec3i cell, BlockId block) override {
    if (throwOnAccess) throw std::runtime_error("Chunk is not available");
    const bool accepted = !(refuseRemovals && block == BlockTypes::AIR);
    edits.push_back({cell, block, accepted});
    if (accepted) Set(cell, block);
    return accepted;
  }
  physics::CellKind Cell(int x, int y, int z) const override {
    const BlockId b = At({x, y, z});
    if (b == BlockTypes::AIR) return physics::CellKind::Empty;
    return BlockTypes::IsSeeThrough(b) ? physics::CellKind::SeeThroughSolid : physics::CellKind::Solid;
  }

 private:
  std::map<Vec3i, BlockId> cells_;
};

}  // namespace oak::testing
