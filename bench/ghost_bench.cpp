// Storing and loading a ten-minute ghost (30,000 physics steps) through the real store file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "core/stored_keys.h"
#include "platform/store/key_value_store.h"
#include "run/ghost.h"

namespace ridgeline {
namespace {

Ghost TenMinuteGhost() {
  Ghost g;
  g.carID = 1;
  for (int i = 0; i < 30000; ++i) {
    // Sampled every 0.02 s, so the last of the 30,000 samples falls at 599.98 s.
    float t = i * 0.02f;
    g.position.push_back({t * 11.3f, 4.0f * std::sin(t * 0.7f) + 0.37f * t, 0.25f * std::cos(t)});
    // The constant 0.3 keeps the length above zero, whatever t is.
    Quat q = glm::normalize(Quat(std::cos(t), 0.1f * std::sin(t), 0.01f * t, 0.3f));
    g.rotation.push_back({q.x, q.y, q.z, q.w});
  }
  return g;
}

// The process id in the path keeps benchmark processes running at once from sharing a store file.
struct GhostStore {
  GhostStore() {
    dir = std::filesystem::temp_directory_path() / ("ridgeline-ghost-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    store = KeyValueStore::Open(dir / "prefs.db");
  }
  ~GhostStore() {
    // Members are destroyed after this body, so the store must go explicitly before its directory
    // is deleted.
    store.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<KeyValueStore> store;
};

void BM_GhostStore30k(benchmark::State& state) {
  GhostStore s;
  Ghost g = TenMinuteGhost();
  // Each pass times serialising and storing together, under the same key.
  for (auto _ : state) s.store->SetString(keys::GhostKey("Forest"), WriteGhost(g));
  state.counters["MB"] = s.store->GetString(keys::GhostKey("Forest")).size() / 1e6;
}
BENCHMARK(BM_GhostStore30k)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GhostLoad30k(benchmark::State& state) {
  GhostStore s;
  // Written before the loop, so only reading and parsing are timed.
  s.store->SetString(keys::GhostKey("Forest"), WriteGhost(TenMinuteGhost()));
  for (auto _ : state) {
    // A fresh ghost each pass, so no vector capacity carries over.
    Ghost g;
    bool ok = ReadGhost(s.store->GetString(keys::GhostKey("Forest")), g, nullptr);
    benchmark::DoNotOptimize(ok);
    if (g.position.size() != 30000) state.SkipWithError("wrong sample count");
  }
}
BENCHMARK(BM_GhostLoad30k)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace ridgeline
