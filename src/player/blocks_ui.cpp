#include "player/blocks_ui.h"

#include "core/ui.h"
#include "player/hotbar.h"

namespace oak {

void BlocksUi::HotBarUiButton() {
  if (!Hotbar::init) return;
  Hotbar::init->currentHighlighted = i;
  Hotbar::init->Rebuild();
}

void BlocksUi::Update(ui::UiLayer& ui, const ui::Placement& placement, const ui::SlotLook& look) {
  // The slot still draws under a panel that holds the game's input, but takes no tap.
  if (image_.Update(ui, placement, look) && !UI::WorldInputHeld()) HotBarUiButton();
}

}  // namespace oak
