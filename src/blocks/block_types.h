#pragma once
// The closed catalogue of the seventeen block ids and their light, density and
// dig-sound tables. Ids of 128 and above (LEAVES_OAK, AIR) are the see-through ones.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace oak {

using BlockId = uint8_t;

// Kind of sound that digging or placing a block makes; AudioManager::Dig::Type names it.
enum class DigType : int32_t { Silent = 0, Stone = 1, Wood = 2, Gravel = 3, Grass = 4 };
const char* ToString(DigType type);

// A table keyed by block id with no default row: looking up a byte that names no block
// throws std::out_of_range, as a missing map key would.
template <typename T>
class BlockTable {
 public:
  constexpr const T& at(BlockId id) const {
    if (!present_[id]) throw std::out_of_range("No block with id " + std::to_string(int(id)));
    return values_[id];
  }
  constexpr bool contains(BlockId id) const { return present_[id]; }
  constexpr void set(BlockId id, T value) {
    values_[id] = value;
    present_[id] = true;
  }
  constexpr size_t size() const {
    size_t n = 0;
    for (bool p : present_) n += p;
    return n;
  }

 private:
  std::array<T, 256> values_{};
  std::array<bool, 256> present_{};
};

// One catalogue row; the three tables of BlockTypes are its columns.
struct BlockRow {
  BlockId id;
  uint8_t light;
  uint8_t density;
  DigType sound;
};

template <typename T, size_t N>
constexpr BlockTable<T> BlockColumn(const BlockRow (&rows)[N], T BlockRow::*field) {
  BlockTable<T> table;
  for (const BlockRow& row : rows) table.set(row.id, row.*field);
  return table;
}

class BlockTypes {
 public:
  BlockTypes() = delete;

  static constexpr BlockId BEDROCK = 0;
  static constexpr BlockId GRASS = 1;
  static constexpr BlockId DIRT = 2;
  static constexpr BlockId STONE = 3;
  static constexpr BlockId COBBLESTONE = 4;
  static constexpr BlockId COAL = 5;
  static constexpr BlockId IRON = 6;
  static constexpr BlockId GOLD = 7;
  static constexpr BlockId DIAMOND = 8;
  static constexpr BlockId LOG_OAK = 9;
  static constexpr BlockId PLANKS_OAK = 10;
  static constexpr BlockId GLOWSTONE = 11;
  static constexpr BlockId DIORITE = 12;
  static constexpr BlockId GRANITE = 13;
  static constexpr BlockId ANDESITE = 14;
  static constexpr BlockId LEAVES_OAK = 128;
  static constexpr BlockId AIR = 255;

  // Every block has a row; no other id has one.
  // clang-format off
  static constexpr BlockRow kCatalogue[] = {
      {BEDROCK, 0, 255, DigType::Stone},     {GRASS, 0, 255, DigType::Grass},
      {DIRT, 0, 255, DigType::Gravel},       {STONE, 0, 255, DigType::Stone},
      {COBBLESTONE, 0, 255, DigType::Stone}, {COAL, 0, 255, DigType::Stone},
      {IRON, 0, 255, DigType::Stone},        {GOLD, 0, 255, DigType::Stone},
      {DIAMOND, 0, 255, DigType::Stone},     {LOG_OAK, 0, 255, DigType::Wood},
      {PLANKS_OAK, 0, 255, DigType::Wood},   {GLOWSTONE, 14, 255, DigType::Stone},
      {DIORITE, 0, 255, DigType::Stone},     {GRANITE, 0, 255, DigType::Stone},
      {ANDESITE, 0, 255, DigType::Stone},    {LEAVES_OAK, 0, 63, DigType::Grass},
      {AIR, 0, 0, DigType::Silent},
      // clang-format on
  };

  // Light a block emits; structure-write threshold; sound of digging or placing it. Built
  // at compile time, so they exist before any code runs and never change.
  static constexpr BlockTable<uint8_t> lightLevel = BlockColumn(kCatalogue, &BlockRow::light);
  static constexpr BlockTable<uint8_t> density = BlockColumn(kCatalogue, &BlockRow::density);
  static constexpr BlockTable<DigType> digSound = BlockColumn(kCatalogue, &BlockRow::sound);

  // True for the seventeen catalogue ids.
  static constexpr bool IsKnown(BlockId id) { return id <= ANDESITE || id == LEAVES_OAK || id == AIR; }
  // The mesh draws a face only towards a see-through neighbour.
  static constexpr bool IsSeeThrough(BlockId id) { return id >= 128; }
};

static_assert(BlockTypes::lightLevel.size() == std::size(BlockTypes::kCatalogue), "one row per id");

}  // namespace oak
