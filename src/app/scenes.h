#pragma once

#include "app/options.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace oak {

struct WorldChoice;

// Registers every scene of the game with its name and build index.
void RegisterScenes(Engine& engine, const AppOptions& options);

// The game scene, "Game": the core, the screens, the hotbar and on-screen controls, and the
// player (or the camera the options ask for), put in the one order their moments run in.
// Throws std::logic_error for a behaviour that has no place in that order.
void AssembleGameScene(Scene& scene, const AppOptions& options, const WorldChoice& choice);

}  // namespace oak
