#pragma once

#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "save/world_info.h"

namespace oak {

struct WorldChoice;

// The world the command line asks for (--world, --seed, or both; the name defaults to
// "World"), which the menu proposes and `--scene Game` opens; an empty name when neither
// was given, so the menu proposes the last world played.
WorldInfo CommandLineWorld(const AppOptions& options);

// Registers every scene of the game with its name and build index.
void RegisterScenes(Engine& engine, const AppOptions& options);

// The game scene, "Game": the core, the screens, the hotbar and on-screen controls, and the
// player (or the camera the options ask for), put in the one order their moments run in.
// Throws std::logic_error for a behaviour that has no place in that order.
void AssembleGameScene(Scene& scene, const AppOptions& options, const WorldChoice& choice);

}  // namespace oak
