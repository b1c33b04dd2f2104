#pragma once

#include <cstdint>

namespace oak {

// The world-independent settings of the game scene.
struct GameSettings {
  int32_t RenderDistance = 16;       // radius of the streamed area, in chunks
  int32_t maximumLoadQueueSize = 8;  // positions waiting to be built at once
  float minimumLightLevel = 0.1f;    // published as "_MinLightLevel"
};

}  // namespace oak
