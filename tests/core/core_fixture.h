#pragma once
// A game without a window: engine, in-memory services and the real content scenes.

#include <cstdlib>
#include <memory>
#include <string>

#include "content/default_progress.h"
#include "content/game_scenes.h"
#include "content/run/run_tuning.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline::test {

inline std::filesystem::path ContentDir() {
  return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content";
}

inline Data DefaultTree() {
  std::string error;
  auto d = content::LoadDefaultProgress(ContentDir() / "progress" / "default_progress.json", &error);
  if (!d) throw std::runtime_error(error);
  return *d;
}

// One "process": a fresh engine over a store that outlives it (so a second start can be tried).
struct GameProcess {
  // `withVehicles`: the worlds spawn the vehicles and the menu shows their models and upgrade tracks.
  explicit GameProcess(KeyValueStore& store, bool withVehicles = false) {
    services.store = &store;
    services.analytics = &analytics;
    services.localization = &localization;
    engine = std::make_unique<Engine>();
    engine->SetServices(&services);
    auto c = std::make_shared<content::GameContent>();
    c->dir = ContentDir();
    c->defaultProgress = DefaultTree();
    if (withVehicles) {
      std::string error;
      auto vehicles = LoadGameVehicles(ContentDir() / "vehicles", &error);
      if (!vehicles) throw std::runtime_error(error);
      c->vehicles = std::make_shared<GameVehicles>(std::move(*vehicles));
      auto tuning = content::LoadRunTuning(ContentDir(), &error);
      if (!tuning) throw std::runtime_error(error);
      c->runTuning = std::make_shared<content::RunTuning>(std::move(*tuning));
    }
    {
      std::string error;
      auto tables = LoadRewardTables(ContentDir(), &error);
      if (!tables) throw std::runtime_error(error);
      c->rewards = std::move(*tables);
    }
    content::RegisterGameScenes(*engine, c);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
  }
  // Runs frames until `done` holds or `limit` frames have passed; true when it held.
  template <typename F>
  bool RunUntil(F done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      engine->Frame(1.0f / 60.0f);
    }
    return done();
  }
  Services services;
  Analytics analytics;
  Localization localization;
  std::unique_ptr<Engine> engine;
};

}  // namespace ridgeline::test
