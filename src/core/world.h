#pragma once
// The active world as the rest of the game sees it: its description and seed, block reads
// and changes in world coordinates, and the chunk update that runs after every other
// per-frame update.

#include <cstdint>
#include <optional>
#include <string>

#include "blocks/block_types.h"
#include "platform/core/behaviour.h"
#include "save/world_info.h"

namespace oak {

class ChunkManager;
class SaveDataManager;
class TextureMapper;
struct GameSettings;
namespace gfx {
struct Camera;
}

class World : public Behaviour {
 public:
  static World* activeWorld;

  ~World() override;

  // Picks a seed when info.seed is 0 (and keeps it in the world's Info.json, so the world
  // keeps its terrain), and starts the chunk manager, whose chunk data manager builds the
  // world's noise from the seed. saveData holds the open world (its Info.json and chunk
  // change files); without one nothing is kept on disk.
  void Initialize(const WorldInfo& info, const GameSettings& settings, const TextureMapper& textureMapper,
                  SaveDataManager* saveData = nullptr);

  // Before Initialize, for a world that Initialize is about to make: chooses its seed
  // now when info.seed is 0 (Initialize then takes that one), and starts the terrain its
  // chunk manager will stream first on the workers, so that it is made while this thread
  // writes the world's folder and description.
  void PrepareNewWorld(const WorldInfo& info, const GameSettings& settings, SaveDataManager* saveData = nullptr);

  void LateUpdate() override;

  // Reads give AIR and changes are refused before Initialize; heights outside [0, 255]
  // are refused with the warning "This is outside build limit", and x or z outside the
  // world border (world/world_border.h) with "This is outside the world border". A chunk without a mesh
  // throws "Chunk is not available".
  BlockId GetBlock(int32_t x, int32_t y, int32_t z);
  bool Modify(int32_t x, int32_t y, int32_t z, BlockId blockType);

  // World coordinate to chunk: floor(x / 16), in integers, exact for every int32_t.
  static int32_t ToChunk(int32_t coordinate);

  // The description Initialize was given, with the seed it picked for a 0.
  const WorldInfo& GetInfo() const { return info; }
  bool IsInitialized() const { return initialized; }

  gfx::Camera* mainCamera = nullptr;     // set up by the scene; streaming follows it
  ChunkManager* chunkManager = nullptr;  // set up by the scene
  std::string debugText;

 private:
  WorldInfo info;
  bool initialized = false;
  std::optional<int32_t> preparedSeed_;  // chosen by PrepareNewWorld for a description saying 0

  static int32_t GenerateSeed();
  static bool InBuildLimits(int32_t x, int32_t y, int32_t z);
};

}  // namespace oak
