#pragma once
// Assembles the core of the game scene: the game manager, the world facade with its chunk
// manager, the bridge to the renderer and physics, the in-game UI holder, the audio manager
// and the small scene component that quiets the advertising overlays. The app adds the
// player, hotbar, loading screen and pause menu and links them through the returned parts.

#include <filesystem>

#include "core/game_settings.h"
#include "platform/core/scene.h"
#include "save/world_info.h"

namespace oak {

class AudioManager;
class ChunkManager;
class GameManager;
class UI;
class World;

struct GameCoreOptions {
  WorldInfo world{"World", 0};
  GameSettings settings{};
  std::filesystem::path assetsFolder;
};

struct GameCoreParts {
  GameManager* gameManager = nullptr;
  World* world = nullptr;
  ChunkManager* chunkManager = nullptr;
  UI* ui = nullptr;
  AudioManager* audioManager = nullptr;
};

// Adds the core behaviours in the order their moments must run: the game manager first
// (its Start brings everything up), the world and its bridge last among the late updates.
GameCoreParts BuildGameCore(Scene& scene, const GameCoreOptions& options);

}  // namespace oak
