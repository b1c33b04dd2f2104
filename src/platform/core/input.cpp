#include "platform/core/input.h"

#include <algorithm>

namespace oak {
namespace {

// Sets the held state and the edge of this frame. A press and a release between two
// frames leave both edges set, so a quick tap is never missed.
void SetButton(bool& held, bool& pressed, bool& released, bool down) {
  if (down == held) return;
  held = down;
  (down ? pressed : released) = true;
}

}  // namespace

void Input::BeginFrame() {
  pressed_.fill(false);
  released_.fill(false);
  mousePressed_.fill(false);
  mouseReleased_.fill(false);
  mouseDelta_ = glm::vec2(0);
  wheel_ = 0;
  // The mouse pointer stays (hovering) after its release; a lifted finger is gone.
  std::erase_if(pointers_, [](const Pointer& p) { return !p.down && p.id != kMousePointerId; });
  for (Pointer& p : pointers_) p.pressedThisFrame = p.releasedThisFrame = false;
}

void Input::SetKey(Key key, bool down) {
  // Keys the game has no name for all arrive as Unknown; none of them may read as held.
  if (key == Key::Unknown || key >= Key::Count) return;
  const size_t i = size_t(key);
  SetButton(held_[i], pressed_[i], released_[i], down);
}

void Input::SetMouseButton(MouseButton button, bool down) {
  if (button >= MouseButton::Count) return;
  const size_t i = size_t(button);
  SetButton(mouseHeld_[i], mousePressed_[i], mouseReleased_[i], down);
}

void Input::AddMouseMotion(float dx, float dy) { mouseDelta_ += glm::vec2(dx, dy); }

void Input::AddWheel(float dy) { wheel_ += dy; }

void Input::SetCursorMode(CursorMode mode) {
  cursorMode_ = mode;
  if (mode == CursorMode::Locked) std::erase_if(pointers_, [](const Pointer& p) { return p.id == kMousePointerId; });
}

void Input::SetPointer(int64_t id, glm::vec2 position, bool down) {
  if (id == kMousePointerId && cursorMode_ == CursorMode::Locked) return;
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
  if (it == pointers_.end()) {
    // A finger that lifts without having touched down is noise; the mouse may hover.
    if (!down && id != kMousePointerId) return;
    pointers_.push_back(Pointer{id, position, false, false, false});
    it = pointers_.end() - 1;
  }
  it->position = position;
  SetButton(it->down, it->pressedThisFrame, it->releasedThisFrame, down);
}

}  // namespace oak
