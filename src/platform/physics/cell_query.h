#pragma once
// How the physics layer sees the block grid. The game installs one query; physics never
// learns what a block is, only whether a cell collides and whether its faces show through.

namespace oak::physics {

enum class CellKind : unsigned char {
  Empty,            // air, and every cell of a chunk that is not built
  SeeThroughSolid,  // collides, yet a face exists between two such cells (leaves)
  Solid,            // every other block
};

// Cell (x, y, z) fills the unit cube from (x, y, z) to (x + 1, y + 1, z + 1).
// Called many times per step and per ray: keep it a couple of array reads.
class CellQuery {
 public:
  virtual ~CellQuery() = default;
  virtual CellKind Cell(int x, int y, int z) const = 0;
};

}  // namespace oak::physics
