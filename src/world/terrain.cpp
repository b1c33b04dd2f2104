#include "world/terrain.h"

namespace oak {

void GenerateTerrain(Vec2i position, BlockArray& blocks) { GenerateTerrain(position, blocks, SimplexNoise{}); }

}  // namespace oak
