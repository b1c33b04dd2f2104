#pragma once

#include "app/options.h"
#include "platform/core/engine.h"

namespace oak {

// Registers every scene of the game with its name and build index.
void RegisterScenes(Engine& engine, const AppOptions& options);

}  // namespace oak
