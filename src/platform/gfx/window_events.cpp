// SDL events into oak::Input.
#include "platform/gfx/window.h"

namespace oak::gfx {

// Scancodes name physical key positions, so W, A, S and D keep their places on the keyboard under
// any layout.
Key KeyFromScancode(SDL_Scancode code) {
  // SDL numbers 1 to 9 in a row, and Key must do the same from Digit1: SDL_SCANCODE_3 gives Digit1
  // + 2. SDL puts 0 after 9, so it falls through to Unknown.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return Key(int(Key::Digit1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    // Letters in alphabetical order; W, A, S and D sit earlier in Key than the rest.
    static constexpr Key kLetters[26] = {Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G, Key::H, Key::I,
                                         Key::J, Key::K, Key::L, Key::M, Key::N, Key::O, Key::P, Key::Q, Key::R,
                                         Key::S, Key::T, Key::U, Key::V, Key::W, Key::X, Key::Y, Key::Z};
    return kLetters[code - SDL_SCANCODE_A];
  }
  switch (code) {
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_F1: return Key::F1;
    case SDL_SCANCODE_F2: return Key::F2;
    case SDL_SCANCODE_F3: return Key::F3;
    case SDL_SCANCODE_F4: return Key::F4;
    case SDL_SCANCODE_F11: return Key::F11;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    default: return Key::Unknown;
  }
}

namespace {
// Returns false for other buttons, such as the side ones, and then leaves `out` unset.
bool ButtonFromSdl(Uint8 sdl, MouseButton& out) {
  switch (sdl) {
    case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    default: return false;
  }
}
}  // namespace

// Runs once per event, as PollEvents takes it from SDL, and the result stays with the event while
// it waits. Its filters for key repeats and touch-made mouse events match those in Translate, so
// an event that Translate drops for these reasons does not count as a press or release here.
InputTransition Window::TransitionOf(const SDL_Event& event) const {
  using Kind = InputTransition::Kind;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A key repeat changes no key's state.
      if (event.key.repeat) return {};
      // The id is the raw scancode, not our Key, so a key that maps to Key::Unknown is reported as
      // well.
      return {Kind::Key, int64_t(event.key.keysym.scancode), event.type == SDL_KEYDOWN};
    // Buttons other than the left get negative ids of their own: SDL numbers the right button 3,
    // which gives -4, and the middle one 2, which gives -3.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) return {};
      // The left button presses the mouse pointer; the others only act on the game.
      return {Kind::Button,
              event.button.button == SDL_BUTTON_LEFT ? Input::kMousePointerId : -1 - int64_t(event.button.button),
              event.type == SDL_MOUSEBUTTONDOWN};
    case SDL_MOUSEMOTION:
      // In relative mode the pointer stands still; the motion only turns the view.
      if (event.motion.which == SDL_TOUCH_MOUSEID || relativeMouse_) return {};
      return {Kind::PointerMotion, Input::kMousePointerId, false};
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: return {Kind::Button, int64_t(event.tfinger.fingerId), event.type == SDL_FINGERDOWN};
    case SDL_FINGERMOTION: return {Kind::PointerMotion, int64_t(event.tfinger.fingerId), false};
    default: return {};
  }
}

// With toGame false, presses, motion and wheel turns are dropped, while releases, quit requests
// and the background hook still act. Mouse and finger positions both reach SetPointer in window
// coordinates with y downward.
void Window::Translate(const SDL_Event& event, Input& input, bool toGame) {
  int w = 0, h = 0;
  switch (event.type) {
    // Only the flag is set: PollEvents still feeds the rest of this frame's events before it
    // returns false, and keeps returning false until CancelQuit.
    case SDL_QUIT: quit_ = true; return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      if (backgroundHook_) backgroundHook_();
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      if (event.key.repeat || (!toGame && down)) return;
      if (const Key key = KeyFromScancode(event.key.keysym.scancode); key != Key::Unknown) input.SetKey(key, down);
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !toGame) return;
      // SDL counts y downward; "Mouse Y" grows upward.
      input.AddMouseMotion(float(event.motion.xrel), -float(event.motion.yrel));
      // A motion event is passed on with the left button's last known state, so a drag stays
      // pressed while it moves.
      input.SetPointer(Input::kMousePointerId, {float(event.motion.x), float(event.motion.y)}, mouseLeftDown_);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      MouseButton button;
      // ButtonFromSdl must stay in this condition: it fills `button`, which has no value before,
      // and the code below runs only when it succeeded.
      if (event.button.which == SDL_TOUCH_MOUSEID || (!toGame && down) || !ButtonFromSdl(event.button.button, button))
        return;
      input.SetMouseButton(button, down);
      if (button == MouseButton::Left) {
        // Kept for the motion events that follow. A press the hook consumed never gets here, so
        // later motion does not count as a drag.
        mouseLeftDown_ = down;
        input.SetPointer(Input::kMousePointerId, {float(event.button.x), float(event.button.y)}, down);
      }
      return;
    }
    case SDL_MOUSEWHEEL:
      if (event.wheel.which == SDL_TOUCH_MOUSEID || !toGame) return;
      // SDL reports a flipped wheel with its sign reversed, so a preciseY of -1 becomes 1 and both
      // directions settings read alike.
      input.AddWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const bool down = event.type != SDL_FINGERUP;
      if (!toGame && event.type != SDL_FINGERUP) return;
      // Finger positions come normalised to the window.
      SDL_GetWindowSize(window_, &w, &h);
      // Scaled by the window size, not the drawable size, to share the mouse's units on high-DPI
      // screens: in a 1280 by 720 window, (0.5, 0.25) becomes (640, 180).
      input.SetPointer(int64_t(event.tfinger.fingerId), {event.tfinger.x * float(w), event.tfinger.y * float(h)}, down);
      return;
    }
    default: return;
  }
}

}  // namespace oak::gfx
