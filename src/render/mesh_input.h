#pragma once
// What a mesh build on another thread reads, copied from the nine chunk data of a
// neighbourhood (blocks, highest-block map, light sources) while the originals go on
// changing.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/core/math.h"
#include "render/chunk_light.h"
#include "world/chunk_data_manager.h"

namespace oak {

// The 3 x 3 square in the order the chunk data manager walks it: the chunk, front, back,
// left, right, front-left, front-right, back-left, back-right.
constexpr std::array<Vec2i, 9> kSnapshotSquare = {Vec2i{0, 0},  Vec2i{0, 1}, Vec2i{0, -1},  Vec2i{-1, 0}, Vec2i{1, 0},
                                                  Vec2i{-1, 1}, Vec2i{1, 1}, Vec2i{-1, -1}, Vec2i{1, -1}};

// A copy is never changed once made, so the builds of neighbouring positions may share it.
struct MeshInput {
  Vec2i position;
  std::array<uint64_t, 9> versions{};  // the originals' versions in kSnapshotSquare order
  std::array<std::array<std::shared_ptr<const ChunkData>, 3>, 3> copies;  // [xi][zi] as ChunkNeighbourhood

  ChunkNeighbourhood Neighbourhood() const;
};

// The copy of each chunk data that build jobs last read, at the version it was made from:
// each chunk data is read by the builds of the nine positions around it, and those asked
// for together (the ready positions of one pass) share one copy instead of making one each.
// A copy lives only as long as some job holds it, so this keeps no memory of its own.
struct SharedCopies {
  struct Entry {
    uint64_t version = 0;
    std::weak_ptr<const ChunkData> copy;
  };
  std::unordered_map<Vec2i, Entry> entries;
  uint64_t made = 0;  // copies made so far; each may serve several jobs

  // Forgets the entries whose copy no job holds any more.
  void Prune();
};

// Copies of what a build of `position` reads; null while any of the nine is not ready.
// With `shared`, a live copy of a chunk data's current version is reused.
std::shared_ptr<MeshInput> Snapshot(const ChunkDataManager& manager, Vec2i position, SharedCopies* shared = nullptr);

}  // namespace oak
