#include "world/chunk_data.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "world/terrain.h"

namespace oak {
namespace {

bool InChunk(int x, int y, int z) {
  return x >= 0 && x < kChunkSize && y >= 0 && y < kChunkHeight && z >= 0 && z < kChunkSize;
}

// y of the highest non-air block of column (x, z) at or below top; 0 when there is none.
uint8_t ScanDown(const BlockArray& blocks, int x, int z, int top) {
  for (int y = top; y >= 0; --y) {
    if (blocks[BlockIndex(x, y, z)] != BlockTypes::AIR) return uint8_t(y);
  }
  return 0;
}

}  // namespace

ChunkData::ChunkData(Vec2i position_, const SeededNoise& noise, const ChunkChangeStore* changes)
    : position(position_), saveData(position_), noise_(&noise), changes_(changes) {}

ChunkData::ChunkData(Vec2i position_) : position(position_), saveData(position_) {}

void ChunkData::LoadTerrain() {
  if (!noise_) throw std::logic_error("Chunk " + ToString(position) + " has no world to generate its terrain from");
  auto generated = std::make_unique_for_overwrite<BlockArray>();
  oak::GenerateTerrain(position, *generated, *noise_);
  LoadTerrain(std::move(generated));
}

void ChunkData::LoadTerrain(std::unique_ptr<BlockArray> generatedBlocks) {
  if (!noise_) throw std::logic_error("Chunk " + ToString(position) + " has no world to plan its structures in");
  blocks = std::move(generatedBlocks);
  blocksShared_ = false;
  light.reset();
  PlanStructures();
  saveData = ChunkSaveData(position);
  if (changes_) {
    // A change file that cannot be read must neither stop the world from loading (it would
    // be asked for again every frame, and start-up would never end) nor be overwritten.
    try {
      saveData = changes_->Load(position);
    } catch (const std::exception& e) {
      changesUnreadable_ = true;
      Log::Warningf(
          "The saved changes of chunk {} could not be read ({}); the chunk is shown without them and "
          "its file is left as it is",
          position, e.what());
    }
  }
  terrainReady = true;
}

void ChunkData::StartDetailsLoading(ChunkData* front_, ChunkData* left_, ChunkData* back_, ChunkData* right_) {
  front = front_;
  left = left_;
  back = back_;
  right = right_;
  LoadDetails();
  startedLoadingDetails = true;
}

void ChunkData::LoadDetails() {
  WriteStructures();
  front = left = back = right = nullptr;
  ReplaySavedChanges();
  for (int x = 0; x < kChunkSize; ++x) {
    for (int z = 0; z < kChunkSize; ++z)
      highestNonAirBlock[x * kChunkSize + z] = ScanDown(*blocks, x, z, kChunkHeight - 1);
  }
  chunkReady = true;
}

// A damaged change file can hold any byte in any field. Such records are not applied (an x
// or z above 15 would write outside the chunk; an unknown id has no light or texture) but
// stay in the list, so the next save writes them back unchanged.
void ChunkData::ReplaySavedChanges() {
  for (const ChunkSaveData::C& c : saveData.changes) {
    if (c.x >= kChunkSize || c.z >= kChunkSize) {
      Log::Warningf("Skipping saved change at ({}, {}, {}) in chunk {}: outside the chunk", c.x, c.y, c.z, position);
      continue;
    }
    if (!BlockTypes::IsKnown(c.b)) {
      Log::Warningf("Skipping saved change at ({}, {}, {}) in chunk {}: unknown block id {}", c.x, c.y, c.z, position,
                    c.b);
      continue;
    }
    WritableBlocks()[BlockIndex(c.x, c.y, c.z)] = c.b;
    const Vec3i cell(c.x, c.y, c.z);
    const uint8_t level = BlockTypes::lightLevel.at(c.b);
    if (level != 0) {
      lightSources[cell] = level;
    } else {
      lightSources.erase(cell);
    }
  }
}

void ChunkData::Modify(int x, int y, int z, BlockId blockType) {
  if (!chunkReady) throw std::runtime_error("Chunk has not finished loading");
  // A real check in every build: a cell outside the chunk would write outside its arrays
  // and store a record the next start skips.
  if (!InChunk(x, y, z)) {
    throw std::out_of_range(fmt::format("Cell ({}, {}, {}) is outside chunk {}", x, y, z, ToString(position)));
  }
  uint8_t& highest = highestNonAirBlock[x * kChunkSize + z];
  Log::Debugf("Current highest block at {}x{} is {}", x, z, highest);
  saveData.changes.emplace_back(uint8_t(x), uint8_t(y), uint8_t(z), blockType);
  WritableBlocks()[BlockIndex(x, y, z)] = blockType;
  if (blockType != BlockTypes::AIR) {
    highest = std::max<uint8_t>(highest, uint8_t(y));
  } else if (highest == y) {
    highest = ScanDown(*blocks, x, z, y);
  }
  Log::Debugf("New highest block at {}x{} is {}", x, z, highest);
  WriteThrough();
}

// The change reaches the chunk's file at once, so a crash or a kill loses no accepted
// edit. A failed write is not the edit's failure: the list keeps it, the next write of
// this chunk (the next edit, the save at unload or at quit) writes the whole list again.
void ChunkData::WriteThrough() const {
  if (!changes_) return;
  if (changesUnreadable_) {
    Log::Warningf("Change to chunk {} is not saved: the chunk's change file could not be read", position);
    changes_->NoteWriteFailure("the change file of chunk " + ToString(position) + " could not be read");
    return;
  }
  try {
    changes_->WriteThrough(saveData);
  } catch (const std::exception& e) {
    Log::Warningf("Change to chunk {} kept in memory only for now: {}", position, e.what());
    changes_->NoteWriteFailure(e.what());
  }
}

void ChunkData::Unload() {
  if (isDirty && changes_ && !changesUnreadable_) changes_->Save(saveData);
}

std::shared_ptr<BlockArray> ChunkData::ShareBlocks() const {
  blocksShared_ = blocks != nullptr;
  return blocks;
}

BlockArray& ChunkData::WritableBlocks() {
  if (blocksShared_) {
    // Whoever holds the shared array keeps it as it was; this chunk goes on with a copy.
    blocks = std::make_shared<BlockArray>(*blocks);
    blocksShared_ = false;
  }
  return *blocks;
}

LightArray& ChunkData::GetLights() {
  if (!light) light = std::make_unique<LightArray>();
  return *light;
}

LightArray& ChunkData::NewLights() {
  light = std::make_unique<LightArray>();
  return *light;
}

}  // namespace oak
