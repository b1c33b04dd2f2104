#include "platform/ui/ui_layer.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/ui/gl_backend.h"
#include "platform/ui/ui_style.h"

namespace oak::ui {

static_assert(sizeof(ImWchar) == sizeof(uint16_t), "glyph ranges are stored as 16-bit code units");

namespace {

// Fonts are baked at twice their nominal size so that text stays crisp on screens up
// to twice the reference canvas; larger screens magnify slightly.
constexpr float kFontOversample = 2.0f;

// Code points from here on come from the CJK font; everything below is DejaVu's.
constexpr unsigned kFirstCjkCodePoint = 0x2E80;

std::vector<uint16_t> CjkRangesOf(const std::vector<std::string>& texts) {
  ImFontGlyphRangesBuilder builder;
  for (const std::string& text : texts) {
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end) {
      unsigned c = 0;
      int n = ImTextCharFromUtf8(&c, s, end);
      if (n <= 0) break;
      s += n;
      if (c >= kFirstCjkCodePoint && c <= 0xFFFF) builder.AddChar(ImWchar(c));
    }
  }
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  if (ranges.Size <= 1) return {};  // only the terminating zero: no CJK text
  return std::vector<uint16_t>(ranges.begin(), ranges.end());
}

std::string ReadFontOrNote(const std::filesystem::path& path, std::vector<std::string>& warnings) {
  try {
    return ReadWholeFile(path);
  } catch (const std::exception& e) {
    warnings.push_back(
        fmt::format("UI font {} could not be read ({}); using the built-in font", path.string(), e.what()));
    return {};
  }
}

void LogRecovery(void*, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Log::Warning(line);
}

}  // namespace

// The atlas is ImGui's own type; it lives apart from the context (ImGui builds it without
// one), so that it can be built before the context exists.
struct UiFonts {
  ImFontAtlas atlas;
  // The atlas points into these until it is destroyed.
  std::string latinBytes;
  std::string cjkBytes;
  std::vector<uint16_t> cjkRanges;
  ImFont* regular = nullptr;
  ImFont* large = nullptr;
  std::vector<std::string> warnings;
};

void UiFontsDeleter::operator()(UiFonts* fonts) const { delete fonts; }

namespace {

ImFont* AddFonts(UiFonts& fonts, float units, bool headless) {
  const float px = units * kFontOversample;
  ImFont* font = nullptr;
  if (!fonts.latinBytes.empty()) {
    static const ImWchar kLatinRanges[] = {0x0020, 0x024F, 0x2000, 0x206F, 0x2190, 0x21FF, 0};
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    // Without a window the glyphs are never drawn, only measured, and their advances do not
    // depend on oversampling: rasterising them once instead of three times across saves
    // most of the atlas's build time at start.
    if (headless) cfg.OversampleH = 1;
    font =
        fonts.atlas.AddFontFromMemoryTTF(fonts.latinBytes.data(), int(fonts.latinBytes.size()), px, &cfg, kLatinRanges);
  }
  if (font == nullptr) {
    ImFontConfig cfg;
    cfg.SizePixels = px;
    font = fonts.atlas.AddFontDefault(&cfg);
  }
  if (!fonts.cjkBytes.empty() && !fonts.cjkRanges.empty()) {
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    cfg.MergeMode = true;
    cfg.FontNo = 0;
    fonts.atlas.AddFontFromMemoryTTF(fonts.cjkBytes.data(), int(fonts.cjkBytes.size()), px, &cfg,
                                     reinterpret_cast<const ImWchar*>(fonts.cjkRanges.data()));
  }
  return font;
}

}  // namespace

UiFontsPtr UiLayer::BuildFonts(const UiConfig& config, bool headless) {
  UiFontsPtr fonts(new UiFonts);
  fonts->latinBytes =
      !config.latinFontBytes.empty() ? config.latinFontBytes : ReadFontOrNote(config.latinFont, fonts->warnings);
  fonts->cjkRanges = CjkRangesOf(config.cjkTexts);
  if (!fonts->cjkRanges.empty()) {
    fonts->cjkBytes =
        !config.cjkFontBytes.empty() ? config.cjkFontBytes : ReadFontOrNote(config.cjkFont, fonts->warnings);
  }
  fonts->regular = AddFonts(*fonts, config.regularTextSize, headless);
  fonts->large = AddFonts(*fonts, config.largeTextSize, headless);
  if (!fonts->atlas.Build()) throw std::runtime_error("UI font atlas could not be built");
  return fonts;
}

