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

  static std::map<Type, std::vector<Change>> templates;

  // Builds the templates anew, one per type in ascending order.
  static void Initialize();
  // The changes of one structure instance. For WELL the shared template itself; for the
  // others a per-thread list that the next Generate on the same thread replaces.
  // Throws std::out_of_range for a type without a template (before Initialize).
  static const std::vector<Change>& Generate(Type type, int32_t seed);
  static bool OverwritesEverything(Type type) { return type != Type::OAK_TREE; }

 private:
  static void GenerateTemplate(Type type);
};

const char* ToString(Structure::Type type);

}  // namespace oak
