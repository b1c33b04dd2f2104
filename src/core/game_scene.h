#pragma once

#include "platform/core/behaviour.h"

namespace oak {

// Quiets the advertising overlays when the game scene starts.
class GameScene : public Behaviour {
 public:
  void Start() override;
};

}  // namespace oak
