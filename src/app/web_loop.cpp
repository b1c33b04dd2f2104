#include "app/web_loop.h"

#include <emscripten.h>

#include "core/game_manager.h"

EM_JS(void, oak_page_game_stopped, (int code), {
  if (Module.oakGameStopped) Module.oakGameStopped(code);
});

namespace oak {
namespace {

void RunOneFrame(void* frame) {
  if ((*static_cast<std::function<bool()>*>(frame))()) return;
  emscripten_cancel_main_loop();
  EM_ASM(if (Module.oakGameEnded) Module.oakGameEnded(););
}

}  // namespace

void RunBrowserLoop(std::function<bool()> frame) {
  // Kept on the heap: the browser calls back long after this function has been left.
  auto* kept = new std::function<bool()>(std::move(frame));
  // 0 frames per second: the browser's own paint rhythm (requestAnimationFrame).
  emscripten_set_main_loop_arg(RunOneFrame, kept, 0, 1);
  __builtin_unreachable();
}

void ReportStopToPage(int code) { oak_page_game_stopped(code); }

}  // namespace oak

// Called by the page when it is hidden or left: a hidden tab may be discarded without
// another frame, so the changes are saved now, before the page copies the files to storage.
extern "C" EMSCRIPTEN_KEEPALIVE void oak_web_background() {
  if (oak::GameManager::instance) oak::GameManager::instance->OnApplicationPause(true);
}
