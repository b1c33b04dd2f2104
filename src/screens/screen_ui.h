#pragma once
// Shared bits of the screens: the UI layer of the current frame and the common look.

#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_layer.h"

namespace oak::screens {

// The UI layer when one is open and inside its frame; null otherwise (tests without a UI,
// moments outside the frame), in which case a screen keeps its logic and draws nothing.
inline ui::UiLayer* FrameUi(const Behaviour& behaviour) {
  ui::UiLayer* layer = behaviour.engine().devices().ui;
  return layer && layer->inFrame() ? layer : nullptr;
}

inline constexpr float kTitleSize = 72;
inline constexpr float kHeadingSize = 40;
inline constexpr float kButtonTextSize = 28;
inline constexpr float kBodyTextSize = 22;
inline constexpr glm::vec4 kBackdrop{0.05f, 0.07f, 0.10f, 1.0f};
inline constexpr glm::vec4 kWarning{1.0f, 0.72f, 0.45f, 1.0f};

}  // namespace oak::screens
