// Renders the interface gallery offscreen and saves it as PNG:
//   gallery_shot OUT.png [width height [cropX cropY cropW cropH]]
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/ui_gallery.h"
#include "gl_test_context.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_screenshot.h"
#include "platform/ui/ui_system.h"

int main(int argc, char** argv) {
  using namespace ridgeline;
  // The last argument 0 keeps a driver the caller has already set.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string out = argc > 1 ? argv[1] : "gallery.png";
  // The size counts only when both numbers are given. With a width alone the shot stays at 1920 x
  // 1080.
  int w = argc > 3 ? std::atoi(argv[2]) : 1920, h = argc > 3 ? std::atoi(argv[3]) : 1080;
  ui::testing::GlTestContext gl(w, h);
  if (!gl.Ok()) {
    std::fprintf(stderr, "no GL context: %s\n", gl.Error().c_str());
    return 1;
  }
  // Kept on the heap so that it can be ended by hand before the ui object it points to.
  auto engine = std::make_unique<Engine>();
  ui::UiSystem ui(*engine);
  ui.SetWindowSize(w, h);
  engine->AddSystem(&ui);
  engine->RegisterScene("UiGallery", {nullptr, [](Engine& e, Scene& s, const std::shared_ptr<void>&) {
                                        BuildUiGallery(e, s);
                                      }});
  engine->LoadSceneNow("UiGallery");
  double total = 0;
  for (int i = 0; i < 30; ++i) {
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    auto t0 = std::chrono::steady_clock::now();
    engine->Frame(1.0f / 60);
    // Waits until the drawing is done, so the time covers the GL work and not just the sending of
    // commands.
    glFinish();
    // The first 10 of the 30 frames are left out as warm-up, which leaves the 20 that the sum is
    // divided by.
    if (i >= 10)
      total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  std::printf("frame with the interface drawn: %.2f ms\n", total / 20);
  std::vector<uint8_t> px;
  std::string err;
  if (!ui::ReadFramebuffer(w, h, px)) {
    std::fprintf(stderr, "reading the frame failed\n");
    return 1;
  }
  int outW = w, outH = h;
  if (argc > 7) {
    // A close-up of one part, for looking at details.
    int cx = std::atoi(argv[4]), cy = std::atoi(argv[5]);
    outW = std::min(std::atoi(argv[6]), w - cx);
    outH = std::min(std::atoi(argv[7]), h - cy);
    std::vector<uint8_t> crop(static_cast<size_t>(outW) * outH * 4);
    // Rows are copied one by one because the picture's rows are w pixels long and the crop's are
    // outW, at 4 bytes a pixel.
    for (int y = 0; y < outH; ++y)
      std::copy_n(&px[(static_cast<size_t>(cy + y) * w + cx) * 4], static_cast<size_t>(outW) * 4,
                  &crop[static_cast<size_t>(y) * outW * 4]);
    px.swap(crop);
  }
  if (!ui::WritePng(out, outW, outH, px, err)) {
    std::fprintf(stderr, "screenshot failed: %s\n", err.c_str());
    return 1;
  }
  std::printf("%s: %zu draw calls, %zu vertices\n", out.c_str(), ui.LastDrawCalls(),
              ui.LastDrawList().vertices.size());
  // Ends the engine while the ui object and the GL context still exist.
  engine.reset();
  return 0;
}
