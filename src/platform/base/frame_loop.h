#pragma once
// How frames are driven: a plain loop on the desktop; in a browser the page's animation frame, so the
// page's only thread is never held.

#include <functional>
#include <future>

namespace ridgeline {

// Calls `frame` until it returns false. In a browser each call waits for the next animation frame, and
// once the game has ended this never returns: the page keeps its last picture, nothing is torn down.
void RunFrameLoop(const std::function<bool()>& frame);

// True in a browser page: no display variables, no threads, storage that must be synced.
bool RunsInBrowser();

// The page's loading screen, which stays up after the download while the game starts: how far the
// start has come (0..1), and that the game now shows what the player must see. Nothing outside a page.
void ReportPageLoading(float share);
void EndPageLoading();

// The launch policy for work that may run beside the frame: its own thread where there are threads;
// in a page, which has none, when its result is asked for.
inline constexpr std::launch kBackgroundLaunch =
#ifdef __EMSCRIPTEN__
    std::launch::deferred;
#else
    std::launch::async;
#endif

}  // namespace ridgeline
