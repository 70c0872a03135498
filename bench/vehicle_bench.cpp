// One game step (engine frame of 0.02 s) with each of the game's vehicles, spawned from its template
// with all its run parts, driving full throttle over rolling hills.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "content/vehicles/vehicle_templates.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "support/proving_grounds.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {
namespace {

const GameVehicles& Vehicles() {
  static GameVehicles v = [] {
    std::string error;
    auto loaded = LoadGameVehicles(RIDGELINE_VEHICLES_DIR, &error);
    if (!loaded) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return *loaded;
  }();
  return v;
}

void BM_GameVehicleStep(benchmark::State& state) {
  const auto index = static_cast<size_t>(state.range(0));
  Engine engine;
  PhysicsSystem physics(engine);
  engine.AddSystem(&physics);
  BuildHills(engine, 3000.0f, 1.0f, 30.0f);
  SceneObject* o =
      engine.Instantiate(Vehicles().vehicles[index], "Vehicle", Vec3(0, 1.5f, 0), IdentityQuat());
  auto* car = o->GetComponent<RovanPlayer>();
  engine.Frame(0);
  for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
  car->motorDelta = 1;
  int n = 0;
  for (auto _ : state) {
    engine.Frame(0.02f);
    if (++n == 2000) {  // back to the start of the track before it runs out
      state.PauseTiming();
      car->setPosition(Vec3(0, 1.5f, 0));
      n = 0;
      state.ResumeTiming();
    }
  }
  state.SetLabel(Vehicles().files[index]);
  engine.UnloadAll();
  engine.RemoveSystem(&physics);
}
BENCHMARK(BM_GameVehicleStep)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ridgeline
