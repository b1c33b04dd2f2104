#pragma once
// Oak trees, wells and cave entrances: lists of block changes relative to an origin cell.
// The well is a fixed template; trees and cave entrances are made from a structure seed.

#include <cstdint>
#include <map>
#include <vector>

#include "blocks/block_types.h"

namespace oak {

class Structure {
 public:
  Structure() = delete;

  enum class Type : int32_t { OAK_TREE = 0, WELL = 1, CAVE_ENTRANCE = 2 };

  struct Change {
    int32_t x, y, z;
    BlockId b;
    friend bool operator==(const Change&, const Change&) = default;
  };

  // One fixed change list per type: the well's template; trees and cave entrances are made
  // from their seed, so theirs are empty. Built once, on first use (from any thread), and
  // never changed after.
  static const std::map<Type, std::vector<Change>>& Templates();
  // The changes of one structure instance. For WELL the shared template itself; for the
  // others a per-thread list that the next Generate on the same thread replaces.
  // Throws std::out_of_range for a value that names no type.
  static const std::vector<Change>& Generate(Type type, int32_t seed);
  static bool OverwritesEverything(Type type) { return type != Type::OAK_TREE; }
};

const char* ToString(Structure::Type type);

}  // namespace oak
