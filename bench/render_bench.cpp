// The renderer on a world-sized scene at 1280×720, offscreen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "content/showcase/sample_world.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace ridgeline {
namespace {

// Frames per second of the whole frame (GL included, presented every frame), the renderer's CPU time per
// frame (culling, sorting, building, and submitting as CPU time of this thread, waits for the GPU
// excluded), draw calls and triangles drawn. With Mesa's software GL the submit phase also runs the
// GPU's vertex work on this thread; the placeholder run below times the same draws without it.
void RunWorldScene(benchmark::State& state, int quality, bool placeholder, bool detailLevels = true) {
  WindowSettings ws;
  ws.width = 1280;
  ws.height = 720;
  ws.hidden = true;
  ws.vsync = false;
  std::string error;
  auto window = Window::Create(ws, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto renderer = Renderer::CreateGl();
  if (!renderer) {
    state.SkipWithError("renderer failed to start");
    return;
  }
  renderer->SetQuality(quality);
  RenderWorld world;
  sample_world::Options options;
  options.placeholderGeometry = placeholder;
  options.detailLevels = detailLevels;
  sample_world::Built built = sample_world::Build(world, options);
  world.post.enabled = true;
  world.post.profile = PostProfile::Medium();
  built.camera.postProcessingLayer = true;

  // Warm up: uploads happen on first draw.
  for (int i = 0; i < 3; ++i) {
    world.Simulate(1.0f / 60.0f, i / 60.0);
    renderer->Render(world, built.camera, window->Width(), window->Height());
    window->Present();
  }
  if (const char* shot = placeholder ? nullptr : getenv("RIDGELINE_BENCH_SHOT")) {
    for (int i = 0; i < 120; ++i) world.Simulate(1.0f / 60.0f, 0.05 + i / 60.0);
    renderer->Render(world, built.camera, window->Width(), window->Height());
    window->SaveScreenshot(std::string(shot) + "_q" + std::to_string(quality) + ".png");
  }

  double cpuMs = 0, cullMs = 0, submitMs = 0, submitThreadMs = 0, simMs = 0;
  long frames = 0, drawCalls = 0, triangles = 0;
  auto start = std::chrono::steady_clock::now();
  double t = 0.1;
  for (auto _ : state) {
    t += 1.0 / 60.0;
    // The camera drives up the road, so culling and sorting see a changing view.
    float z = -8.0f + static_cast<float>(frames % 600) * 0.25f;
    built.camera.position = Vec3(sample_world::RoadX(z), sample_world::RoadY(z) + 3.2f, z);
    auto s0 = std::chrono::steady_clock::now();
    world.Simulate(1.0f / 60.0f, t);
    simMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
    renderer->Render(world, built.camera, window->Width(), window->Height());
    window->Present();
    const FrameStats& st = renderer->Stats();
    cpuMs += st.cullMs + st.sortMs + st.buildMs + st.submitThreadMs;
    cullMs += st.cullMs + st.sortMs + st.buildMs;
    submitMs += st.submitMs;
    submitThreadMs += st.submitThreadMs;
    drawCalls += st.drawCalls;
    triangles += st.triangles;
    ++frames;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["fps"] = frames / seconds;
  state.counters["renderer_cpu_ms"] = cpuMs / frames;
  state.counters["cull_sort_build_ms"] = cullMs / frames;
  state.counters["submit_wall_ms"] = submitMs / frames;
  state.counters["submit_thread_cpu_ms"] = submitThreadMs / frames;
  state.counters["particles_trails_sim_ms"] = simMs / frames;
  state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
  state.counters["triangles_drawn"] = static_cast<double>(triangles) / frames;
  state.counters["scene_triangles"] = static_cast<double>(built.triangles);
}
void BM_RenderWorldScene(benchmark::State& state) {
  RunWorldScene(state, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_RenderWorldScene)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(120);

// Every tree and rock in view at full detail: what drawing the whole 400k-triangle world costs.
void BM_RenderWorldSceneFullDetail(benchmark::State& state) {
  RunWorldScene(state, static_cast<int>(state.range(0)), false, false);
}
BENCHMARK(BM_RenderWorldSceneFullDetail)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(60);

// The same scene, culling, batches and draw calls with one-triangle stand-ins for every mesh: the
// renderer's own submission cost without the software GPU's geometry work.
void BM_RenderWorldScenePlaceholderGeometry(benchmark::State& state) {
  RunWorldScene(state, static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_RenderWorldScenePlaceholderGeometry)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

// The same CPU work without GL (the headless renderer): what the renderer costs on its own.
void BM_RenderWorldSceneCpuOnly(benchmark::State& state) {
  auto renderer = Renderer::CreateNull();
  renderer->SetQuality(2);
  RenderWorld world;
  sample_world::Built built = sample_world::Build(world);
  long frames = 0;
  double cpuMs = 0;
  for (auto _ : state) {
    float z = -8.0f + static_cast<float>(frames % 600) * 0.25f;
    built.camera.position = Vec3(sample_world::RoadX(z), sample_world::RoadY(z) + 3.2f, z);
    renderer->Render(world, built.camera, 1280, 720);
    cpuMs += renderer->Stats().CpuMs();
    ++frames;
  }
  state.counters["cull_sort_build_ms"] = cpuMs / frames;
  state.counters["draw_calls"] = renderer->Stats().drawCalls;
}
BENCHMARK(BM_RenderWorldSceneCpuOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
