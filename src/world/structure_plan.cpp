// Placeholder definitions so that dependants link; replaced by the real structure plan.
#include "world/chunk_data.h"

namespace oak {

void ChunkData::PlanStructures() { structures.clear(); }
void ChunkData::WriteStructures() {}
bool ChunkData::IsSpotFree(const std::array<bool, 256>&, Vec2i, int) { return true; }

}  // namespace oak
