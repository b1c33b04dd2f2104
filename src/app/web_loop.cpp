#include "app/web_loop.h"

#include <emscripten.h>

#include "core/game_manager.h"

EM_JS(void, oak_page_game_stopped, (int code), {
  if (Module.oakGameStopped) Module.oakGameStopped(code);
});

namespace oak {
namespace {

// Frames that are not drawn (the start-up's) run on within one browser frame for at most
// this long: the page still answers input and paints, and the paint rhythm no longer sets
// how many of them run a second.
constexpr double kMaxCallbackMilliseconds = 50.0;

struct Loop {
  std::function<bool()> frame;
  std::function<bool()> shown;
};

void RunFrames(void* arg) {
  Loop& loop = *static_cast<Loop*>(arg);
  const double start = emscripten_get_now();
  for (;;) {
    if (!loop.frame()) break;
    if (loop.shown() || emscripten_get_now() - start >= kMaxCallbackMilliseconds) return;
  }
  emscripten_cancel_main_loop();
  EM_ASM(if (Module.oakGameEnded) Module.oakGameEnded(););
}

}  // namespace

void RunBrowserLoop(std::function<bool()> frame, std::function<bool()> shown) {
  // Kept on the heap: the browser calls back long after this function has been left.
  auto* kept = new Loop{std::move(frame), std::move(shown)};
  // 0 frames per second: the browser's own paint rhythm (requestAnimationFrame).
  emscripten_set_main_loop_arg(RunFrames, kept, 0, 1);
  __builtin_unreachable();
}

void ReportStopToPage(int code) { oak_page_game_stopped(code); }

}  // namespace oak

// Called by the page when it is hidden or left: a hidden tab may be discarded without
// another frame, so the changes are saved now, before the page copies the files to storage.
extern "C" EMSCRIPTEN_KEEPALIVE void oak_web_background() {
  if (oak::GameManager::instance) oak::GameManager::instance->OnApplicationPause(true);
}
