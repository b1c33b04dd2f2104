#include "world/terrain.h"

#include <stdexcept>
#include <string>

namespace oak {

void GenerateTerrain(Vec2i position, BlockArray& blocks, const SeededNoise& noise) {
  GenerateTerrain(position, blocks, SimplexNoise{noise});
}

void GenerateTerrain(Vec2i position, BlockArray& blocks, const SeededNoise& noise, NoisePath path) {
  // Refused before the first cell, so that a path this processor lacks leaves blocks alone.
  if (!NoisePathAvailable(path))
    throw std::invalid_argument(std::string("This processor has no ") + NoisePathName(path) + " noise path");
  GenerateTerrain(position, blocks, SimplexNoise{noise, path});
}

}  // namespace oak
