#include "platform/base/frame_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
// Suspends the caller (asyncify) until the browser's next animation frame.
EM_ASYNC_JS(void, ridgeline_wait_animation_frame, (), {
  await new Promise(resolve => requestAnimationFrame(resolve));
});
// Suspends the caller for good: a page cannot close itself, so a game that ended leaves its last picture.
EM_ASYNC_JS(void, ridgeline_wait_forever, (), {
  console.log("ridgeline: the game has ended; reload the page to play again");
  await new Promise(() => {});
});
// clang-format on
#endif

namespace ridgeline {

void RunFrameLoop(const std::function<bool()>& frame) {
  while (frame()) {
#ifdef __EMSCRIPTEN__
    ridgeline_wait_animation_frame();
#endif
  }
#ifdef __EMSCRIPTEN__
  ridgeline_wait_forever();
#endif
}

void ReportPageLoading([[maybe_unused]] float share) {
#ifdef __EMSCRIPTEN__
  EM_ASM(
      {
        if (Module.loadingProgress) Module.loadingProgress($0);
      },
      share);
#endif
}

void EndPageLoading() {
#ifdef __EMSCRIPTEN__
  EM_ASM({
    if (Module.loadingDone) Module.loadingDone();
  });
#endif
}

bool RunsInBrowser() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return false;
#endif
}

}  // namespace ridgeline
