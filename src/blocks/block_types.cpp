#include "blocks/block_types.h"

namespace oak {

BlockTable<uint8_t> BlockTypes::lightLevel;
BlockTable<uint8_t> BlockTypes::density;
BlockTable<DigType> BlockTypes::digSound;

const char* ToString(DigType type) {
  switch (type) {
    case DigType::Silent: return "Silent";
    case DigType::Stone: return "Stone";
    case DigType::Wood: return "Wood";
    case DigType::Gravel: return "Gravel";
    case DigType::Grass: return "Grass";
  }
  return "Unknown";
}

void BlockTypes::Initialize() {
  struct Row {
    BlockId id;
    uint8_t light;
    uint8_t density;
    DigType sound;
  };
  static constexpr Row kRows[] = {
      {BEDROCK, 0, 255, DigType::Stone},     {GRASS, 0, 255, DigType::Grass},
      {DIRT, 0, 255, DigType::Gravel},       {STONE, 0, 255, DigType::Stone},
      {COBBLESTONE, 0, 255, DigType::Stone}, {COAL, 0, 255, DigType::Stone},
      {IRON, 0, 255, DigType::Stone},        {GOLD, 0, 255, DigType::Stone},
      {DIAMOND, 0, 255, DigType::Stone},     {LOG_OAK, 0, 255, DigType::Wood},
      {PLANKS_OAK, 0, 255, DigType::Wood},   {GLOWSTONE, 14, 255, DigType::Stone},
      {DIORITE, 0, 255, DigType::Stone},     {GRANITE, 0, 255, DigType::Stone},
      {ANDESITE, 0, 255, DigType::Stone},    {LEAVES_OAK, 0, 63, DigType::Grass},
      {AIR, 0, 0, DigType::Silent},
  };
  lightLevel = {};
  density = {};
  digSound = {};
  for (const Row& r : kRows) {
    lightLevel.set(r.id, r.light);
    density.set(r.id, r.density);
    digSound.set(r.id, r.sound);
  }
}

}  // namespace oak
