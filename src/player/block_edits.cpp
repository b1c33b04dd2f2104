/*
 * Names the cells on both sides of a hit face and carries out one frame's removal and placement on
 * an edit target. ApplyBlockEdits tries the removal first, lets its result decide about the
 * placement, and clears the requests last.
 */
#include "player/block_edits.h"

#include <cmath>

#include "core/world.h"

namespace oak {
namespace {

Vec3i FloorCell(glm::vec3 p) { return {int32_t(std::floor(p.x)), int32_t(std::floor(p.y)), int32_t(std::floor(p.z))}; }

}  // namespace

// A hit on a top face at y = 5 with normal +y gives floor(4.5) = 4 here and floor(5.5) = 5 in
// PlacementCell.
Vec3i RemovalCell(glm::vec3 point, glm::vec3 normal) { return FloorCell(point - normal * 0.5f); }

Vec3i PlacementCell(glm::vec3 point, glm::vec3 normal) { return FloorCell(point + normal * 0.5f); }

BlockId WorldEditTarget::GetBlock(Vec3i cell) { return world_.GetBlock(cell.x, cell.y, cell.z); }

bool WorldEditTarget::Modify(Vec3i cell, BlockId block) { return world_.Modify(cell.x, cell.y, cell.z, block); }

void ApplyBlockEdits(BlockEditTarget& target, Vec3i removal, Vec3i placement, BlockEditRequests& requests,
                     const std::optional<BlockId>& placeBlock, const DigSoundSink& playSound) {
  const glm::vec3 soundAt(float(removal.x), float(removal.y), float(removal.z));
  bool place = requests.place;
  if (requests.remove) {
    // Read before Modify, because afterwards the cell holds AIR and the removed block's sound
    // could not be looked up.
    const BlockId old = target.GetBlock(removal);
    if (target.Modify(removal, BlockTypes::AIR)) {
      if (playSound) playSound(BlockTypes::digSound.at(old), soundAt);
      // Reached only when the removal went through; a refused one leaves the placement to go ahead
      // in the same call.
      place = false;
    }
  }
  if (place && placeBlock) {
    const BlockId block = *placeBlock;
    if (target.Modify(placement, block) && playSound) playSound(BlockTypes::digSound.at(block), soundAt);
  }
  requests = {};
}

}  // namespace oak
