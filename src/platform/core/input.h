#pragma once
// Input state of one frame: keys and mouse buttons pressed, held and released this
// frame, mouse axes and wheel, and every pointer (the mouse and each touch finger alike)
// for controls that two thumbs steer at once. The window layer (or a test script) feeds
// it between frames; game code only reads it.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace oak {

// clang-format off
enum class Key : uint8_t {
  Unknown,
  Escape, Tab, Space, Return, Backspace, LeftShift, LeftControl,
  F1, F2, F3, F4, F11,
  W, A, S, D,
  Up, Down, Left, Right,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  // The other letters and modifiers, for rebound controls.
  B, C, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, T, U, V, X, Y, Z,
  LeftAlt, RightShift, RightControl,
  Count
};
// clang-format on

enum class MouseButton : uint8_t { Left, Right, Middle, Count };

struct Pointer {
  int64_t id = 0;         // kMousePointerId for the mouse, else the touch finger's id
  glm::vec2 position{0};  // window pixels, origin top-left
  bool down = false;
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
};

enum class CursorMode : uint8_t { Free, Locked };

class Input {
 public:
  static constexpr int64_t kMousePointerId = -1;

  // Called by the loop when a frame ends, before the next frame's events: forgets
  // this-frame edges and axes, and drops touch pointers released in the ended frame
  // (the mouse pointer stays, hovering).
  void BeginFrame();

  // Event feeders (window layer, test scripts).
  void SetKey(Key key, bool down);
  void SetMouseButton(MouseButton button, bool down);
  // Pixels since the last event, x to the right and y upward (the window layer negates a
  // window's downward y); "Mouse X" and "Mouse Y" read their sum over the frame.
  void AddMouseMotion(float dx, float dy);
  void AddWheel(float dy);  // positive is scrolling up (away from the user)
  // Moves, presses or releases a pointer; a new id that is down adds one. A finger
  // released before it was pressed is ignored. While the cursor is locked the mouse is no
  // pointer at all (its buttons act on the world only), so mouse pointer events are ignored.
  void SetPointer(int64_t id, glm::vec2 position, bool down);

  bool GetKey(Key key) const { return held_[size_t(key)]; }
  bool GetKeyDown(Key key) const { return pressed_[size_t(key)]; }
  bool GetKeyUp(Key key) const { return released_[size_t(key)]; }
  bool GetMouseButton(MouseButton b) const { return mouseHeld_[size_t(b)]; }
  bool GetMouseButtonDown(MouseButton b) const { return mousePressed_[size_t(b)]; }
  bool GetMouseButtonUp(MouseButton b) const { return mouseReleased_[size_t(b)]; }

  // Mouse movement of this frame scaled by mouseSensitivity (axis units, not pixels).
  float MouseX() const { return mouseDelta_.x * mouseSensitivity; }
  float MouseY() const { return mouseDelta_.y * mouseSensitivity; }
  float MouseWheel() const { return wheel_; }
  const std::vector<Pointer>& pointers() const { return pointers_; }

  CursorMode cursorMode() const { return cursorMode_; }
  bool cursorVisible() const { return cursorVisible_; }
  // Locking takes the mouse pointer away: the hidden cursor neither hovers nor presses any
  // control; it comes back with the next mouse event once the cursor is free.
  void SetCursorMode(CursorMode mode);
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

  float mouseSensitivity = 0.1f;

 private:
  std::array<bool, size_t(Key::Count)> held_{}, pressed_{}, released_{};
  std::array<bool, size_t(MouseButton::Count)> mouseHeld_{}, mousePressed_{}, mouseReleased_{};
  glm::vec2 mouseDelta_{0};
  float wheel_ = 0;
  std::vector<Pointer> pointers_;
  CursorMode cursorMode_ = CursorMode::Free;
  bool cursorVisible_ = true;
};

}  // namespace oak
