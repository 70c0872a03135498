// Renders the interface gallery offscreen and saves it as PNG: gallery_shot OUT.png [width height]
#include <GLES3/gl3.h>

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
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string out = argc > 1 ? argv[1] : "gallery.png";
  int w = argc > 3 ? std::atoi(argv[2]) : 1920, h = argc > 3 ? std::atoi(argv[3]) : 1080;
  ui::testing::GlTestContext gl(w, h);
  if (!gl.Ok()) {
    std::fprintf(stderr, "no GL context: %s\n", gl.Error().c_str());
    return 1;
  }
  auto engine = std::make_unique<Engine>();
  ui::UiSystem ui(*engine);
  ui.SetWindowSize(w, h);
  engine->AddSystem(&ui);
  engine->RegisterScene("UiGallery", {nullptr, [](Engine& e, Scene& s, const std::shared_ptr<void>&) {
                                        BuildUiGallery(e, s);
                                      }});
  engine->LoadSceneNow("UiGallery");
  for (int i = 0; i < 30; ++i) {
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine->Frame(1.0f / 60);
  }
  std::vector<uint8_t> px;
  std::string err;
  if (!ui::ReadFramebuffer(w, h, px) || !ui::WritePng(out, w, h, px, err)) {
    std::fprintf(stderr, "screenshot failed: %s\n", err.c_str());
    return 1;
  }
  std::printf("%s: %zu draw calls, %zu vertices\n", out.c_str(), ui.LastDrawCalls(),
              ui.LastDrawList().vertices.size());
  engine.reset();
  return 0;
}
