#pragma once
// The SDL2 window with its GL context (3.3 core, or ES 3.0 when asked), and the
// translation of SDL events into oak::Input. Platform code only: game code never
// includes SDL, so it reaches drawing through gfx::Renderer instead.

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/core/input.h"
#include "platform/core/input_frames.h"
#include "platform/gfx/shader_source.h"

namespace oak::gfx {

struct WindowConfig {
  std::string title = "Oakstone";
  int width = 1280;
  int height = 720;
  GlFlavor flavor = GlFlavor::Desktop33;
  bool vsync = true;
  bool fullscreen = false;  // the desktop's own resolution, no mode change
  bool hidden = false;      // for tests that only draw offscreen
};

class Window {
 public:
  // Throws std::runtime_error with SDL's reason when video, the window or the context
  // cannot be made (no display, no driver for the flavor).
  explicit Window(const WindowConfig& config);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Feeds the pending events the coming frame can show into `input` (and the event hook),
  // in order; a burst that one frame cannot show without losing a press waits for the
  // frames after (see EventsForOneFrame). Returns false once the window was closed or the
  // program was asked to quit.
  bool PollEvents(Input& input);
  // Takes back a close request, for a game that must ask the player something first.
  void CancelQuit() { quit_ = false; }
  // Relative mouse mode and cursor visibility follow what the game asked of `input`.
  void ApplyCursor(const Input& input);
  void Swap();
  // Whole screen at the desktop's resolution, or the window again. A failure is logged
  // and leaves the window as it was.
  void SetFullscreen(bool on);
  bool fullscreen() const;
  // Does nothing when already so: safe to call every frame.
  void SetVsync(bool on);

  // Sees every event before it is translated; returning true keeps it from the game's
  // input (key, button and finger releases still go through, so nothing stays held).
  void SetEventHook(std::function<bool(const SDL_Event&)> hook) { eventHook_ = std::move(hook); }
  // Called when the application goes to the background (phones) so work can be saved.
  void SetBackgroundHook(std::function<void()> hook) { backgroundHook_ = std::move(hook); }

  SDL_Window* sdlWindow() const { return window_; }
  SDL_GLContext glContext() const { return context_; }
  GlFlavor flavor() const { return flavor_; }
  void DrawableSize(int& width, int& height) const;
  // The GL_VERSION and GL_RENDERER strings, for the log.
  std::string Describe() const;

 private:
  void Translate(const SDL_Event& event, Input& input, bool toGame);
  InputTransition TransitionOf(const SDL_Event& event) const;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GlFlavor flavor_;
  std::function<bool(const SDL_Event&)> eventHook_;
  std::function<void()> backgroundHook_;
  bool quit_ = false;
  bool relativeMouse_ = false;
  bool cursorShown_ = true;
  bool mouseLeftDown_ = false;
  // Events taken from SDL and not yet fed, oldest first, each with its transition.
  std::deque<std::pair<SDL_Event, InputTransition>> pending_;
  std::vector<InputTransition> transitions_;  // reused every frame
  int vsync_ = -1;                            // as last set: 0 off, 1 on, -1 not yet
};

// Maps an SDL scancode to our key, Key::Unknown for keys the game does not use.
Key KeyFromScancode(SDL_Scancode code);

}  // namespace oak::gfx
