#pragma once
// The user-interface layer: one Dear ImGui context with its fonts, the canvas that
// scales the screens to the window, and the pointers of the frame for our own
// on-screen controls (joysticks, hold buttons, hotbar slots).
//
// Two modes:
// - windowed: CreateForWindow with the SDL window and its current GL context; the
//   window's event hook passes every SDL event to ProcessEvent, and Render draws inside
//   the renderer's overlay callback;
// - headless: CreateHeadless with a fixed display size; fonts are built but nothing is
//   drawn, so widget logic runs in tests without a window or GL.
//
// Per frame: BeginFrame(deltaTime, input.pointers()) before the game's updates, any
// widget calls during the updates, EndFrame after the late updates, Render when
// drawing. ImGui's own mouse follows our pointers (the mouse, or the first finger down),
// so ImGui buttons work by touch and by scripted pointers alike.
//
// This header includes no SDL or GL header; game code may include it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_target.h"

struct ImFont;
struct ImDrawList;
struct SDL_Window;
union SDL_Event;

namespace oak::ui {

struct GlBackend;

enum class FontSize : uint8_t { Regular, Large };

struct UiConfig {
  glm::vec2 referenceSize = Canvas::kDefaultReferenceSize;
  std::filesystem::path latinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // A .ttc collection; its first face is used.
  std::filesystem::path cjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  // Font files already read (e.g. from an app package, where plain file reads do not
  // reach); when set they are used instead of the paths.
  std::string latinFontBytes{};
  std::string cjkFontBytes{};
  // Nominal text heights in canvas units.
  float regularTextSize = 20;
  float largeTextSize = 40;
  // Texts whose CJK characters are baked into the fonts (e.g. the privacy heading).
  // Only these glyphs are built, which keeps the atlas small.
  std::vector<std::string> cjkTexts{};
  // "#version 330 core" for desktop GL, "#version 300 es" for GL ES 3; it also picks
  // the ImGui renderer built for that kind of context.
  std::string glslVersion = "#version 330 core";
};

// A layer's fonts, built before the layer (see UiLayer::BuildFonts).
struct UiFonts;
struct UiFontsDeleter {
  void operator()(UiFonts* fonts) const;
};
using UiFontsPtr = std::unique_ptr<UiFonts, UiFontsDeleter>;

class UiLayer {
 public:
  // Throws std::runtime_error when the ImGui backends cannot start. `fonts`, when given,
  // are those BuildFonts made for `config` in a window; otherwise they are built here.
  static std::unique_ptr<UiLayer> CreateForWindow(SDL_Window* window, void* glContext, UiConfig config = {},
                                                  UiFontsPtr fonts = nullptr);
  static std::unique_ptr<UiLayer> CreateHeadless(glm::vec2 displaySize, UiConfig config = {});
  // Builds the fonts a layer made with `config` (in a window, or headless) would build:
  // the slowest part of making a layer, which may so run on another thread while no layer
  // exists. Logs nothing itself; the layer that takes them logs their warnings. Throws
  // std::runtime_error when the atlas cannot be built.
  static UiFontsPtr BuildFonts(const UiConfig& config, bool headless);
  ~UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  // Window event hook. Returns true when ImGui wants the event for itself (typing in
  // a text field); the game still sees every event through Input.
  bool ProcessEvent(const SDL_Event& event);

  void BeginFrame(float deltaTime, std::span<const Pointer> pointers);
  void EndFrame();
  // Draws the last finished frame; call with the GL context current. No-op headless.
  void Render();

  // Headless display size; in windowed mode the window sets it every frame.
  void SetDisplaySize(glm::vec2 pixels);

  const Canvas& canvas() const { return canvas_; }
  std::span<const Pointer> pointers() const { return pointers_; }
  PointerClaims& claims() { return claims_; }
  bool inFrame() const { return inFrame_; }
  bool headless() const { return window_ == nullptr; }

  // The on-screen controls (joysticks, buttons, hotbar) show and react only while
  // visible; the game's F1 toggles this. ImGui screens are not affected.
  bool controlsVisible() const { return controlsVisible_; }
  void SetControlsVisible(bool visible) { controlsVisible_ = visible; }

  ImFont* font(FontSize size) const;
  // Nominal height in canvas units of a font.
  float fontUnits(FontSize size) const;
  // The font that draws text of `units` height best, and its pixel height now.
  ImFont* FontFor(float units) const;
  // Our controls draw here, beneath every ImGui window (menus cover the controls).
  ImDrawList* controlsDrawList() const;
  // The full-screen, see-through window that holds widgets placed outside panels.
  static constexpr const char* kLayerWindowName = "##oak-ui-layer";

 private:
  UiLayer(SDL_Window* window, UiConfig config, UiFontsPtr fonts);
  void FeedImGuiMouse();
  void ClaimPressesOverPanels();
  void ApplyStyle();

  SDL_Window* window_ = nullptr;
  UiConfig config_;
  Canvas canvas_;
  std::vector<Pointer> pointers_;
  PointerClaims claims_;
  // The context's font atlas, with the glyph ranges and font bytes it points into; freed
  // after the context.
  UiFontsPtr fonts_;
  // ImGui's left button and position as last fed from our pointers.
  bool mouseDown_ = false;
  glm::vec2 mousePos_{0};
  float styledScale_ = 0;
  bool textInputOn_ = false;
  ImFont* regular_ = nullptr;
  ImFont* large_ = nullptr;
  bool controlsVisible_ = true;
  // Scancodes pressed since the last BeginFrame, and releases held back to the frame after.
  std::vector<int> pressedSinceFrame_;
  std::vector<int> deferredReleases_;
  bool inFrame_ = false;
  bool backendsStarted_ = false;
  const GlBackend* gl_ = nullptr;  // set once the backends have started
};

}  // namespace oak::ui
