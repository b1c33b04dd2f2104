#pragma once
// An on-screen button that keeps firing while it is held. A press starts a frame task
// that runs every callback of `whilePressed` at once, in the press frame, and then once
// in every later frame. Sliding the pointer off stops the repeat; releasing stops it and
// also clears the player's jump-held flag (every hold button does, whatever it is bound
// to, so a flying player never keeps rising after letting go of any of them).
//
// A second press while the first still repeats starts a second task beside the first;
// both stop together. The pointer capture of the on-screen button makes that rare (a
// second finger cannot press a held button), but the event handlers allow it.

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/controls.h"

namespace oak {

class ContinuesButton : public Behaviour {
 public:
  // Draws the button for this frame and acts on its pointer events (entered, pressed,
  // left, released, in that order). Returns the events.
  ui::PointerEvents UpdateButton(ui::UiLayer& ui, const ui::Placement& placement, const ui::ButtonLook& look);

  void OnPointerDown();
  void OnPointerUp();
  void OnPointerExit();
  void OnPointerEnter();

  // Some pointer is over the button (its hover state).
  bool hovered() const { return hovered_; }

  // The ordinary button on the same object.
  ui::HoldButton button;
  std::vector<std::function<void()>> whilePressed;
  // The button's one-shot action on a press (the jump), run before the repeat starts.
  std::function<void()> onPress;
  // Clears the player's jump-held flag; the scene wires it to the player instance.
  std::function<void()> clearJumpHeld;

 private:
  Task Repeat();

  bool hovered_ = false;
};

}  // namespace oak
