#pragma once
// Our own on-screen controls, drawn on the layer's controls draw list and driven by
// every pointer of the frame: the two thumb joysticks, hold buttons (jump), tap
// buttons (place, remove, pause) and hotbar image slots. Each control is an object
// the screen keeps; call its Update once per frame between BeginFrame and EndFrame.
// While the layer's controls are hidden they draw nothing, report nothing and let go
// of their pointers.

#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/canvas.h"
#include "platform/ui/pointer_target.h"
#include "platform/ui/widgets.h"

namespace oak::ui {

class UiLayer;

// Deflection of a joystick knob as a direction: x to the right, y upward, length at
// most 1. `offset` is the knob's offset from the base centre in pixels (screen y
// downward). Inside the dead zone (a fraction of the radius) the direction is zero;
// beyond it the length grows from 0 to 1 at the rim, and stays 1 past it.
glm::vec2 JoystickDirection(glm::vec2 offset, float radius, float deadZone);

struct JoystickLook {
  float radius = 90;         // base, canvas units
  float knobRadius = 38;     // canvas units
  float deadZone = 0.12f;    // fraction of the radius
  float grabMargin = 1.25f;  // the press area reaches this many radii from the centre
};

class Joystick {
 public:
  explicit Joystick(JoystickLook look = {}) : look_(look) {}

  // `centre` is the base's centre, `offset` units from `anchor`. Returns the direction.
  glm::vec2 Update(UiLayer& ui, Anchor anchor, glm::vec2 offset);
  glm::vec2 direction() const { return direction_; }
  bool held() const { return target_.held(); }

 private:
  void Draw(UiLayer& ui, glm::vec2 centre, glm::vec2 knob) const;

  JoystickLook look_;
  PointerTarget target_;
  glm::vec2 direction_{0};
};

enum class Icon : uint8_t { None, ArrowUp, Plus, Minus, Pause };

struct ButtonLook {
  Icon icon = Icon::None;
  std::string_view label{};  // drawn under the icon, or centred when there is no icon
  float labelSize = 18;      // canvas units
  bool round = false;        // a circle instead of a rounded square
};

// Reports all four pointer events; the hotbar's hold-to-repeat button builds on it.
class HoldButton {
 public:
  PointerEvents Update(UiLayer& ui, const Placement& placement, const ButtonLook& look = {});
  bool held() const { return target_.held(); }

 private:
  PointerTarget target_;
};

// A button that clicks when a pointer that pressed it is released over it.
class TapButton {
 public:
  bool Update(UiLayer& ui, const Placement& placement, const ButtonLook& look = {});

 private:
  PointerTarget target_;
};

struct SlotLook {
  TextureHandle texture = 0;
  UvRect uv{};
  glm::vec4 tint{1, 1, 1, 1};
  bool empty = false;     // an empty slot shows its frame only
  bool selected = false;  // draws the selection marker around the slot
};

// One hotbar slot: a framed image of an atlas rectangle with a tint. True when tapped.
class ImageSlot {
 public:
  bool Update(UiLayer& ui, const Placement& placement, const SlotLook& look);

 private:
  PointerTarget target_;
};

// The selection marker on its own, for layouts that place it apart from the slots.
void SelectionMarker(UiLayer& ui, const Placement& placement);

// A plus at the centre of the screen, `size` canvas units across: white arms on a dark
// outline, so it shows on the sky and on every block. Drawn even while the controls are
// hidden, since it marks where the view's ray goes rather than any control.
void Crosshair(UiLayer& ui, float size = 22);

}  // namespace oak::ui
