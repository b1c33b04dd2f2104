/*
 * Turns one frame's pointer events into a press action and a repeating task that ends when the
 * pointer leaves or lets go.
 */
#include "player/continues_button.h"

namespace oak {

ui::PointerEvents ContinuesButton::UpdateButton(ui::UiLayer& ui, const ui::Placement& placement,
                                                const ui::ButtonLook& look) {
  const ui::PointerEvents events = button.Update(ui, placement, look);
  if (events.entered) OnPointerEnter();
  if (events.pressed) OnPointerDown();
  if (events.left) OnPointerExit();
  if (events.released) OnPointerUp();
  // Stored last, so the button's own answer replaces what OnPointerEnter set earlier in this
  // frame.
  hovered_ = events.hovered;
  return events;
}

void ContinuesButton::OnPointerDown() {
  if (onPress) onPress();
  StartTask(Repeat());
}

void ContinuesButton::OnPointerUp() {
  if (clearJumpHeld) clearJumpHeld();
  StopAllTasks();
}

void ContinuesButton::OnPointerExit() { StopAllTasks(); }

void ContinuesButton::OnPointerEnter() { hovered_ = true; }

Task ContinuesButton::Repeat() {
  for (;;) {
    for (const auto& callback : whilePressed)
      if (callback) callback();
    // Suspends until the next frame; without it the endless loop would never hand control back.
    co_await NextFrame{};
  }
}

}  // namespace oak
