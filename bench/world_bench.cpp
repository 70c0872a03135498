// World generation, world load (request to first frame) and the frame cost at the start of the road
// and 4 km along it, one case per world.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "content/worlds/generated_world.h"
#include "content/worlds/world_index.h"
#include "content/worlds/world_presentation.h"
#include "content/worlds/world_scene.h"
#include "platform/base/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"

namespace ridgeline {
namespace {

const char* kWorlds[] = {"Forest", "Desert", "Mountains", "Moon"};
std::filesystem::path ContentDir() { return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content"; }

void BM_WorldGenerate(benchmark::State& state) {
  std::string error;
  auto file = content::WorldFile(ContentDir(), kWorlds[state.range(0)], &error);
  auto def = file ? content::LoadWorldDefinition(*file, &error) : std::nullopt;
  if (!def) return state.SkipWithError(error.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(content::GenerateWorld(*def).Fingerprint());
  state.SetLabel(kWorlds[state.range(0)]);
}
BENCHMARK(BM_WorldGenerate)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One window for all cases, as the game has one; engines and systems are made fresh per load.
Window* SharedWindow() {
  static std::unique_ptr<Window> window = [] {
    WindowSettings s;
    s.hidden = true;
    s.vsync = false;
    return Window::Create(s);
  }();
  return window.get();
}

struct WorldRig {
  WorldRig() : physics(*engine), render(*engine, SharedWindow()) {
    engine->AddSystem(&physics);
    engine->AddSystem(&render);
  }
  void Load(const std::string& name) {
    engine->RegisterScene(name, content::WorldSceneRecipe(ContentDir(), name));
    auto load = engine->LoadSceneAsync(name);
    while (!load->IsDone()) engine->Frame(1.0f / 60.0f);
    engine->Frame(1.0f / 60.0f);  // the first frame of the world
  }
  // The systems come after the engine, so they go first: each takes itself out of the engine.
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  PhysicsSystem physics;
  RenderSystem render;
};

// From the load request to the end of the world's first drawn frame.
void BM_WorldLoad(benchmark::State& state) {
  const std::string name = kWorlds[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<WorldRig>();
    rig->engine->Frame(1.0f / 60.0f);  // shaders built, as they are by the menu before any world
    state.ResumeTiming();
    rig->Load(name);
    state.PauseTiming();
    rig.reset();
    state.ResumeTiming();
  }
  state.SetLabel(name + (SharedWindow() ? " (GL)" : " (headless)"));
}
BENCHMARK(BM_WorldLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

// A frame (physics step, streaming, drawing) with the camera on the road at 0 or 4 km.
void BM_WorldFrame(benchmark::State& state) {
  const std::string name = kWorlds[state.range(0)];
  const float at = static_cast<float>(state.range(1));
  WorldRig rig;
  rig.Load(name);
  auto* info = rig.engine->FindComponent<content::WorldInfo>();
  auto* streamer = rig.engine->FindComponent<content::TerrainStreamer>();
  SceneObject& cam = rig.render.MainCamera()->Object();
  // Drive the camera up to the point so the streaming is in its steady state there.
  for (float d = 0; d <= at; d += 20.0f) {
    content::RoadSample s = info->world->RoadAt(d);
    Vec3 f = glm::normalize(Vec3(s.forward.x, 0.0f, s.forward.z));
    cam.SetPositionAndRotation(s.center - f * 9.0f + Vec3(0, 3.2f, 0), glm::quatLookAtLH(f, Vec3(0, 1, 0)));
    rig.engine->Frame(1.0f / 60.0f);
  }
  for (auto _ : state) rig.engine->Frame(1.0f / 50.0f);
  state.counters["meshesHeld"] = static_cast<double>(streamer->MeshesHeld());
  state.counters["terrainTris"] = static_cast<double>(streamer->TrianglesDrawn());
  state.counters["drawnTris"] = static_cast<double>(rig.render.LastFrameStats().triangles);
  state.SetLabel(name + " at " + std::to_string(state.range(1) / 1000) + " km");
}
BENCHMARK(BM_WorldFrame)->ArgsProduct({{0, 1, 2, 3}, {0, 2000, 4000}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
