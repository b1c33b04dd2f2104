/*
 * Opens an SDL window with a GL context and carries it through each frame. The constructor starts
 * SDL video, sets the context attributes, then makes the window and the context; when a step fails
 * it undoes the earlier ones itself, since no destructor runs for an object whose constructor
 * throws. PollEvents moves SDL's queue into pending_, asks EventsForOneFrame how many of the
 * oldest to feed, and passes those to the hook and then to Translate. The members vsync_,
 * relativeMouse_ and cursorShown_ hold the last requested state, so an unchanged request makes no
 * SDL call.
 */
#include "platform/gfx/window.h"

#include <stdexcept>

#include <epoxy/gl.h>

#include "platform/core/log.h"

namespace oak::gfx {

namespace {
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

// SDL reads these attributes while creating the window and the context, so they must be set before
// either exists.
void SetContextAttributes(GlFlavor flavor) {
  const bool es = flavor == GlFlavor::Es30;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}
}  // namespace

Window::Window(const WindowConfig& config) : flavor_(config.flavor) {
  // Touches stay pointers of their own and the mouse stays the mouse pointer.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Fail("Cannot start SDL video");
  SetContextAttributes(config.flavor);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                             config.height, flags);
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    Fail("Cannot open the window");
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    Fail(config.flavor == GlFlavor::Es30 ? "Cannot make an OpenGL ES 3.0 context"
                                         : "Cannot make an OpenGL 3.3 core context");
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The swap interval belongs to the current context, hence the call above comes first. vsync_
  // starts at -1, so this first call reaches SDL for either setting.
  SetVsync(config.vsync);
}

void Window::SetVsync(bool on) {
  if (vsync_ == int(on)) return;
  vsync_ = int(on);
  // Adaptive vsync first, plain vsync else; a driver without either just runs free.
  if (on && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!on) SDL_GL_SetSwapInterval(0);
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen()) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warningf("Could not {} fullscreen: {}", on ? "switch to" : "leave", SDL_GetError());
  }
}

// The desktop flag includes the plain SDL_WINDOW_FULLSCREEN bit, so either kind of fullscreen
// counts.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

Window::~Window() {
  if (relativeMouse_) SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

std::string Window::Describe() const {
  const auto text = [](GLenum name) {
    // glGetString gives null on an error, and a std::string must not be built from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "?");
  };
  return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

void Window::ApplyCursor(const Input& input) {
  const bool relative = input.cursorMode() == CursorMode::Locked;
  if (relative != relativeMouse_) {
    SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
    relativeMouse_ = relative;
  }
  if (input.cursorVisible() != cursorShown_) {
    SDL_ShowCursor(input.cursorVisible() ? SDL_ENABLE : SDL_DISABLE);
    cursorShown_ = input.cursorVisible();
  }
}

bool Window::PollEvents(Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) pending_.emplace_back(event, TransitionOf(event));
  transitions_.clear();
  for (const auto& entry : pending_) transitions_.push_back(entry.second);
  // The loop indexes pending_ without a check, so count must not exceed its size. With five events
  // pending and a count of 3, three are fed and erased, and the other two lead the next call.
  const size_t count = EventsForOneFrame(transitions_);
  for (size_t i = 0; i < count; ++i) {
    const SDL_Event& next = pending_[i].first;
    const bool consumed = eventHook_ && eventHook_(next);
    // A consumed event still goes through, because Translate also handles quitting and releases.
    Translate(next, input, !consumed);
  }
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(count));
  return !quit_;
}

}  // namespace oak::gfx
