/*
 * Turns a dig-sound kind into its name for log lines; a value outside the enum gives "Unknown".
 */
#include "blocks/block_types.h"

namespace oak {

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

}  // namespace oak
