// The panel look: a slider's or a field's track must stay visible on its panel in every
// state (at rest, hovered, held and dragged), whatever world shows through the panel.
#include "platform/ui/ui_style.h"

#include <imgui.h>
#include <gtest/gtest.h>

namespace oak::ui {
namespace {

ImVec4 Over(const ImVec4& top, const ImVec4& below) {
  const float a = top.w;
  return {top.x * a + below.x * (1 - a), top.y * a + below.y * (1 - a), top.z * a + below.z * (1 - a), 1};
}

float Luminance(const ImVec4& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

float Contrast(const ImVec4& a, const ImVec4& b) {
  const float la = Luminance(a) + 0.05f, lb = Luminance(b) + 0.05f;
  return la > lb ? la / lb : lb / la;
}

TEST(UiStyle, TracksStandOutFromTheirPanelInEveryState) {
  const ImGuiStyle style = DefaultStyle();
  struct Backdrop {
    const char* name;
    ImVec4 colour;
  };
  const Backdrop backdrops[] = {{"night", {0, 0, 0, 1}},
                                {"stone", {0.45f, 0.45f, 0.45f, 1}},
                                {"bright sky", {0.55f, 0.75f, 0.95f, 1}},
                                {"white", {1, 1, 1, 1}}};
  const struct {
    const char* name;
    ImGuiCol_ colour;
  } states[] = {
      {"at rest", ImGuiCol_FrameBg}, {"hovered", ImGuiCol_FrameBgHovered}, {"dragged", ImGuiCol_FrameBgActive}};
  for (const Backdrop& b : backdrops) {
    const ImVec4 panel = Over(style.Colors[ImGuiCol_WindowBg], b.colour);
    for (const auto& state : states) {
      const ImVec4 track = Over(style.Colors[state.colour], panel);
      EXPECT_GE(Contrast(track, panel), 1.2f) << state.name << " over " << b.name;
    }
  }
}

}  // namespace
}  // namespace oak::ui
