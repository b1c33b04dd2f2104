#pragma once
// The browser drives the frame loop: it calls for a frame when it is about to paint, and a
// program must return to it between frames. Browser build only.

#include <functional>

namespace oak {

// Runs `frame` until it returns false, then tells the page that the game ended. Each browser
// frame runs frames until one says through `shown` that it was drawn (or that one frame a
// callback is wanted), or about 50 ms have gone by, so the page stays responsive. Never
// returns: the caller's locals stay alive for as long as the page does.
[[noreturn]] void RunBrowserLoop(std::function<bool()> frame, std::function<bool()> shown);

// Tells the page that the program stopped before its loop began (a refused option, a
// device that failed to open): a page has no terminal, so the page shows the last words
// the program wrote.
void ReportStopToPage(int code);

}  // namespace oak
