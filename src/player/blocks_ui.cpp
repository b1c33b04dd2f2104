#include "player/blocks_ui.h"

#include "player/hotbar.h"

namespace oak {

void BlocksUi::HotBarUiButton() {
  if (!Hotbar::init) return;
  Hotbar::init->currentHighlighted = i;
  Hotbar::init->Rebuild();
}

void BlocksUi::Update(ui::UiLayer& ui, const ui::Placement& placement, const ui::SlotLook& look) {
  if (image_.Update(ui, placement, look)) HotBarUiButton();
}

}  // namespace oak
