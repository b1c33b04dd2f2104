#include "platform/ui/canvas.h"

#include <algorithm>
#include <cassert>

#include <glm/common.hpp>

namespace oak::ui {

namespace {

// Anchor point as a fraction of the window, x from the left, y from the top.
glm::vec2 AnchorFraction(Anchor anchor) {
  switch (anchor) {
    case Anchor::Centre: return {0.5f, 0.5f};
    case Anchor::TopLeft: return {0.0f, 0.0f};
    case Anchor::Top: return {0.5f, 0.0f};
    case Anchor::TopRight: return {1.0f, 0.0f};
    case Anchor::Left: return {0.0f, 0.5f};
    case Anchor::Right: return {1.0f, 0.5f};
    case Anchor::BottomLeft: return {0.0f, 1.0f};
    case Anchor::Bottom: return {0.5f, 1.0f};
    case Anchor::BottomRight: return {1.0f, 1.0f};
  }
  return {0.5f, 0.5f};
}

}  // namespace

Canvas::Canvas(glm::vec2 referenceSize) : reference_(referenceSize), window_(referenceSize) {
  assert(referenceSize.x > 0 && referenceSize.y > 0 && "the canvas needs a positive reference size");
}

void Canvas::SetWindowSize(glm::vec2 pixels) {
  // A minimised window reports 0 x 0; keep a tiny positive size so the scale stays
  // finite and nothing divides by zero.
  window_ = glm::max(pixels, glm::vec2(1));
  scale_ = std::min(window_.x / reference_.x, window_.y / reference_.y);
}

glm::vec2 Canvas::AnchorPoint(Anchor anchor) const { return AnchorFraction(anchor) * window_; }

glm::vec2 Canvas::ToScreen(Anchor anchor, glm::vec2 offset) const {
  return AnchorPoint(anchor) + glm::vec2(offset.x, -offset.y) * scale_;
}

ScreenRect Canvas::ToScreen(const Placement& placement) const {
  glm::vec2 centre = ToScreen(placement.anchor, placement.offset);
  glm::vec2 half = placement.size * (0.5f * scale_);
  return {centre - half, centre + half};
}

glm::vec2 Canvas::ToCanvas(Anchor anchor, glm::vec2 pixels) const {
  glm::vec2 d = (pixels - AnchorPoint(anchor)) / scale_;
  return {d.x, -d.y};
}

}  // namespace oak::ui
