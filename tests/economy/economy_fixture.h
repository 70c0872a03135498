#pragma once
// An engine with the save data and nothing else: the menu's shop components are built by hand around
// it, so each test shows the rule it checks.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/core_fixture.h"
#include "core/data_manager.h"
#include "core/partners.h"
#include "core/stored_keys.h"
#include "platform/json/json.h"
#include "platform/ui/ui.h"

namespace ridgeline::test {

// An advert manager whose upgrade and gadget adverts are loaded or not as the test says.
class FakeAdverts : public AdvertFlow {
 public:
  bool loaded = false;
  int upgradeShown = 0, gadgetShown = 0;
  void TryShowVideoAd() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void ShowDailyRewardAdvert(int) override {}
  void ShowGadgetRewardAdvert() override { ++gadgetShown; }
  void ShowSpinAdvert() override {}
  void ShowUpgradeAdvert(int, int) override { ++upgradeShown; }
  bool IsGadgedAdLoaded() const override { return loaded; }
  bool IsSpinAdLoaded() const override { return loaded; }
  bool IsUpgradeAdLoaded() const override { return loaded; }
};

// Answers the localized-text requests of the previous frame, as the game's service pump does.
class TextPump : public EngineSystem {
 public:
  explicit TextPump(Localization& l) : l_(l) {}
  void BeforeUpdate() override { l_.Pump(); }

 private:
  Localization& l_;
};

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() : store(KeyValueStore::InMemory()) {
    engine.AddSystem(&pump);
    services.store = store.get();
    services.localization = &localization;
    engine.SetServices(&services);
    engine.HoldWake();
    auto* dm = engine.CreateObject("DataManager")->AddComponent<DataManager>();
    dm->data = DefaultTree();
    engine.ReleaseWake();
    dm->firstPlay = false;
    adverts = engine.CreateObject("Adverts")->AddComponent<FakeAdverts>();
    AdvertFlow::current = adverts;
  }
  ~EconomyTest() override {
    AdvertFlow::current.reset();
    engine.UnloadAll();
    engine.RemoveSystem(&pump);
  }
  Data& Live() { return DataManager::instance->data; }
  bool Saved() const { return store->HasKey(keys::DATA); }
  // The tree as stored now.
  Data Stored() const {
    Data d;
    EXPECT_TRUE(json::Read(store->GetString(keys::DATA, ""), d).ok);
    return d;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
  }
  SceneObject* Object(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name, parent);
    o->AddComponent<ui::RectTransform>();
    return o;
  }
  ui::Button* Button(const std::string& name) { return Object(name)->AddComponent<ui::Button>(); }
  ui::Text* Label(const std::string& name) { return Object(name)->AddComponent<ui::Text>(); }

  std::unique_ptr<KeyValueStore> store;
  Localization localization;
  Services services;
  Engine engine;
  TextPump pump{localization};
  FakeAdverts* adverts = nullptr;
};

}  // namespace ridgeline::test
