/*
 * Each control turns its placement into a pixel rectangle, passes that and the frame's pointers to
 * its own PointerTarget, and draws itself from the events that come back, so the picture shows
 * this frame's hold. The layer's claims are shared: where two controls overlap, the one updated
 * first takes a new press and later ones skip it. Button shapes, icons and labels go through
 * common helpers, while the selection marker and crosshair only draw.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cfloat>

#include <glm/geometric.hpp>
#include <imgui.h>

#include "platform/ui/ui_layer.h"

namespace oak::ui {

namespace {

ImVec2 ToImVec2(glm::vec2 v) { return {v.x, v.y}; }

// Works in pixels with y downward, so -h is the icon's top edge. With size 100, h is 50 and the
// stroke t is 14.
void DrawIcon(ImDrawList* dl, Icon icon, glm::vec2 c, float size, uint32_t colour) {
  float h = size * 0.5f;
  float t = std::max(2.0f, size * 0.14f);  // stroke width
  switch (icon) {
    case Icon::None: return;
    case Icon::ArrowUp:
      dl->AddTriangleFilled(ToImVec2(c + glm::vec2(0, -h)), ToImVec2(c + glm::vec2(h, h * 0.2f)),
                            ToImVec2(c + glm::vec2(-h, h * 0.2f)), colour);
      // The shaft starts at 0.15 h, just above the head's base at 0.2 h, so the overlap leaves no
      // gap between them.
      dl->AddRectFilled(ToImVec2(c + glm::vec2(-h * 0.35f, h * 0.15f)), ToImVec2(c + glm::vec2(h * 0.35f, h)), colour);
      return;
    case Icon::Plus:
      dl->AddRectFilled(ToImVec2(c + glm::vec2(-h, -t * 0.5f)), ToImVec2(c + glm::vec2(h, t * 0.5f)), colour, t * 0.3f);
      dl->AddRectFilled(ToImVec2(c + glm::vec2(-t * 0.5f, -h)), ToImVec2(c + glm::vec2(t * 0.5f, h)), colour, t * 0.3f);
      return;
    case Icon::Minus:
      dl->AddRectFilled(ToImVec2(c + glm::vec2(-h, -t * 0.5f)), ToImVec2(c + glm::vec2(h, t * 0.5f)), colour, t * 0.3f);
      return;
    case Icon::Pause:
      dl->AddRectFilled(ToImVec2(c + glm::vec2(-h * 0.7f, -h)), ToImVec2(c + glm::vec2(-h * 0.15f, h)), colour,
                        t * 0.3f);
      dl->AddRectFilled(ToImVec2(c + glm::vec2(h * 0.15f, -h)), ToImVec2(c + glm::vec2(h * 0.7f, h)), colour, t * 0.3f);
      return;
  }
}

// Sizes follow the shorter side, so a wide button keeps its proportions. A square 100 px button
// with icon and label gets a 38 px icon centred 10 px above the middle, and its text ends 8 px
// above the lower edge.
void DrawButton(UiLayer& ui, const ScreenRect& rect, const ButtonLook& look, bool pressed) {
  ImDrawList* dl = ui.controlsDrawList();
  glm::vec2 c = rect.centre();
  float side = std::min(rect.size().x, rect.size().y);
  uint32_t fill = PackColour(pressed ? colours::kPanelPressed : colours::kPanel);
  uint32_t outline = PackColour(colours::kOutline);
  float border = std::max(1.0f, ui.canvas().ToPixels(2));
  if (look.round) {
    dl->AddCircleFilled(ToImVec2(c), side * 0.5f, fill, 48);
    dl->AddCircle(ToImVec2(c), side * 0.5f, outline, 48, border);
  } else {
    float rounding = side * 0.22f;
    dl->AddRectFilled(ToImVec2(rect.min), ToImVec2(rect.max), fill, rounding);
    dl->AddRect(ToImVec2(rect.min), ToImVec2(rect.max), outline, rounding, 0, border);
  }
  uint32_t ink = PackColour(colours::kIcon);
  bool hasLabel = !look.label.empty();
  float iconSize = side * (hasLabel ? 0.38f : 0.46f);
  glm::vec2 iconCentre = c - glm::vec2(0, hasLabel && look.icon != Icon::None ? side * 0.1f : 0);
  DrawIcon(dl, look.icon, iconCentre, iconSize, ink);
  if (!hasLabel) return;
  ImFont* font = ui.FontFor(look.labelSize);
  float px = ui.canvas().ToPixels(look.labelSize);
  const char* begin = look.label.data();
  // The label is a view and need not end in a null byte, so both the measuring and the drawing are
  // given its end.
  const char* end = begin + look.label.size();
  ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0, begin, end);
  float y = look.icon == Icon::None ? c.y - size.y * 0.5f : rect.max.y - size.y - side * 0.08f;
  dl->AddText(font, px, ImVec2(c.x - size.x * 0.5f, y), ink, begin, end);
}

}  // namespace

glm::vec2 JoystickDirection(glm::vec2 offset, float radius, float deadZone) {
  if (radius <= 0) return glm::vec2(0);
  float length = glm::length(offset) / radius;
  // The test for zero matters when the dead zone is negative: a centred knob would pass the first
  // test and divide by zero below.
  if (length <= deadZone || length == 0) return glm::vec2(0);
  float magnitude = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
  glm::vec2 unit = offset / (length * radius);
  return glm::vec2(unit.x, -unit.y) * magnitude;
}

glm::vec2 Joystick::Update(UiLayer& ui, Anchor anchor, glm::vec2 offset) {
  // Cleared before anything else, so letting go or hiding the controls stops the motion in the
  // same frame.
  direction_ = glm::vec2(0);
  if (!ui.controlsVisible()) {
    // A finger still down when the controls return does not resume the hold, since the target
    // takes only new presses.
    target_.Reset();
    return direction_;
  }
  const Canvas& canvas = ui.canvas();
  glm::vec2 centre = canvas.ToScreen(anchor, offset);
  float radius = canvas.ToPixels(look_.radius);
  float reach = radius * look_.grabMargin;
  // The press area is a square, so its corners reach further than the grab margin. Once held, the
  // finger may leave it without ending the hold.
  ScreenRect area{centre - glm::vec2(reach), centre + glm::vec2(reach)};
  PointerEvents events = target_.Update(ui.pointers(), area, ui.claims());
  glm::vec2 knob = centre;
  if (events.held) {
    glm::vec2 d = events.position - centre;
    float len = glm::length(d);
    // Stops the drawn knob at the rim: with radius 90, a finger 120 px to the right leaves it 90
    // px out. Dividing only when len exceeds radius also keeps a zero length out of the division.
    knob = centre + (len > radius ? d * (radius / len) : d);
    direction_ = JoystickDirection(d, radius, look_.deadZone);
  }
  Draw(ui, centre, knob);
  return direction_;
}

// The knob's brightness reads the target's hold, so this must run after the target's update.
void Joystick::Draw(UiLayer& ui, glm::vec2 centre, glm::vec2 knob) const {
  ImDrawList* dl = ui.controlsDrawList();
  const Canvas& canvas = ui.canvas();
  float radius = canvas.ToPixels(look_.radius);
  float border = std::max(1.0f, canvas.ToPixels(2));
  dl->AddCircleFilled(ToImVec2(centre), radius, PackColour(colours::kPanel * glm::vec4(1, 1, 1, 0.7f)), 64);
  dl->AddCircle(ToImVec2(centre), radius, PackColour(colours::kOutline), 64, border);
  float alpha = target_.held() ? 0.85f : 0.55f;
  dl->AddCircleFilled(ToImVec2(knob), canvas.ToPixels(look_.knobRadius), PackColour({1, 1, 1, alpha}), 48);
}

PointerEvents HoldButton::Update(UiLayer& ui, const Placement& placement, const ButtonLook& look) {
  if (!ui.controlsVisible()) {
    // Hiding a held button ends its hold the way sliding off it does.
    PointerEvents events;
    // Read before Reset, which forgets the holder. No release is reported, so callers must also
    // end their action on left.
    events.left = target_.held();
    target_.Reset();
    return events;
  }
  ScreenRect rect = ui.canvas().ToScreen(placement);
  PointerEvents events = target_.Update(ui.pointers(), rect, ui.claims());
  DrawButton(ui, rect, look, events.held);
  return events;
}

bool TapButton::Update(UiLayer& ui, const Placement& placement, const ButtonLook& look) {
  if (!ui.controlsVisible()) {
    target_.Reset();
    return false;
  }
  ScreenRect rect = ui.canvas().ToScreen(placement);
  PointerEvents events = target_.Update(ui.pointers(), rect, ui.claims());
  DrawButton(ui, rect, look, events.held);
  // Sliding off and back before letting go still counts as a tap, as does a press and release
  // within one frame.
  return events.released && events.releasedInside;
}

// An empty slot still reports taps.
bool ImageSlot::Update(UiLayer& ui, const Placement& placement, const SlotLook& look) {
  if (!ui.controlsVisible()) {
    target_.Reset();
    return false;
  }
  ScreenRect rect = ui.canvas().ToScreen(placement);
  PointerEvents events = target_.Update(ui.pointers(), rect, ui.claims());
  ImDrawList* dl = ui.controlsDrawList();
  float rounding = rect.size().y * 0.12f;
  dl->AddRectFilled(ToImVec2(rect.min), ToImVec2(rect.max),
                    PackColour(events.held ? colours::kPanelPressed : colours::kPanel), rounding);
  if (!look.empty) {
    // Taken from each side, so the image fills 72% of the slot on both axes.
    glm::vec2 inset = rect.size() * 0.14f;
    dl->AddImage(reinterpret_cast<ImTextureID>(look.texture), ToImVec2(rect.min + inset), ToImVec2(rect.max - inset),
                 ToImVec2(look.uv.topLeft), ToImVec2(look.uv.bottomRight), PackColour(look.tint));
  }
  if (look.selected) SelectionMarker(ui, placement);
  return events.released && events.releasedInside;
}

void SelectionMarker(UiLayer& ui, const Placement& placement) {
  ScreenRect rect = ui.canvas().ToScreen(placement);
  float border = std::max(2.0f, ui.canvas().ToPixels(3));
  // The stroke is centred on its path, so moving it out by half its width keeps it around the slot
  // instead of over the image.
  glm::vec2 grow(border * 0.5f);
  ui.controlsDrawList()->AddRect(ToImVec2(rect.min - grow), ToImVec2(rect.max + grow), PackColour(colours::kSelection),
                                 rect.size().y * 0.14f, 0, border);
}

void Crosshair(UiLayer& ui, float size) {
  // A placement of zero size collapses to its anchor point, here the window's middle.
  const glm::vec2 centre = ui.canvas().ToScreen(Placement{Anchor::Centre, {0, 0}, {0, 0}}).centre();
  const float half = ui.canvas().ToPixels(size) * 0.5f;
  const float arm = std::max(2.0f, ui.canvas().ToPixels(2.5f));
  const float outline = std::max(1.0f, ui.canvas().ToPixels(1.5f));
  ImDrawList* list = ui.controlsDrawList();
  const auto bar = [&](glm::vec2 halfExtent, float grow, glm::vec4 colour) {
    list->AddRectFilled(ToImVec2(centre - halfExtent - glm::vec2(grow)),
                        ToImVec2(centre + halfExtent + glm::vec2(grow)), PackColour(colour));
  };
  constexpr glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.75f};
  // Both dark bars come before both light ones; otherwise the second shadow would cut across the
  // first arm. At scale 1 and size 22, each light arm is 22 by 2.5 px and its shadow 25 by 5.5.
  bar({half, arm * 0.5f}, outline, kShadow);
  bar({arm * 0.5f, half}, outline, kShadow);
  bar({half, arm * 0.5f}, 0, colours::kIcon);
  bar({arm * 0.5f, half}, 0, colours::kIcon);
}

}  // namespace oak::ui