UiLayer::UiLayer(SDL_Window* window, UiConfig config, UiFontsPtr fonts)
    : window_(window), config_(std::move(config)), canvas_(config_.referenceSize) {
  // ImGui keeps one global context; a second layer would silently share it.
  if (ImGui::GetCurrentContext() != nullptr) throw std::logic_error("only one UiLayer may exist at a time");
  fonts_ = fonts ? std::move(fonts) : BuildFonts(config_, window == nullptr);
  for (const std::string& warning : fonts_->warnings) Log::Warning(warning);
  IMGUI_CHECKVERSION();
  ImGui::CreateContext(&fonts_->atlas);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window layout comes from code, never from a file in the working folder
  io.LogFilename = nullptr;
  io.FontDefault = regular_ = fonts_->regular;
  large_ = fonts_->large;
}

std::unique_ptr<UiLayer> UiLayer::CreateHeadless(glm::vec2 displaySize, UiConfig config) {
  std::unique_ptr<UiLayer> layer(new UiLayer(nullptr, std::move(config), nullptr));
  layer->SetDisplaySize(displaySize);
  return layer;
}

std::unique_ptr<UiLayer> UiLayer::CreateForWindow(SDL_Window* window, void* glContext, UiConfig config,
                                                  UiFontsPtr fonts) {
  if (window == nullptr) throw std::invalid_argument("UiLayer needs a window");
  std::unique_ptr<UiLayer> layer(new UiLayer(window, std::move(config), std::move(fonts)));
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) throw std::runtime_error("ImGui SDL backend failed to start");
  const GlBackend& gl = GlBackendFor(layer->config_.glslVersion);
  if (!gl.init(layer->config_.glslVersion.c_str())) {
    ImGui_ImplSDL2_Shutdown();
    throw std::runtime_error("ImGui OpenGL backend failed to start");
  }
  layer->gl_ = &gl;
  Log::Debugf("UI renderer: the {} build of the OpenGL3 backend", gl.name);
  layer->backendsStarted_ = true;
  return layer;
}

UiLayer::~UiLayer() {
  EndFrame();
  if (backendsStarted_) {
    gl_->shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext();
}

ImFont* UiLayer::font(FontSize size) const { return size == FontSize::Large ? large_ : regular_; }

float UiLayer::fontUnits(FontSize size) const {
  return size == FontSize::Large ? config_.largeTextSize : config_.regularTextSize;
}

ImFont* UiLayer::FontFor(float units) const { return units > config_.regularTextSize * 1.25f ? large_ : regular_; }

ImDrawList* UiLayer::controlsDrawList() const { return ImGui::GetBackgroundDrawList(); }

bool UiLayer::ProcessEvent(const SDL_Event& event) {
  if (!backendsStarted_) return false;
  // Pointers reach ImGui through BeginFrame (see FeedImGuiMouse), so mouse buttons
  // and motion are not passed here; keys, text and the wheel are.
  switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return false;
    default: break;
  }
  ImGuiIO& io = ImGui::GetIO();
  // ImGui reads keys as held or not once a frame, so a key pressed and released between two
  // frames (a quick tap on a slow frame) would never be seen: its release waits a frame.
  if (event.type == SDL_KEYDOWN) {
    pressedSinceFrame_.push_back(event.key.keysym.scancode);
  } else if (event.type == SDL_KEYUP && std::find(pressedSinceFrame_.begin(), pressedSinceFrame_.end(),
                                                  event.key.keysym.scancode) != pressedSinceFrame_.end()) {
    deferredReleases_.push_back(event.key.keysym.scancode);
    return io.WantTextInput;
  }
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    // The backend reads the modifiers as they are now, but events may reach us a frame or
    // two late (see EventsForOneFrame): a quick chord would lose its Control by then. The
    // event carries the modifiers as they were when it happened.
    const Uint16 mod = event.key.keysym.mod;
    io.KeyShift = (mod & KMOD_SHIFT) != 0;
    io.KeyCtrl = (mod & KMOD_CTRL) != 0;
    io.KeyAlt = (mod & KMOD_ALT) != 0;
    io.KeySuper = (mod & KMOD_GUI) != 0;
  }
  bool keyboardEvent = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
  return keyboardEvent && io.WantTextInput;
}

void UiLayer::SetDisplaySize(glm::vec2 pixels) {
  ImGui::GetIO().DisplaySize = ImVec2(pixels.x, pixels.y);
  canvas_.SetWindowSize(pixels);
}

