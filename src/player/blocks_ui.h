#pragma once
// The component on one hotbar slot: the slot's index and the pointer handling of its
// image. A tap on the image selects the slot on the hotbar instance.

#include <cstdint>

#include "platform/ui/controls.h"

namespace oak {

class BlocksUi {
 public:
  // Selects this slot on Hotbar::init and redraws the hotbar.
  void HotBarUiButton();
  // Draws the slot image for this frame; a tap on it calls HotBarUiButton.
  void Update(ui::UiLayer& ui, const ui::Placement& placement, const ui::SlotLook& look);

  int32_t i = 0;

 private:
  ui::ImageSlot image_;
};

}  // namespace oak
