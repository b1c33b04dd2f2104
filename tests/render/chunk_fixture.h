#pragma once
// Hand-made chunk data for mesh tests: the 3 x 3 neighbourhood of chunk (0, 0) (and more
// when asked), every cell AIR until set, placed straight into a chunk data manager's map.
// Blocks are set in grid coordinates of that neighbourhood: gx, gz in 0..47 with the chunk
// itself at 16..31.

#include <algorithm>
#include <memory>

#include "blocks/block_types.h"
#include "world/chunk_data_manager.h"

namespace oak::test {

class HandMadeWorld {
 public:
  // Chunks from (-radius, -radius) to (radius, radius).
  explicit HandMadeWorld(int radius = 1) : manager(0) {
    for (int cx = -radius; cx <= radius; ++cx)
      for (int cz = -radius; cz <= radius; ++cz) Add({cx, cz});
  }

  ChunkData& Add(Vec2i p) {
    auto chunk = std::make_unique<ChunkData>(p);
    chunk->blocks = std::make_unique<BlockArray>();
    chunk->blocks->fill(BlockTypes::AIR);
    chunk->light = std::make_unique<LightArray>();
    chunk->terrainReady = chunk->startedLoadingDetails = chunk->chunkReady = true;
    ChunkData& ref = *chunk;
    manager.data[p] = std::move(chunk);
    return ref;
  }

  ChunkData& At(Vec2i p) { return *manager.data.at(p); }

  // Grid coordinates relative to chunk (0, 0)'s neighbourhood; any chunk of the world.
  void Set(int gx, int y, int gz, BlockId id) {
    const Vec2i chunk(FloorDiv(gx), FloorDiv(gz));
    const int x = gx - 16 - 16 * chunk.x;
    const int z = gz - 16 - 16 * chunk.y;
    ChunkData& data = At(chunk);
    (*data.blocks)[size_t(BlockIndex(x, y, z))] = id;
    data.lightSources.erase(Vec3i(x, y, z));
    if (BlockTypes::lightLevel.at(id) != 0) data.lightSources[Vec3i(x, y, z)] = BlockTypes::lightLevel.at(id);
  }
  BlockId Get(int gx, int y, int gz) {
    const Vec2i chunk(FloorDiv(gx), FloorDiv(gz));
    return At(chunk).GetBlock(gx - 16 - 16 * chunk.x, y, gz - 16 - 16 * chunk.y);
  }

  // Solid up to and including y over every chunk.
  void Ground(int y, BlockId id = BlockTypes::STONE) {
    for (auto& [p, data] : manager.data)
      for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z)
          for (int yy = 0; yy <= y; ++yy) (*data->blocks)[size_t(BlockIndex(x, yy, z))] = id;
  }

  // Recomputes every chunk's highest-block map from its blocks, as chunk data does.
  void UpdateHeights() {
    for (auto& [p, data] : manager.data) {
      if (!data->blocks) continue;
      for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
          int h = 0;
          for (int y = 255; y >= 0; --y) {
            if (data->GetBlock(x, y, z) != BlockTypes::AIR) {
              h = y;
              break;
            }
          }
          data->highestNonAirBlock[size_t(x * 16 + z)] = uint8_t(h);
        }
      }
    }
  }

  ChunkDataManager manager;

 private:
  static int FloorDiv(int g) { return (g >= 16 ? (g - 16) / 16 : -((31 - g) / 16)); }
};

}  // namespace oak::test
