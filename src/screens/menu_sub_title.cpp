/*
 * Picks one title at the start and redraws it in each UI frame, with a size that pulses on the
 * engine's clock.
 */
#include "screens/menu_sub_title.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/ui/widgets.h"
#include "screens/screen_ui.h"

namespace oak {

float SubTitleScale(double timeSinceStart) {
  const float t = float(timeSinceStart);
  // The sum peaks at 1.75, which gives 1.0875; while the sine is under -0.75 the clamp holds the
  // scale at 1, a short rest between pulses.
  return 1.0f + 0.05f * std::max(std::sin(12.0f * t) + 0.75f, 0.0f);
}

void MenuSubTitle::Start() {
  if (titles.empty()) return;
  const std::string& chosen = titles[size_t(SharedRandom().Next(0, int32_t(titles.size())))];
  text1 = chosen;
  text2 = chosen;
}

void MenuSubTitle::Update() {
  scale = SubTitleScale(engine().time().time);
  ui::UiLayer* layer = screens::FrameUi(*this);
  if (!layer) return;
  const float size = 30 * scale;
  const glm::vec2 at{260, 175};
  ui::Text(*layer, {ui::Anchor::Centre, at + glm::vec2(2, -2), {0, 0}}, text2,
           {.size = size, .colour = {0.25f, 0.2f, 0.0f, 0.8f}});
  ui::Text(*layer, {ui::Anchor::Centre, at, {0, 0}}, text1, {.size = size, .colour = {1.0f, 0.9f, 0.25f, 1.0f}});
}

}  // namespace oak
