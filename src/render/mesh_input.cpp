/*
 * Collects the nine chunk data around a position into one input for a mesh build, reusing a live
 * copy of the same version when the caller passes `shared`.
 */
#include "render/mesh_input.h"

namespace oak {

// The pointers are borrowed, so the MeshInput must outlive every use of the result.
ChunkNeighbourhood MeshInput::Neighbourhood() const {
  ChunkNeighbourhood out{};
  for (size_t xi = 0; xi < 3; ++xi)
    for (size_t zi = 0; zi < 3; ++zi) out[xi][zi] = copies[xi][zi].get();
  return out;
}

namespace {

std::shared_ptr<const ChunkData> CopyForBuild(const ChunkData& source) {
  auto copy = std::make_shared<ChunkData>(source.position);
  copy->blocks = source.ShareBlocks();
  copy->highestNonAirBlock = source.highestNonAirBlock;
  copy->lightSources = source.lightSources;
  return copy;
}

}  // namespace

void SharedCopies::Prune() {
  std::erase_if(entries, [](const auto& entry) { return entry.second.copy.expired(); });
}

std::shared_ptr<MeshInput> Snapshot(const ChunkDataManager& manager, Vec2i position, SharedCopies* shared) {
  auto input = std::make_shared<MeshInput>();
  input->position = position;
  for (size_t i = 0; i < kSnapshotSquare.size(); ++i) {
    const Vec2i p = position + kSnapshotSquare[i];
    const auto it = manager.data.find(p);
    // One absent or unready square abandons the whole input; entries already put in `shared` stay
    // until pruned or replaced.
    if (it == manager.data.end() || !it->second->chunkReady || !it->second->blocks) return nullptr;
    const ChunkData& source = *it->second;
    std::shared_ptr<const ChunkData> copy;
    if (shared) {
      SharedCopies::Entry& entry = shared->entries[p];
      // A newly inserted entry has version 0 and an empty weak pointer, so a source at version 0
      // still gets a copy made.
      if (entry.version == source.version) copy = entry.copy.lock();
      if (!copy) {
        copy = CopyForBuild(source);
        ++shared->made;
        entry = {source.version, copy};
      }
    } else {
      copy = CopyForBuild(source);
    }
    input->versions[i] = source.version;
    // Offsets -1..1 become indices 0..2: square {-1, 1} lands in copies[0][2].
    input->copies[size_t(kSnapshotSquare[i].x + 1)][size_t(kSnapshotSquare[i].y + 1)] = std::move(copy);
  }
  return input;
}

}  // namespace oak
