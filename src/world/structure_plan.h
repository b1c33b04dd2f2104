#pragma once
// The structure plan as pure functions of a chunk's fresh terrain, the world seed and the
// chunk position, so that it can be checked on hand-made blocks and run on any thread.
// ChunkData::PlanStructures, WriteStructures and IsSpotFree are thin wrappers.

#include <array>
#include <cstdint>
#include <vector>

#include "world/chunk_data.h"

namespace oak {

// Seed of a chunk's structure generator: the hash of the decimal text of world seed,
// chunk x and chunk z, run together without separators.
int32_t StructureGeneratorSeed(int32_t worldSeed, Vec2i position);

// Spot grid indexed [x * 16 + z]; true where a spot is taken.
using SpotGrid = std::array<bool, kChunkSize * kChunkSize>;
// True when no spot with x and z in [p - size, p + size], clamped to [0, 14], is taken.
bool IsSpotFree(const SpotGrid& spotsTaken, Vec2i position, int size);

// Plans the cave entrance, oak trees and well of one chunk from its terrain. Reads blocks
// only; logs "spawning well structure" when a well is planned.
std::vector<ChunkData::StructureInfo> PlanStructures(const BlockArray& blocks, int32_t worldSeed, Vec2i position);

// Writes the structures into blocks in list order. A tree's change lands only where the
// id already there is at least the density of the new block; wells and cave entrances
// overwrite everything. Needs BlockTypes and Structure initialised.
void WriteStructures(BlockArray& blocks, const std::vector<ChunkData::StructureInfo>& structures);

}  // namespace oak
