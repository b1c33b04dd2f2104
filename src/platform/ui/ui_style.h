#pragma once
// The look shared by ImGui screens and our own controls: rounded translucent dark
// panels with white text and icons. Sizes are in canvas units at scale 1.

#include <cstdint>

#include <glm/vec4.hpp>

struct ImGuiStyle;

namespace oak::ui {

// Colours as 0..1 floats, r g b a.
namespace colours {
inline constexpr glm::vec4 kPanel{0.06f, 0.07f, 0.09f, 0.72f};
inline constexpr glm::vec4 kPanelPressed{0.20f, 0.22f, 0.26f, 0.85f};
inline constexpr glm::vec4 kOutline{1.0f, 1.0f, 1.0f, 0.28f};
inline constexpr glm::vec4 kIcon{1.0f, 1.0f, 1.0f, 0.95f};
inline constexpr glm::vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kSelection{1.0f, 1.0f, 1.0f, 0.95f};
}  // namespace colours

// ImGui's colour of a float colour.
uint32_t PackColour(const glm::vec4& colour);

ImGuiStyle DefaultStyle();

}  // namespace oak::ui
