// Keys typed faster than the frames come, through a real window's event queue into text
// fields: every press and chord arrives, in order, at the field the player meant, however
// many events one frame collected.
#include <memory>
#include <string>

#include <SDL.h>
#include <imgui.h>
#include <gtest/gtest.h>

#include "platform/core/input.h"
#include "platform/gfx/window.h"
#include "platform/ui/ui_layer.h"
#include "platform/ui/widgets.h"

namespace oak::ui {
namespace {

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<gfx::Window>(gfx::WindowConfig{.hidden = true});
    ui = UiLayer::CreateForWindow(window->sdlWindow(), window->glContext());
    window->SetEventHook([this](const SDL_Event& e) { return ui->ProcessEvent(e); });
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // whatever opening the window queued
  }
  void TearDown() override {
    ui.reset();
    window.reset();
  }

  // One frame of the app's loop with the first field focused in the first frame; the
  // second field lies 100 units below it.
  void Frame() {
    window->PollEvents(input);
    ui->BeginFrame(1.0f / 60.0f, input.pointers());
    if (first_) ImGui::SetKeyboardFocusHere();
    first_ = false;
    TextField(*ui, "##field", {Anchor::Centre, {0, 0}, {400, 50}}, &text);
    TextField(*ui, "##below", {Anchor::Centre, {0, -100}, {400, 50}}, &below);
    ui->EndFrame();
    input.BeginFrame();
  }

  static void Key(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void Tap(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    Key(code, true, mod);
    Key(code, false, mod);
  }
  // A key with its text, as the keyboard types a digit.
  static void Type(SDL_Scancode code, const char* character) {
    Key(code, true);
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, character, sizeof e.text.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Key(code, false);
  }
  // A left click at a point of the window, in its pixels.
  void Click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    for (const bool down : {true, false}) {
      e = {};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
  }
  // The window's pixel at the canvas point (dx, dy) from the centre, y upward.
  SDL_Point PixelAt(float dx, float dy) const {
    const glm::vec2 p = ui->canvas().ToScreen(Anchor::Centre, {dx, dy});
    return {int(p.x), int(p.y)};
  }

  std::unique_ptr<gfx::Window> window;
  std::unique_ptr<UiLayer> ui;
  Input input;
  std::string text = "World";
  std::string below;
  bool first_ = true;
};

TEST_F(WindowInputTest, QuickPressesWithinOneFrameAllReachTheField) {
  Frame();
  Frame();
  // All of these arrive before the next frame, as on a frame slowed to a crawl.
  Tap(SDL_SCANCODE_END);
  for (int i = 0; i < 3; ++i) Tap(SDL_SCANCODE_BACKSPACE);
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(text, "Wo");
}

TEST_F(WindowInputTest, AQuickChordKeepsItsModifier) {
  Frame();
  Frame();
  Key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
  Tap(SDL_SCANCODE_A, KMOD_LCTRL);
  Key(SDL_SCANCODE_LCTRL, false);
  Tap(SDL_SCANCODE_BACKSPACE);
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(text, "") << "Control+A selected everything, Backspace removed it";
}

TEST_F(WindowInputTest, TypingRightAfterAClickGoesToTheClickedField) {
  Frame();
  Frame();
  const SDL_Point field = PixelAt(0, -100);
  Click(field.x, field.y);
  Type(SDL_SCANCODE_4, "4");
  Type(SDL_SCANCODE_2, "2");
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(text, "World");
  EXPECT_EQ(below, "42");
}

}  // namespace
}  // namespace oak::ui
