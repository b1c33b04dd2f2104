#pragma once
// ImGui-drawn screen widgets placed in canvas units: texts, panels, buttons, sliders,
// a text field and images. Call them between UiLayer::BeginFrame and EndFrame; outside
// a panel they go to the layer's full-screen window, inside BeginPanel/EndPanel to
// the panel. Sizes of text are canvas units; Placement gives the rectangle.

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_style.h"

namespace oak::ui {

class UiLayer;

// A GL texture name (or any id the renderer backend understands), handed over by the
// graphics layer.
using TextureHandle = uintptr_t;

// Texture coordinates of an image's corners, in the texture's own (GL) coordinates.
struct UvRect {
  glm::vec2 topLeft{0, 0};
  glm::vec2 bottomRight{1, 1};

  // The rectangle with its bottom-left corner at (x, y) and size (w, h) in texture
  // coordinates whose v grows upward from the image's bottom row (an atlas cell
  // addressed from its bottom-left corner).
  static constexpr UvRect FromBottomUp(float x, float y, float w, float h) { return {{x, y + h}, {x + w, y}}; }
};

enum class Align : uint8_t { Left, Centre, Right };

struct TextStyle {
  float size = 20;  // canvas units
  glm::vec4 colour = colours::kText;
  Align align = Align::Centre;
  bool wrap = false;  // wrap within the placement's width, from its top
};

// A text in the placement's rectangle: aligned horizontally, centred vertically
// (unless wrapped). A zero-size placement is a point: the text is aligned on it.
void Text(UiLayer& ui, const Placement& placement, std::string_view text, const TextStyle& style = {});

// A rounded translucent rectangle, drawn in the current window.
void PanelBackground(UiLayer& ui, const Placement& placement, const glm::vec4& colour = colours::kPanel);

// An ImGui window with the panel look, for screens with buttons and sliders. Always
// call EndPanel, whatever BeginPanel returned (false: nothing of it is visible).
bool BeginPanel(UiLayer& ui, const char* id, const Placement& placement);
void EndPanel();

// True in the frame the button is clicked. The label may carry an "##id" suffix.
bool Button(UiLayer& ui, const char* label, const Placement& placement, float textSize = 20);

// True in every frame the value changes; the value is shown with format.
bool Slider(UiLayer& ui, const char* id, const Placement& placement, float* value, float min, float max,
            const char* format = "%.0f", float textSize = 20);

// A one-line text field; true in every frame its text changes.
bool TextField(UiLayer& ui, const char* id, const Placement& placement, std::string* text, const char* hint = nullptr,
               float textSize = 20);

void Image(UiLayer& ui, TextureHandle texture, const Placement& placement, const UvRect& uv = {},
           const glm::vec4& tint = {1, 1, 1, 1});

}  // namespace oak::ui
