// Interface cost per frame: layout plus draw data for a full screen of controls.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/style/ui_style.h"
#include "content/ui_kit.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"

namespace ridgeline {
namespace {

// 300 controls of the game's kinds: buttons with icons and labels, check boxes, sliders, counters.
struct Screen300 {
  // The engine sits behind a pointer so that the destructor can end it early; ui only keeps a
  // reference, which makes the engine the first member to build.
  Screen300() : engine(std::make_unique<Engine>()), ui(*engine, ui::UiSystem::Options{false}) {
    engine->AddSystem(&ui);
    ui.SetWindowSize(1920, 1080);
    kit::UiKit k(*engine, GameStyle());
    SceneObject* canvas = k.Canvas("Bench");
    k.Background(canvas);
    int n = 0;
    for (int row = 0; row < 15; ++row)
      for (int col = 0; col < 20; ++col, ++n) {
        // The last column starts at 8 + 19 * 95 = 1813 and the last row at 8 + 14 * 71 = 1002, so
        // the grid ends at 1903 by 1068, inside the window size set above.
        kit::Place p{{0, 0}, {8 + col * 95.0f, 8 + row * 71.0f}, {90, 66}};
        std::string name = std::to_string(n);
        name.insert(0, 1, 'c');
        // Remainders 0 to 3 share the 300 controls out evenly, 75 of each kind.
        switch (n % 4) {
          case 0:
            k.Button(canvas, name, std::to_string(n * 25), kit::Tone::Primary, p, ui::Icon::Coin);
            break;
          case 1:
            // Only n = 1, 5, 9 and so on get here, so every other box starts checked: 1 is, 5 is
            // not.
            k.CheckBox(canvas, name, "On", n % 8 == 1, p);
            break;
          case 2:
            k.Slider(canvas, name, 0, 1, 0.5f, p);
            break;
          default:
            counters.push_back(k.Label(canvas, name, "0", 28, ui::Color(1, 1, 1), p));
            break;
        }
      }
  }
  // Left to member order, ui would die before the engine it was added to; the reset ends the
  // engine while ui still exists.
  ~Screen300() { engine.reset(); }
  std::unique_ptr<Engine> engine;
  ui::UiSystem ui;
  std::vector<ui::Text*> counters;
};

void BM_UiScreen300(benchmark::State& state) {
  Screen300 s;
  s.ui.BuildDrawData();  // warm the glyph atlas
  // Read after the warm-up draw, so new_glyphs counts only what the timed loop adds.
  unsigned long rasterBefore = s.ui.Fonts().RasterCount();
  long frame = 0;
  for (auto _ : state) {
    // Live counters change every frame, as the HUD's distance does.
    for (size_t i = 0; i < s.counters.size(); ++i) s.counters[i]->SetText(std::to_string((frame + i) % 1000));
    const ui::DrawList& list = s.ui.BuildDrawData();
    benchmark::DoNotOptimize(list.vertices.data());
    ++frame;
  }
  // The vertex and batch counts describe the last timed frame, not an average.
  const ui::DrawList& list = s.ui.LastDrawList();
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["batches"] = static_cast<double>(list.commands.size());
  state.counters["new_glyphs"] = static_cast<double>(s.ui.Fonts().RasterCount() - rasterBefore);
}
BENCHMARK(BM_UiScreen300)->Unit(benchmark::kMicrosecond);

// The same input is replayed each pass and no draw data is built, so the time is that of
// ProcessInput alone.
void BM_UiInputFrame300(benchmark::State& state) {
  Screen300 s;
  ui::UiInputFrame f;
  f.pointers.push_back({0, {960, 540}, ui::TouchPhase::Stationary});
  f.navigate = ui::NavDirection::Right;
  for (auto _ : state) s.ui.ProcessInput(f);
}
BENCHMARK(BM_UiInputFrame300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ridgeline
