/*
 * Builds the smallest running level a test needs, all in the constructor: the services are wired
 * and handed to the engine, an empty scene is registered, loaded and stepped once, and then both
 * managers are added while waking is held, so their data is filled in first. Tests reach the
 * managers through the raw pointers and move time on with Step.
 */
#pragma once
// A world scene without content: engine, in-memory store, a data manager and a scene controller.

#include <memory>

#include "core/data_manager.h"
#include "core/scene_management.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline::test {

struct RunWorld {
  explicit RunWorld(const std::string& world = "Forest") {
    services.store = store.get();
    services.analytics = &analytics;
    services.localization = &localization;
    services.device = &device;
    engine.SetServices(&services);
    engine.RegisterScene(world, {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
    engine.LoadSceneNow(world);
    engine.Frame(0.02f);
    engine.HoldWake();
    auto* keep = engine.CreateObject("Managers");
    dataManager = keep->AddComponent<DataManager>();
    for (const char* name : SceneManagement::kWorldNames)
      dataManager->data.levels.push_back({name, true, 0, 0});
    flow = keep->AddComponent<SceneManagement>();
    flow->SetActiveMap(SceneManagement::WorldIndex(world));
    engine.ReleaseWake();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(0.02f);
  }
  // Members are destroyed in reverse order, so the engine goes first, while the store and the
  // services it was given still exist.
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Analytics analytics;
  Localization localization;
  Device device;
  Services services;
  Engine engine;
  DataManager* dataManager = nullptr;
  SceneManagement* flow = nullptr;
};

}  // namespace ridgeline::test
