/*
 * Turns placements in canvas units into ImGui calls in screen pixels. Text, images and plain
 * backgrounds are painted straight into the current window's draw list, while buttons, sliders and
 * text fields move ImGui's cursor to the rectangle and let ImGui handle input. Rectangles are
 * measured on the whole canvas even inside a panel, so BeginPanel changes the window drawn into,
 * not the origin.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/ui/ui_layer.h"

namespace oak::ui {

namespace {

ImVec2 V(glm::vec2 v) { return {v.x, v.y}; }

// Sets the current font to the one that suits `units` and scales the window's text
// to that height; undone when it goes out of scope.
class ScopedTextSize {
 public:
  ScopedTextSize(UiLayer& ui, float units) {
    ImFont* font = ui.FontFor(units);
    float nominal = ui.fontUnits(font == ui.font(FontSize::Large) ? FontSize::Large : FontSize::Regular);
    ImGui::PushFont(font);
    // With the default sizes, 30 units picks the large font and a scale of 30 / 40 = 0.75; the
    // canvas scale is already in ImGui's global font scale.
    ImGui::SetWindowFontScale(units / nominal);
  }
  ~ScopedTextSize() {
    // The scale returns to 1, not to an earlier value, so the object must end in the window where
    // it began and not be nested there.
    ImGui::SetWindowFontScale(1);
    ImGui::PopFont();
  }
  ScopedTextSize(const ScopedTextSize&) = delete;
  ScopedTextSize& operator=(const ScopedTextSize&) = delete;
};

// Frame padding that makes a one-line widget exactly as tall as its rectangle.
ImVec2 PaddingFor(const ScreenRect& rect) {
  // Reads the current font size, so the text size must be set first. A 48 pixel rectangle with 20
  // pixel text gets 14 above and below; text taller than the rectangle gets 0 and the widget
  // outgrows it.
  float pad = std::max(0.0f, (rect.size().y - ImGui::GetFontSize()) * 0.5f);
  return {ImGui::GetStyle().FramePadding.x, pad};
}

float AlignedX(const ScreenRect& rect, float width, Align align) {
  switch (align) {
    case Align::Left: return rect.min.x;
    case Align::Right: return rect.max.x - width;
    case Align::Centre: break;
  }
  return rect.centre().x - width * 0.5f;
}

}  // namespace

void Text(UiLayer& ui, const Placement& placement, std::string_view text, const TextStyle& style) {
  ScreenRect rect = ui.canvas().ToScreen(placement);
  ImFont* font = ui.FontFor(style.size);
  float px = ui.canvas().ToPixels(style.size);
  // Zero means no wrapping to ImGui, so a wrapped text in a zero-width placement uses 1 instead.
  float wrapWidth = style.wrap ? std::max(1.0f, rect.size().x) : 0.0f;
  const char* begin = text.data();
  const char* end = begin + text.size();
  ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, wrapWidth, begin, end);
  glm::vec2 pos{AlignedX(rect, size.x, style.align), style.wrap ? rect.min.y : rect.centre().y - size.y * 0.5f};
  ImGui::GetWindowDrawList()->AddText(font, px, V(pos), PackColour(style.colour), begin, end, wrapWidth);
}

// Adds no ImGui window, so ClaimPressesOverPanels does not see it, and outside a panel presses
// still reach the controls beneath.
void PanelBackground(UiLayer& ui, const Placement& placement, const glm::vec4& colour) {
  ScreenRect rect = ui.canvas().ToScreen(placement);
  ImGui::GetWindowDrawList()->AddRectFilled(V(rect.min), V(rect.max), PackColour(colour),
                                            ImGui::GetStyle().WindowRounding);
}

bool BeginPanel(UiLayer& ui, const char* id, const Placement& placement) {
  ScreenRect rect = ui.canvas().ToScreen(placement);
  ImGui::SetNextWindowPos(V(rect.min));
  ImGui::SetNextWindowSize(V(rect.size()));
  return ImGui::Begin(id, nullptr,
                      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                          ImGuiWindowFlags_NoNav);
}

void EndPanel() { ImGui::End(); }

bool Button(UiLayer& ui, const char* label, const Placement& placement, float textSize) {
  ScreenRect rect = ui.canvas().ToScreen(placement);
  ScopedTextSize text(ui, textSize);
  ImGui::SetCursorScreenPos(V(rect.min));
  return ImGui::Button(label, V(rect.size()));
}

bool Slider(UiLayer& ui, const char* id, const Placement& placement, float* value, float min, float max,
            const char* format, float textSize) {
  ScreenRect rect = ui.canvas().ToScreen(placement);
  ScopedTextSize text(ui, textSize);
  ImGui::SetCursorScreenPos(V(rect.min));
  ImGui::SetNextItemWidth(rect.size().x);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, PaddingFor(rect));
  ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, rect.size().y * 0.6f);
  // ImGui rounds a dragged value to the format, so "%.0f" yields whole numbers; the clamp flag
  // also limits typed values.
  bool changed = ImGui::SliderFloat(id, value, min, max, format, ImGuiSliderFlags_AlwaysClamp);
  ImGui::PopStyleVar(2);
  return changed;
}

bool TextField(UiLayer& ui, const char* id, const Placement& placement, std::string* text, const char* hint,
               float textSize) {
  ScreenRect rect = ui.canvas().ToScreen(placement);
  ScopedTextSize scoped(ui, textSize);
  ImGui::SetCursorScreenPos(V(rect.min));
  ImGui::SetNextItemWidth(rect.size().x);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, PaddingFor(rect));
  bool changed = hint ? ImGui::InputTextWithHint(id, hint, text) : ImGui::InputText(id, text);
  ImGui::PopStyleVar();
  return changed;
}

void Image(UiLayer& ui, TextureHandle texture, const Placement& placement, const UvRect& uv, const glm::vec4& tint) {
  ScreenRect rect = ui.canvas().ToScreen(placement);
  // Only the handle is recorded here, so the texture must still exist when UiLayer::Render draws.
  ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(texture), V(rect.min), V(rect.max), V(uv.topLeft),
                                       V(uv.bottomRight), PackColour(tint));
}

}  // namespace oak::ui
