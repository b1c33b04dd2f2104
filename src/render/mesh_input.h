#pragma once
// What a mesh build on another thread reads, copied from the nine chunk data of a
// neighbourhood (blocks, highest-block map, light sources) while the originals go on
// changing.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "render/chunk_light.h"
#include "world/chunk_data_manager.h"

namespace oak {

// The 3 x 3 square in the order the chunk data manager walks it: the chunk, front, back,
// left, right, front-left, front-right, back-left, back-right.
constexpr std::array<Vec2i, 9> kSnapshotSquare = {Vec2i{0, 0},  Vec2i{0, 1}, Vec2i{0, -1},  Vec2i{-1, 0}, Vec2i{1, 0},
                                                  Vec2i{-1, 1}, Vec2i{1, 1}, Vec2i{-1, -1}, Vec2i{1, -1}};

struct MeshInput {
  Vec2i position;
  std::array<uint64_t, 9> versions{};                               // the originals' versions in kSnapshotSquare order
  std::array<std::array<std::unique_ptr<ChunkData>, 3>, 3> copies;  // [xi][zi] as ChunkNeighbourhood

  ChunkNeighbourhood Neighbourhood() const;
};

// Copies of what a build of `position` reads; null while any of the nine is not ready.
std::shared_ptr<MeshInput> Snapshot(const ChunkDataManager& manager, Vec2i position);

}  // namespace oak