void UiLayer::FeedImGuiMouse() {
  const Pointer* chosen = nullptr;
  for (const Pointer& p : pointers_) {
    bool active = p.down || p.pressedThisFrame || p.releasedThisFrame;
    if (p.id == Input::kMousePointerId && (active || chosen == nullptr)) {
      chosen = &p;
      if (active) break;
    } else if (active && (chosen == nullptr || chosen->id == Input::kMousePointerId)) {
      chosen = &p;
    }
  }
  ImGuiIO& io = ImGui::GetIO();
  if (chosen == nullptr) {
    // A tap pressed and lifted within one frame left ImGui's button down; it must see
    // the release where the finger was, or the tap would not click.
    io.MousePos = mouseDown_ ? ImVec2(mousePos_.x, mousePos_.y) : ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = mouseDown_ = false;
    return;
  }
  mousePos_ = chosen->position;
  io.MousePos = ImVec2(mousePos_.x, mousePos_.y);
  // A press and release within one frame still shows ImGui one frame of the button down.
  mouseDown_ = chosen->down || (chosen->pressedThisFrame && !mouseDown_);
  io.MouseDown[0] = mouseDown_;
}

void UiLayer::ApplyStyle() {
  if (styledScale_ == canvas_.scale()) return;
  styledScale_ = canvas_.scale();
  ImGuiStyle& style = ImGui::GetStyle();
  style = DefaultStyle();
  style.ScaleAllSizes(canvas_.scale());
  ImGui::GetIO().FontGlobalScale = canvas_.scale() / kFontOversample;
}

void UiLayer::ClaimPressesOverPanels() {
  // Panels and menus lie above our controls, for pointers as well as for the eye: a
  // press on a panel (seen where the panel was last frame) reaches no control below.
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  for (const Pointer& p : pointers_) {
    if (!p.pressedThisFrame) continue;
    for (const ImGuiWindow* w : g.Windows) {
      if (!w->WasActive || w->IsFallbackWindow || w->Hidden || std::string_view(w->Name) == kLayerWindowName) continue;
      if (w->Rect().Contains(ImVec2(p.position.x, p.position.y))) {
        claims_.Claim(p.id);
        break;
      }
    }
  }
}

void UiLayer::BeginFrame(float deltaTime, std::span<const Pointer> pointers) {
  if (inFrame_) EndFrame();  // an update threw last frame; close it so the next one can start
  pointers_.assign(pointers.begin(), pointers.end());
  claims_.Clear();
  ImGuiIO& io = ImGui::GetIO();
  if (backendsStarted_) {
    gl_->newFrame();
    ImGui_ImplSDL2_NewFrame();
    canvas_.SetWindowSize({io.DisplaySize.x, io.DisplaySize.y});
  }
  io.DeltaTime = std::max(deltaTime, 1e-4f);  // ImGui refuses a zero frame time
  pressedSinceFrame_.clear();
  FeedImGuiMouse();
  ApplyStyle();
  ImGui::NewFrame();
  inFrame_ = true;
  ClaimPressesOverPanels();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(io.DisplaySize);
  // No padding: full-screen backdrops drawn in this window reach the window's edges.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::Begin(kLayerWindowName, nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove);
  ImGui::PopStyleVar();
}

void UiLayer::EndFrame() {
  if (!inFrame_) return;
  ImGuiWindow* current = ImGui::GetCurrentWindowRead();
  if (current != nullptr && std::string_view(current->Name) == kLayerWindowName) ImGui::End();
  // Panels left open by an update that threw are closed here instead of tripping
  // ImGui's stack checks.
  ImGui::ErrorCheckEndFrameRecover(LogRecovery);
  ImGui::Render();
  inFrame_ = false;
  // This frame saw those keys held; the next one sees them released.
  for (int scancode : deferredReleases_) ImGui::GetIO().KeysDown[scancode] = false;
  deferredReleases_.clear();
  if (backendsStarted_) {
    bool wantText = ImGui::GetIO().WantTextInput;
    if (wantText != textInputOn_) {
      // Touch devices open their on-screen keyboard only while text input is on.
      wantText ? SDL_StartTextInput() : SDL_StopTextInput();
      textInputOn_ = wantText;
    }
  }
}

void UiLayer::Render() {
  if (!backendsStarted_) return;
  ImDrawData* data = ImGui::GetDrawData();
  if (data != nullptr && data->Valid) gl_->renderDrawData(data);
}

}  // namespace oak::ui
