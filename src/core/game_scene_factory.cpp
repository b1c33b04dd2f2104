/*
 * Adds the core components to a scene and links them to one another, handing the options on to the
 * audio manager and the game manager. The returned parts are plain pointers to components added to
 * the scene, so the caller can link more to them without owning them.
 */
#include "core/game_scene_factory.h"

#include "audio/audio_manager.h"
#include "core/game_manager.h"
#include "core/game_scene.h"
#include "core/ui.h"
#include "core/world.h"
#include "core/world_bridge.h"
#include "platform/core/engine.h"
#include "platform/services/services.h"
#include "render/chunk_manager.h"

namespace oak {

void GameScene::Start() {
  // With no services device there is nothing to quiet, and the start does nothing.
  if (auto* services = engine().devices().services) {
    services->HideAgeVerificationPanel();
    services->DisableLogCanvas();
  }
}

GameCoreParts BuildGameCore(Scene& scene, const GameCoreOptions& options) {
  GameCoreParts parts;
  parts.audioManager = &scene.Add<AudioManager>();
  parts.audioManager->assetsFolder = options.assetsFolder;
  parts.gameManager = &scene.Add<GameManager>();
  parts.gameManager->gameSettings = options.settings;
  parts.gameManager->testWorld = options.world;
  parts.gameManager->assetsFolder = options.assetsFolder;
  parts.ui = &scene.Add<UI>();
  parts.gameManager->ui = parts.ui;
  parts.chunkManager = &scene.Add<ChunkManager>();
  parts.chunkManager->isInStartup = true;
  parts.world = &scene.Add<World>();
  parts.world->chunkManager = parts.chunkManager;
  parts.gameManager->world = parts.world;
  scene.Add<WorldBridge>().world = parts.world;
  scene.Add<GameScene>();
  return parts;
}

}  // namespace oak
