// Saving and loading the progress tree, and raw store writes, on a real store file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "content/default_progress.h"
#include "core/data_manager.h"
#include "core/stored_keys.h"
#include "platform/json/json.h"
#include "platform/scene/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline {
namespace {

// The folder name carries the process id, so two bench processes running at once never open the
// same store file.
struct BenchStore {
  BenchStore() {
    dir = std::filesystem::temp_directory_path() / ("ridgeline-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    store = KeyValueStore::Open(dir / "prefs.db");
  }
  ~BenchStore() {
    // The store closes before its folder goes, so nothing is deleted under an open store.
    store.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<KeyValueStore> store;
};

// When the progress file can't be loaded this returns a default-built Data and drops the error
// text, so the benchmarks then time that tree.
Data DefaultTree() {
  std::string error;
  auto d = content::LoadDefaultProgress(
      std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src/content/progress/default_progress.json", &error);
  return d ? *d : Data{};
}

// Members are destroyed in reverse order: the engine goes first, then the services and the store
// it was pointed at, so keep bench and services declared above engine.
struct ManagerRig {
  ManagerRig() {
    services.store = bench.store.get();
    engine.SetServices(&services);
    engine.HoldWake();
    manager = engine.CreateObject("DataManager")->AddComponent<DataManager>();
    // Set between HoldWake and ReleaseWake, so the manager has its tree before the hold ends.
    manager->data = DefaultTree();
    engine.ReleaseWake();
  }
  BenchStore bench;
  Services services;
  Engine engine;
  DataManager* manager;
};

void BM_SaveData(benchmark::State& state) {
  ManagerRig rig;
  int coins = 0;
  for (auto _ : state) {
    // A different figure each pass, 1, 2, 3, so no two saves in a row write the same tree.
    rig.manager->data.player.Money(++coins);
    rig.manager->SaveData();
  }
  state.counters["bytes"] = static_cast<double>(rig.bench.store->GetString(keys::DATA).size());
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadData(benchmark::State& state) {
  ManagerRig rig;
  rig.manager->data.player.Money(1000);
  // LoadData needs saved text to read, so one save is made before timing starts.
  rig.manager->SaveData();
  const Data defaults = DefaultTree();
  for (auto _ : state) {
    // Starting from the defaults stops one load leaning on the last; this copy is part of the
    // measured time.
    rig.manager->data = defaults;
    rig.manager->LoadData();
    benchmark::DoNotOptimize(rig.manager->data.player.Money());
  }
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrefsWrite(benchmark::State& state) {
  BenchStore bench;
  int i = 0;
  for (auto _ : state) bench.store->SetInt(keys::SESSION_COUNT, ++i);
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace ridgeline
