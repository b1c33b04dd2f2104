#pragma once
// Layout in canvas units. The screens are laid out on a reference canvas (1280 x 720
// units by default) that is scaled uniformly so the whole reference fits the window;
// the longer side of the window then holds more units than the reference. Controls
// are placed relative to an anchor (a corner, an edge's middle or the centre of the
// window), so they keep their size and their distance from that anchor on any screen.
//
// Offsets follow the scene convention: x grows to the right, y grows upward. Screen
// rectangles are in window pixels with the origin at the top-left, y downward, as the
// pointers and the draw list use them.

#include <cstdint>

#include <glm/vec2.hpp>

namespace oak::ui {

enum class Anchor : uint8_t { Centre, TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };

// A rectangle whose centre sits `offset` units from its anchor point.
struct Placement {
  Anchor anchor = Anchor::Centre;
  glm::vec2 offset{0};
  glm::vec2 size{0};
};

struct ScreenRect {
  glm::vec2 min{0};  // top-left, pixels
  glm::vec2 max{0};  // bottom-right, pixels

  glm::vec2 centre() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
  // Half-open on the far edges, so two rectangles that touch never both hold a point.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

class Canvas {
 public:
  static constexpr glm::vec2 kDefaultReferenceSize{1280, 720};

  explicit Canvas(glm::vec2 referenceSize = kDefaultReferenceSize);

  // Call when the window's size in pixels changes (every frame is fine).
  void SetWindowSize(glm::vec2 pixels);

  glm::vec2 referenceSize() const { return reference_; }
  glm::vec2 windowSize() const { return window_; }
  // Pixels per canvas unit.
  float scale() const { return scale_; }
  // The window's extent in canvas units; at least the reference size on both axes.
  glm::vec2 size() const { return window_ / scale_; }

  // Pixel position of an anchor point.
  glm::vec2 AnchorPoint(Anchor anchor) const;
  // Pixel position of a point `offset` units from an anchor (offset y upward).
  glm::vec2 ToScreen(Anchor anchor, glm::vec2 offset) const;
  ScreenRect ToScreen(const Placement& placement) const;
  float ToPixels(float units) const { return units * scale_; }
  // Canvas offset (units, y upward) of a pixel position, relative to an anchor.
  glm::vec2 ToCanvas(Anchor anchor, glm::vec2 pixels) const;

 private:
  glm::vec2 reference_;
  glm::vec2 window_;
  float scale_ = 1;
};

}  // namespace oak::ui
