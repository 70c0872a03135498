#pragma once
// A scene with the save data, a clock the test sets, and stand-ins for the advert manager and the TV flag.

#include <memory>
#include <string>
#include <vector>

#include "core/data_manager.h"
#include "core/partners.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/clock.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "rewards/daily_rewards_manager.h"

namespace ridgeline::test {

// An advert manager that records what it was asked to show.
class FakeAdverts : public AdvertFlow {
 public:
  void TryShowVideoAd() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void ShowDailyRewardAdvert(int index) override { dailyAdverts.push_back(index); }
  void ShowGadgetRewardAdvert() override {}
  void ShowSpinAdvert() override { ++spinAdverts; }
  void ShowUpgradeAdvert(int, int) override {}
  bool IsGadgedAdLoaded() const override { return false; }
  bool IsSpinAdLoaded() const override { return spinAdLoaded; }
  bool IsUpgradeAdLoaded() const override { return false; }
  std::vector<int> dailyAdverts;
  int spinAdverts = 0;
  bool spinAdLoaded = true;
};

inline std::vector<DailyReward> ThreeRewards() {
  // cost, gems, coins, spins, {x, minutes}
  return {{100, 0, 50, 1, {1.5f, 10}}, {300, 2, 150, 1, {2.0f, 20}}, {600, 5, 400, 2, {2.0f, 30}}};
}

// One process of the game: an engine over a store that may outlive it, so a second start can be tried.
struct RewardsWorld {
  explicit RewardsWorld(KeyValueStore& store, LocalDateTime now = {2026, 12, 24, 15, 0, 0}) : clock(now) {
    services.store = &store;
    services.analytics = &analytics;
    services.localization = &localization;
    services.clock = &clock;
    engine = std::make_unique<Engine>();
    engine->SetServices(&services);
    engine->RegisterScene("Menu", {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
    engine->LoadSceneNow("Menu");
    engine->Frame(0.02f);
    engine->HoldWake();
    dataManager = engine->CreateObject("DataManager")->AddComponent<DataManager>();
    dataManager->data.gadgets = {0, 0, 0, 0, 0};
    engine->ReleaseWake();
    dataManager->firstPlay = false;
  }
  ~RewardsWorld() {
    engine->UnloadAll();
    AdvertFlow::current.reset();
    TvPointerSwitch::IsAndroidTV = false;
  }
  DailyRewardsManager* Rewards(std::vector<DailyReward> rewards = ThreeRewards()) {
    engine->HoldWake();
    auto* m = engine->CreateObject("DailyRewardsManager")->AddComponent<DailyRewardsManager>();
    m->rewards = std::move(rewards);
    engine->ReleaseWake();
    return m;
  }
  FakeAdverts* Adverts() {
    auto* a = engine->CreateObject("AdsManager")->AddComponent<FakeAdverts>();
    AdvertFlow::current = a;
    return a;
  }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine->Frame(dt);
  }
  Data& data() { return dataManager->data; }

  ManualClock clock;
  Analytics analytics;
  Localization localization;
  Services services;
  std::unique_ptr<Engine> engine;
  DataManager* dataManager = nullptr;
};

}  // namespace ridgeline::test
