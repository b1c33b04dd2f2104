/*
 * Draws a title and notice each frame until the summed frame time passes kDuration, then requests
 * the scene named by mainMenuName; Start builds the text that Update splits.
 */
#include "screens/splash_form.h"

#include <algorithm>
#include <string_view>

#include "platform/ui/widgets.h"
#include "screens/non_breaking_space_text.h"
#include "screens/screen_ui.h"

namespace oak {

void SplashForm::Start() {
  // The registration number must never be split across lines.
  info = "Oakstone \xC2\xB7 made by the Oakstone team\n" + ToNonBreakingSpaces("Software registration: OAK-2026-0001");
  t = 0;
}

void SplashForm::Update() {
  t += engine().time().deltaTime;
  if (t > kDuration) {
    // Starting the count again keeps the next frame from requesting the scene a second time if
    // Update still runs.
    t = 0;
    engine().LoadScene(mainMenuName);
  }
  ui::UiLayer* layer = screens::FrameUi(*this);
  if (!layer) return;
  ui::PanelBackground(*layer, {ui::Anchor::Centre, {0, 0}, layer->canvas().size() + glm::vec2(8)}, screens::kBackdrop);
  ui::Text(*layer, {ui::Anchor::Centre, {0, 60}, {0, 0}}, "Oakstone", {.size = screens::kTitleSize});
  // Each line centred on its own.
  const std::string_view all = info;
  // Without a line feed, find gives npos, which min cuts to the text's length: everything is drawn
  // as the first line.
  const size_t end = std::min(all.find('\n'), all.size());
  ui::Text(*layer, {ui::Anchor::Centre, {0, -50}, {0, 0}}, all.substr(0, end), {.size = screens::kBodyTextSize});
  if (end < all.size())
    ui::Text(*layer, {ui::Anchor::Centre, {0, -85}, {0, 0}}, all.substr(end + 1), {.size = screens::kBodyTextSize});
}

}  // namespace oak
