// What the frame cap saves in the menu: windowed menu frames (offscreen, or on the X server in DISPLAY)
// with the cap at 30, at 60 and off. The figures are the difference between a start that draws
// kWarmFrames + N frames and one that draws kWarmFrames, so the start-up (content, the menu's build)
// is not counted: frames per second achieved, wall seconds, and the process's CPU seconds (every
// thread, Mesa's software GL included) per wall second and per frame. N is RIDGELINE_BENCH_MENU_FRAMES
// (300), the window 1280x720 unless RIDGELINE_BENCH_MENU_SIZE says otherwise. Without a display the
// offscreen driver draws; SDL_VIDEODRIVER=x11 uses the X server.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/game_app.h"
#include "app/prefs_command.h"
#include "core/stored_keys.h"
#include "platform/render/window.h"
#include "platform/store/key_value_store.h"

namespace ridgeline {
namespace {

constexpr long kWarmFrames = 30;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

struct Cost {
  double wall = 0, cpu = 0;
};

// One start of the game on the menu for `frames` frames; false (with `error`) when it did not run.
bool MenuStart(const std::filesystem::path& data, int cap, long frames, Cost& cost, std::string& error) {
  app::Options o;
  // A smaller window (RIDGELINE_BENCH_MENU_SIZE=640x360) shows the cap where the full size cannot reach it.
  if (const char* size = std::getenv("RIDGELINE_BENCH_MENU_SIZE")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 160 && h >= 90 && w <= 3840 && h <= 2160) {
      o.width = w;
      o.height = h;
    }
  }
  o.dataDir = data.string();
  o.scene = "Menu";
  o.frames = frames;
  o.unpaced = cap == 0;
  std::ostringstream out, err;
  const double cpu0 = CpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  const int code = app::RunGame(o, out, err);
  cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  cost.cpu = CpuSeconds() - cpu0;
  if (code != 0) error = "the game exited " + std::to_string(code) + ": " + err.str();
  return code == 0;
}

void BM_MenuFramesUnderTheCap(benchmark::State& state) {
  const int cap = static_cast<int>(state.range(0));
  std::string error;
  {
    // The menu needs a window; without a display of any kind there is nothing to pace.
    WindowSettings ws;
    ws.width = 1280;
    ws.height = 720;
    ws.hidden = true;
    if (!Window::Create(ws, &error)) {
      state.SkipWithError(("no window can be opened (" + error + "): nothing to measure").c_str());
      return;
    }
  }
  long frames = 300;
  if (const char* n = std::getenv("RIDGELINE_BENCH_MENU_FRAMES")) frames = std::max(30L, std::atol(n));
  const auto data = std::filesystem::temp_directory_path() /
                    ("ridgeline-bench-menu-" + std::to_string(::getpid()) + "-" + std::to_string(cap));
  std::filesystem::remove_all(data);
  {
    auto store = KeyValueStore::Open(app::StoreFile(data));
    store->SetInt(keys::ACCEPTED_TOS, 1);
    // Not a first start: the automatic graphics set-up would change the quality mid-measure.
    store->SetInt(keys::FIRST_PLAY, 0);
    store->SetInt(keys::FRAME_RATE_CAP, cap == 0 ? 60 : cap);
  }
  Cost shortRun, longRun;
  for (auto _ : state) {
    if (!MenuStart(data, cap, kWarmFrames, shortRun, error) ||
        !MenuStart(data, cap, kWarmFrames + frames, longRun, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::filesystem::remove_all(data);
  if (!error.empty()) return;
  const double wall = longRun.wall - shortRun.wall, cpu = longRun.cpu - shortRun.cpu;
  double load[1] = {0};
  getloadavg(load, 1);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["fps"] = wall > 0 ? frames / wall : 0;
  state.counters["wall_s"] = wall;
  state.counters["cpu_s"] = cpu;
  state.counters["cpu_per_wall_s"] = wall > 0 ? cpu / wall : 0;
  // What a frame costs whatever the pace: when the cap is never reached it saves nothing.
  state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / static_cast<double>(frames);
  state.counters["loadavg_1m"] = load[0];
  state.SetLabel((cap == 0 ? "cap off" : "cap " + std::to_string(cap)) +
                 (std::getenv("RIDGELINE_BENCH_MENU_SIZE")
                      ? std::string(" at ") + std::getenv("RIDGELINE_BENCH_MENU_SIZE")
                      : ""));
}
BENCHMARK(BM_MenuFramesUnderTheCap)->Arg(30)->Arg(60)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ridgeline
