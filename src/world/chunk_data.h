#pragma once
// All the world knows about one 16 x 256 x 16 chunk: blocks, highest-block map, light
// sources, planned structures and the player's change list.
//
// Blocks are one byte per cell in one flat array, indexed [x][y][z] with z varying
// fastest: index = (x * 256 + y) * 16 + z. A column (x, z) is therefore strided by 16;
// a run of z at fixed (x, y) is contiguous, which is what face emission and the tools read.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "blocks/block_types.h"
#include "platform/core/math.h"
#include "platform/noise/noise.h"
#include "save/chunk_change_store.h"
#include "save/chunk_save_data.h"
#include "world/structure.h"

namespace oak {

constexpr int kChunkSize = 16;
constexpr int kChunkHeight = 256;
constexpr int kChunkVolume = kChunkSize * kChunkHeight * kChunkSize;

constexpr int BlockIndex(int x, int y, int z) { return (x * kChunkHeight + y) * kChunkSize + z; }

using BlockArray = std::array<BlockId, kChunkVolume>;
using LightArray = std::array<uint8_t, kChunkVolume>;
static_assert(sizeof(BlockArray) == 65536);

class ChunkData {
 public:
  struct StructureInfo {
    StructureInfo(Vec3i position_, Structure::Type type_, int32_t seed_)
        : position(position_), type(type_), seed(seed_) {}
    Vec3i position;  // chunk-local origin cell
    Structure::Type type;
    int32_t seed;
    friend bool operator==(const StructureInfo&, const StructureInfo&) = default;
  };

  static constexpr int32_t STRUCTURE_CHANCE_TREE = 21474836;
  static constexpr int32_t STRUCTURE_CHANCE_WELL = 4194303;
  static constexpr int32_t STRUCTURE_CHANCE_CAVE_ENTRANCE = 42949672;

  // Generates nothing. noise is the world's: it makes the terrain, and its seed seeds the
  // structure plan; it must outlive the chunk. changes is where the chunk's saved changes
  // are read and written; without one the chunk keeps its changes in memory only.
  ChunkData(Vec2i position, const SeededNoise& noise, const ChunkChangeStore* changes = nullptr);
  // A chunk whose blocks its owner fills (a copy for a mesh job, a hand-made test world):
  // it has no world, so both LoadTerrain forms throw std::logic_error.
  explicit ChunkData(Vec2i position);

  // Terrain, structure plan and saved changes (none without a store); sets terrainReady.
  void LoadTerrain();
  void StartTerrainLoading() { LoadTerrain(); }
  // The same with blocks that GenerateTerrain (world/terrain.h) already filled, possibly on
  // another thread; the plan, the saved-change read and their log lines happen here.
  void LoadTerrain(std::unique_ptr<BlockArray> generatedBlocks);
  // Stores the four neighbours, writes structures and saved changes, sets chunkReady and
  // then startedLoadingDetails.
  void StartDetailsLoading(ChunkData* front, ChunkData* left, ChunkData* back, ChunkData* right);

  // Throws std::runtime_error("Chunk has not finished loading") before chunkReady.
  void Modify(int x, int y, int z, BlockId blockType);
  // Saves the change list to the store when dirty.
  void Unload();

  // For writing: a block array handed out by ShareBlocks is first copied, so that what
  // was handed out never changes.
  BlockArray& GetBlocks() { return WritableBlocks(); }
  const BlockArray& GetBlocks() const { return *blocks; }
  // The blocks as they are now, for a reader on another thread (a mesh build), without a
  // copy: this chunk data's later changes go to a copy of its own, so the array handed out
  // is never written again and its readers need no guard.
  std::shared_ptr<BlockArray> ShareBlocks() const;
  // The light array is made the first time something asks for it: the mesh builder
  // computes its own light, and 64 KiB per chunk is most of a chunk's memory.
  LightArray& GetLights();
  LightArray& NewLights();

  BlockId GetBlock(int x, int y, int z) const { return (*blocks)[BlockIndex(x, y, z)]; }
  uint8_t Highest(int x, int z) const { return highestNonAirBlock[x * kChunkSize + z]; }

  // Read by the manager and the mesh builder.
  const Vec2i position;
  // Written only through the chunk data's own changes (see ShareBlocks); set up directly
  // only before anything has been shared.
  std::shared_ptr<BlockArray> blocks;
  std::unique_ptr<LightArray> light;
  bool terrainReady = false;
  bool startedLoadingDetails = false;
  bool chunkReady = false;
  bool isDirty = false;
  std::unordered_set<Vec2i> references;
  std::vector<StructureInfo> structures;
  std::unordered_map<Vec3i, uint8_t> lightSources;
  std::array<uint8_t, kChunkSize * kChunkSize> highestNonAirBlock{};  // [x * 16 + z]
  ChunkSaveData saveData;
  ChunkData* front = nullptr;
  ChunkData* left = nullptr;
  ChunkData* back = nullptr;
  ChunkData* right = nullptr;
  uint64_t version = 0;  // set by the chunk data manager at every change

 private:
  void PlanStructures();   // after the terrain, before saved changes are read; world/structure_plan.cpp
  void WriteStructures();  // first in LoadDetails, over the terrain; world/structure_plan.cpp
  void LoadDetails();
  void ReplaySavedChanges();  // in LoadDetails, after the structures, so the player's changes win
  void WriteThrough() const;  // the last change of saveData to the chunk's file
  BlockArray& WritableBlocks();
  static bool IsSpotFree(const std::array<bool, 256>& spotsTaken, Vec2i position, int size);

  const SeededNoise* noise_ = nullptr;
  const ChunkChangeStore* changes_ = nullptr;
  // The chunk's change file exists but could not be read: the chunk is shown without its
  // changes and the file is never written over, so nothing in it is lost.
  bool changesUnreadable_ = false;
  // The array in `blocks` has been handed out by ShareBlocks since it was last copied.
  mutable bool blocksShared_ = false;
};

}  // namespace oak
