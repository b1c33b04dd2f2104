#pragma once
// The rules of one frame's block removal and placement, apart from the ray and the scene:
// which cells a hit names, the order of the two edits and which sounds they play.

#include <functional>
#include <optional>

#include <glm/vec3.hpp>

#include "blocks/block_types.h"
#include "platform/core/math.h"

namespace oak {

class World;

// The cell half a block behind the hit face (the block hit) and the one half a block in
// front of it (its neighbour across the face). Floor rounds towards minus infinity.
Vec3i RemovalCell(glm::vec3 point, glm::vec3 normal);
Vec3i PlacementCell(glm::vec3 point, glm::vec3 normal);

// Block reads and changes in world cells. Both may throw the world's errors ("Chunk is
// not available", ...); Modify returns false for a refused change.
class BlockEditTarget {
 public:
  virtual ~BlockEditTarget() = default;
  virtual BlockId GetBlock(Vec3i cell) = 0;
  virtual bool Modify(Vec3i cell, BlockId block) = 0;
};

// The world facade as an edit target.
class WorldEditTarget final : public BlockEditTarget {
 public:
  explicit WorldEditTarget(World& world) : world_(world) {}
  BlockId GetBlock(Vec3i cell) override;
  bool Modify(Vec3i cell, BlockId block) override;

 private:
  World& world_;
};

struct BlockEditRequests {
  bool remove = false;
  bool place = false;
};

using DigSoundSink = std::function<void(DigType, glm::vec3)>;

// Carries out the requests against the block hit: a successful removal plays the removed
// block's sound and cancels the placement; a placement of `placeBlock` (none when empty)
// plays that block's sound. Both sounds play at the hit block's lower corner. The requests
// are cleared only when the step completes; an error from the target propagates with the
// requests untouched, so the next frame tries again.
void ApplyBlockEdits(BlockEditTarget& target, Vec3i removal, Vec3i placement, BlockEditRequests& requests,
                     const std::optional<BlockId>& placeBlock, const DigSoundSink& playSound);

}  // namespace oak
