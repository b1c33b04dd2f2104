#pragma once
// Pointer events for one on-screen rectangle, fed every frame with all pointers (the
// mouse and each touch finger alike). The pointer that presses the rectangle captures
// it until that pointer is released, wherever it has moved, so two fingers can hold two
// controls at once and a thumb can slide off a joystick without losing it.
//
// Events of one update:
// - pressed: a pointer went down inside and the rectangle was free; it now holds it.
// - released: the holding pointer went up (or vanished); releasedInside says where.
// - left: the holding pointer moved out while still down; with nothing holding it, a
//   hovering mouse moved out.
// - entered: the holding pointer came back inside; with nothing holding it, a pointer
//   came over it (a mouse hovering in, a finger touching down inside).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/input.h"
#include "platform/ui/canvas.h"

namespace oak::ui {

struct PointerEvents {
  bool pressed = false;
  bool released = false;
  bool releasedInside = false;
  bool left = false;
  bool entered = false;
  bool held = false;      // a pointer holds the rectangle after this update
  bool hovered = false;   // some pointer is over the rectangle after this update
  int64_t pointerId = 0;  // the holding (or just released) pointer
  glm::vec2 position{0};  // that pointer's position, pixels
};

// Pointers that pressed some control this frame, so that one press starts one control
// only (the first control updated with it wins). Cleared at the start of every frame.
class PointerClaims {
 public:
  void Clear() { count_ = 0; }
  bool Claimed(int64_t id) const;
  void Claim(int64_t id);

 private:
  static constexpr size_t kMax = 16;
  std::array<int64_t, kMax> ids_{};
  size_t count_ = 0;
};

class PointerTarget {
 public:
  PointerEvents Update(std::span<const Pointer> pointers, const ScreenRect& rect, PointerClaims& claims);
  // Lets go of any pointer without an event (hidden controls, scene changes).
  void Reset();

  bool held() const { return holder_.has_value; }
  int64_t holderId() const { return holder_.id; }

 private:
  struct Holder {
    bool has_value = false;
    int64_t id = 0;
  };
  // Pointers over the rectangle; a touch screen reports at most ten fingers, so a
  // small fixed set keeps the per-frame update free of allocation.
  struct OverSet {
    static constexpr size_t kMax = 16;
    std::array<int64_t, kMax> ids{};
    size_t count = 0;
    bool Has(int64_t id) const;
    void Add(int64_t id);
  };

  void UpdateHolder(std::span<const Pointer> pointers, const ScreenRect& rect, PointerClaims& claims,
                    PointerEvents& events);
  void UpdateOver(std::span<const Pointer> pointers, const ScreenRect& rect, int64_t focusId, bool focusOnly,
                  PointerEvents& events);

  Holder holder_;
  OverSet over_;
};

}  // namespace oak::ui
