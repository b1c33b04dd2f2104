/*
 * Stands between the game and the chunk manager: settles the world's seed, starts the terrain,
 * passes the camera on every frame and translates block positions into chunk and cell.
 * PrepareNewWorld may run ahead of Initialize to start terrain early, and preparedSeed_ carries a
 * generated seed between them. Until Initialize has finished, reads give air, edits are refused
 * and chunks are not updated.
 */
#include "core/world.h"

#include "platform/core/engine.h"

#include <chrono>

#include <unistd.h>

#include "core/game_settings.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/core/random.h"
#include "render/chunk_manager.h"
#include "save/save_data_manager.h"
#include "world/world_border.h"

namespace oak {

World* World::activeWorld = nullptr;

World::~World() {
  if (activeWorld == this) activeWorld = nullptr;
}

void World::PrepareNewWorld(const WorldInfo& newInfo, const GameSettings& settings, SaveDataManager* saveData) {
  int32_t seed = newInfo.seed;
  if (seed == 0) {
    seed = GenerateSeed();
    // Kept for Initialize, which must use the same seed or the terrain begun here would not match
    // the world.
    preparedSeed_ = seed;
  }
  chunkManager->jobs = engine().devices().jobs;
  chunkManager->changeStore = saveData;
  chunkManager->StartTerrainEarly(settings.RenderDistance, seed);
}

void World::Initialize(const WorldInfo& worldInfo, const GameSettings& settings, const TextureMapper& textureMapper,
                       SaveDataManager* saveData) {
  info = worldInfo;
  // Noted before the seed is filled in, because afterwards zero no longer shows that the seed
  // still has to be stored.
  const bool newSeed = info.seed == 0;
  if (newSeed) info.seed = preparedSeed_ ? *preparedSeed_ : GenerateSeed();
  preparedSeed_.reset();
  activeWorld = this;
  chunkManager->jobs = engine().devices().jobs;
  chunkManager->changeStore = saveData;
  // Started before the seed is stored: the workers make the first terrain while this
  // thread waits for the disk.
  chunkManager->Initialize(settings.RenderDistance, settings.maximumLoadQueueSize, &textureMapper, info.seed);
  // A seed chosen here but never stored would give the world new terrain under its saved
  // changes at every start; keep it. Nothing is saved before this (no chunk is loaded yet).
  if (newSeed && saveData) {
    try {
      saveData->StoreWorldInfo(info);
    } catch (const std::exception& e) {
      // A failed write does not stop the start: the world runs on with the seed in memory.
      Log::Warningf("Could not keep the new seed of world {}: {}", info.name, e.what());
    }
  }
  initialized = true;
}

int32_t World::GenerateSeed() {
  const auto ticks =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  // Unsigned, so the sum wraps instead of overflowing; the process id sets apart two games started
  // in the same millisecond.
  const uint32_t sum = uint32_t(ticks.count()) + uint32_t(::getpid());
  return Random(int32_t(sum)).Next();
}

void World::LateUpdate() {
  if (!initialized) return;
  debugText = "Seed: " + std::to_string(info.seed);
  // Without a camera the chunks are updated around the origin, looking along +z.
  const glm::vec3 position = mainCamera ? mainCamera->position : glm::vec3(0);
  const glm::vec3 forward = mainCamera ? mainCamera->Forward() : glm::vec3(0, 0, 1);
  chunkManager->UpdateChunks(position, forward, debugText);
}

int32_t World::ToChunk(int32_t coordinate) { return BlockToChunk(coordinate); }

bool World::InBuildLimits(int32_t x, int32_t y, int32_t z) {
  if (y < 0 || y > 255) {
    Log::Warning("This is outside build limit");
    return false;
  }
  if (!InsideBorder(x, z)) {
    Log::Warning("This is outside the world border");
    return false;
  }
  return true;
}

BlockId World::GetBlock(int32_t x, int32_t y, int32_t z) {
  if (!initialized || !InBuildLimits(x, y, z)) return BlockTypes::AIR;
  // Only x and z are split into chunk and cell; y goes through unchanged, from 0 to 255.
  return chunkManager->GetBlock({BlockToChunk(x), BlockToChunk(z)}, BlockToCell(x), y, BlockToCell(z));
}

bool World::Modify(int32_t x, int32_t y, int32_t z, BlockId blockType) {
  if (!initialized || !InBuildLimits(x, y, z)) return false;
  return chunkManager->Modify({BlockToChunk(x), BlockToChunk(z)}, BlockToCell(x), y, BlockToCell(z), blockType);
}

}  // namespace oak
