#include "platform/ui/ui_style.h"

#include <imgui.h>

namespace oak::ui {

uint32_t PackColour(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

ImGuiStyle DefaultStyle() {
  ImGuiStyle style;
  ImGui::StyleColorsDark(&style);
  style.WindowRounding = 14;
  style.ChildRounding = 10;
  style.FrameRounding = 10;
  style.GrabRounding = 10;
  style.PopupRounding = 10;
  style.WindowBorderSize = 0;
  style.FrameBorderSize = 0;
  style.WindowPadding = ImVec2(16, 16);
  style.FramePadding = ImVec2(12, 8);
  style.ItemSpacing = ImVec2(10, 10);
  style.GrabMinSize = 24;
  ImVec4* c = style.Colors;
  c[ImGuiCol_WindowBg] = ImVec4(0.06f, 0.07f, 0.09f, 0.82f);
  c[ImGuiCol_PopupBg] = ImVec4(0.06f, 0.07f, 0.09f, 0.92f);
  c[ImGuiCol_Text] = ImVec4(1, 1, 1, 1);
  c[ImGuiCol_Button] = ImVec4(1, 1, 1, 0.14f);
  c[ImGuiCol_ButtonHovered] = ImVec4(1, 1, 1, 0.24f);
  c[ImGuiCol_ButtonActive] = ImVec4(1, 1, 1, 0.36f);
  // Tracks darken the panel in every state: a lighter grey would match a panel lit by a
  // bright sky behind it, and the track would vanish just while it is dragged.
  c[ImGuiCol_FrameBg] = ImVec4(0, 0, 0, 0.40f);
  c[ImGuiCol_FrameBgHovered] = ImVec4(0, 0, 0, 0.50f);
  c[ImGuiCol_FrameBgActive] = ImVec4(0, 0, 0, 0.58f);
  c[ImGuiCol_SliderGrab] = ImVec4(1, 1, 1, 0.80f);
  c[ImGuiCol_SliderGrabActive] = ImVec4(1, 1, 1, 1);
  c[ImGuiCol_TextSelectedBg] = ImVec4(1, 1, 1, 0.30f);
  return style;
}

}  // namespace oak::ui
