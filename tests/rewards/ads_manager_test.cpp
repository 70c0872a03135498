/*
 * Drives AdsManager and its AdmobAds wrapper against a local advert service and checks what gets
 * loaded, shown and paid. Start stores a data tree and loads the Menu scene, whose builder creates
 * the managers and receivers, then runs half a second so that the first loads can finish. A test
 * then calls the manager as a button would, steps frames, and plays the viewer through the service
 * with Finish or CloseShownInterstitial. Service events arrive as frames are stepped, so a check
 * on their effect needs a Run before it. Settings such as fillRate have to be in place before the
 * load they are meant to affect.
 */
#include "rewards/ads_manager.h"

#include <gtest/gtest.h>

#include "core/data_manager.h"
#include "core/keep_alive.h"
#include "core/stored_keys.h"
#include "platform/json/json.h"
#include "platform/scene/engine.h"
#include "platform/services/adverts.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/animator.h"
#include "rewards/admob_ads.h"
#include "rewards/internet_popup.h"

namespace ridgeline {
namespace {

// The receivers count what they were paid.
struct DailyReceiver : DailyRewardAdvertReceiver {
  // Keeps the index of each payment in order, so a wrong index and a double payment both show.
  std::vector<int> paid;
  void GiveReward(int index) override { paid.push_back(index); }
};
struct SpinReceiver : SpinAdvertReceiver {
  int spins = 0;
  void GiveSpinAdvertReward() override { ++spins; }
};
struct GadgetReceiver : GadgetAdvertReceiver {
  int gadgets = 0;
  void GiveGadgetReward() override { ++gadgets; }
};
struct Panel : UpgradePanelView {
  int refreshes = 0;
  void Refresh() override { ++refreshes; }
};

// Delivers the advert service's events each frame, as the game's service pump does.
struct AdvertPump : EngineSystem {
  AdvertPump(Engine& e, AdvertService& a) : engine(e), adverts(a) {}
  void BeforeUpdate() override { adverts.Pump(engine.GetTime().unscaledTime); }
  Engine& engine;
  AdvertService& adverts;
};

// The menu's managers over a local advert service that loads in 0.2 s, stepped at 50 frames a second.
class AdsTest : public ::testing::Test {
 protected:
  AdsTest() : store(KeyValueStore::InMemory()), pump(engine, adverts) {
    adverts.Settings().loadSeconds = 0.2f;
    // Services and the engine get plain pointers here; the fixture's members own the objects and
    // have to outlive the scenes that use them.
    services.store = store.get();
    services.adverts = &adverts;
    engine.SetServices(&services);
    engine.AddSystem(&pump);
    // The builder captures this, so each load of Menu points the fixture's members at the newly
    // built objects.
    engine.RegisterScene(
        "Menu", {nullptr, [this](Engine& e, Scene&, const std::shared_ptr<void>&) { BuildMenu(e); }});
    // Both scenes are empty and differ in name alone: the banner is refused in Forest and allowed
    // in Empty.
    engine.RegisterScene("Empty", {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
    engine.RegisterScene("Forest", {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
  }
  // The scenes go and the pump is detached while the store, the adverts and the pump still exist.
  // The engine is declared first and so destroyed last, when a pump still registered with it would
  // already be gone.
  ~AdsTest() override {
    engine.UnloadAll();
    engine.RemoveSystem(&pump);
  }

  // A stored tree (so not a first play) with adverts on or off; then the menu.
  void Start(bool adsShown = true, bool firstPlay = false) {
    Data d;
    d.player.ads = adsShown;
    // Two vehicles with four tracks each: the upgrade tests rely on 0 to 1 and 0 to 3 being the
    // valid indices.
    d.vehicles.resize(2);
    for (auto& v : d.vehicles) v.upgrades.resize(4);
    // BuildMenu hands this tree to the DataManager in either case. What marks a first play is that
    // nothing was written to the store.
    tree = d;
    if (!firstPlay) store->SetString(keys::DATA, json::Write(d));
    engine.LoadSceneNow("Menu");
    Run(0.5f);
  }
  void BuildMenu(Engine& e) {
    auto* dm = e.CreateObject("DataManager");
    dm->AddComponent<KeepAlive>();
    dm->AddComponent<DataManager>()->data = tree;
    auto* popupObject = e.CreateObject("InternetPopup");
    popupObject->AddComponent<KeepAlive>();
    auto* anim = popupObject->AddComponent<ui::Animator>();
    popup = popupObject->AddComponent<InternetPopup>();
    popup->animator = anim;
    auto* o = e.CreateObject("AdsManager");
    o->AddComponent<KeepAlive>();
    // Waking is held until the manager has its popup and the wrapper sits beside it, so neither
    // wakes half wired.
    e.HoldWake();
    manager = o->AddComponent<AdsManager>();
    manager->internetPopup = popup;
    wrapper = o->AddComponent<AdmobAds>();
    e.ReleaseWake();
    // The menu's TV check runs right after the adverts are made, before the service is up.
    if (tvAtStart) manager->OnAndroidTV();
    auto* r = e.CreateObject("Receivers");
    r->AddComponent<KeepAlive>();
    daily = r->AddComponent<DailyReceiver>();
    spin = r->AddComponent<SpinReceiver>();
    gadget = r->AddComponent<GadgetReceiver>();
    panel = r->AddComponent<Panel>();
  }

  // Has to be set before Start, because BuildMenu reads it while the scene loads.
  bool tvAtStart = false;
  // Adding a half before the cut to int rounds to whole frames: 0.1 s is 5 frames and 0.5 s is 25,
  // even if the float product falls just short.
  void Run(float seconds) {
    for (int i = 0, n = int(seconds * 50 + 0.5f); i < n; ++i) engine.Frame(0.02f);
  }
  // Takes a point on the engine's unscaled clock, not a duration, and returns at once if that
  // point has passed. The small slack keeps rounding in the summed 0.02 steps from costing an
  // extra frame.
  void RunTo(double unscaled) {
    while (engine.GetTime().unscaledTime + 1e-6 < unscaled) engine.Frame(0.02f);
  }
  // The advert on screen, if any.
  std::shared_ptr<Advert> OnScreen() const {
    for (auto& a : adverts.Live())
      if (a->GetState() == Advert::State::Showing) return a;
    return nullptr;
  }
  // Watches the rewarded advert on screen to its end (or closes it at once) and closes it.
  void Finish(bool watched) {
    // The handle keeps the advert alive through both calls. Complete comes before Close, since an
    // advert closed without it counts as not watched; the five frames afterwards let the pump
    // deliver the events.
    auto ad = OnScreen();
    ASSERT_TRUE(ad);
    if (watched) adverts.Complete(*ad);
    adverts.Close(*ad);
    Run(0.1f);
  }
  int InterstitialsShown() const { return interstitialsShown; }
  // Counts from this call on, so it has to come before the first interstitial is due. An
  // interstitial counted here stays on screen until CloseShownInterstitial is called.
  void CountInterstitials() {
    // Every interstitial that reaches the screen is closed at once and counted.
    struct Counter : AdvertPresenter {
      AdsTest* t;
      void BannerShown(const std::shared_ptr<Advert>&) override {}
      void BannerHidden(const std::shared_ptr<Advert>&) override {}
      void FullScreenShown(const std::shared_ptr<Advert>& a) override {
        if (a->Kind() == AdvertKind::Interstitial) {
          ++t->interstitialsShown;
          pending = a;
        }
      }
      void FullScreenHidden(const std::shared_ptr<Advert>&) override {}
      std::shared_ptr<Advert> pending;
    };
    // The service gets a plain pointer, so the fixture owns the presenter. Its type is local to
    // this method, which is why the member has the base type and a cast is needed to set t.
    counter = std::make_unique<Counter>();
    static_cast<Counter*>(counter.get())->t = this;
    adverts.SetPresenter(counter.get());
  }
  // Unlike Finish, this accepts that nothing is on screen, as in the table cases where no
  // interstitial is due.
  void CloseShownInterstitial() {
    for (auto& a : adverts.Live())
      if (a->Kind() == AdvertKind::Interstitial && a->GetState() == Advert::State::Showing) adverts.Close(*a);
  }

  Engine engine;
  Services services;
  std::unique_ptr<KeyValueStore> store;
  AdvertService adverts;
  AdvertPump pump;
  Data tree;
  AdsManager* manager = nullptr;
  AdmobAds* wrapper = nullptr;
  InternetPopup* popup = nullptr;
  DailyReceiver* daily = nullptr;
  SpinReceiver* spin = nullptr;
  GadgetReceiver* gadget = nullptr;
  Panel* panel = nullptr;
  std::unique_ptr<AdvertPresenter> counter;
  int interstitialsShown = 0;
};

TEST_F(AdsTest, WithAdvertsOffNothingIsInitializedLoadedOrShown) {
  Start(false);
  EXPECT_EQ(adverts.InitializeCalls(), 0);
  manager->ShowBanner();
  // Past the first minute, so the time limit can't be what keeps the interstitial away.
  RunTo(61);
  manager->TryShowVideoAd();
  manager->ShowSpinAdvert();
  manager->ShowDailyRewardAdvert(1);
  manager->ShowGadgetRewardAdvert();
  manager->ShowUpgradeAdvert(1, 2);
  Run(0.5f);
  EXPECT_TRUE(adverts.Live().empty());
  EXPECT_EQ(adverts.Loads(), 0);
  EXPECT_FALSE(manager->IsSpinAdLoaded());
  EXPECT_FALSE(manager->IsGadgedAdLoaded());
  EXPECT_FALSE(manager->IsUpgradeAdLoaded());
  // With adverts off a press is silent; with adverts on, the same press with nothing loaded would
  // bring up the popup.
  EXPECT_FALSE(popup->Shown());
  // The upgrade request is remembered even so.
  EXPECT_EQ(manager->vehicleID, 1);
  EXPECT_EQ(manager->upgradeID, 2);
}

TEST_F(AdsTest, InitializationLoadsEveryPlacementButTheBannerOnAFirstPlay) {
  Start(true, /*firstPlay=*/true);
  EXPECT_FALSE(wrapper->bannerView);
  ASSERT_TRUE(wrapper->interstitial && wrapper->rewardedSpin && wrapper->rewardedUnlock &&
              wrapper->rewardedGadget && wrapper->rewardedUpgrade);
  EXPECT_TRUE(wrapper->rewardedSpin->IsLoaded());
  EXPECT_TRUE(manager->IsSpinAdLoaded());
  // No interstitial on a first play, however long it lasts.
  CountInterstitials();
  // Well past the minute after which a later play would get its first interstitial.
  RunTo(70);
  manager->TryShowVideoAd();
  Run(0.1f);
  EXPECT_EQ(InterstitialsShown(), 0);
}

TEST_F(AdsTest, InterstitialsComeAtMostOnceAMinute) {
  Start();
  ASSERT_TRUE(wrapper->bannerView) << "not a first play: the banner comes with initialization";
  CountInterstitials();
  // (time of the menu arrival, interstitials shown by then)
  struct Case {
    double at;
    int shown;
  };
  // The counts are running totals and time only moves forward, so the cases must stay in ascending
  // order. 59 is inside the first minute and 61 is past it; 120 is 59 s after the one shown at 61,
  // and 122 is 61 s after it.
  for (Case c : {Case{59, 0}, Case{61, 1}, Case{120, 1}, Case{122, 2}}) {
    RunTo(c.at);
    manager->TryShowVideoAd();
    Run(0.04f);
    CloseShownInterstitial();
    EXPECT_EQ(InterstitialsShown(), c.shown) << "menu arrival at " << c.at << " s";
  }
}

TEST_F(AdsTest, AnAttemptWithNothingLoadedStillCountsAsTheMinutesInterstitial) {
  // Set before Start, so that the loads made at initialization fail too.
  adverts.Settings().fillRate = 0;
  Start();
  CountInterstitials();
  RunTo(61);
  manager->TryShowVideoAd();  // nothing loaded: this only starts a load
  adverts.Settings().fillRate = 1;
  Run(2);
  manager->TryShowVideoAd();
  Run(0.1f);
  EXPECT_EQ(InterstitialsShown(), 0);
  // The attempt at 61 s used up the minute, so the try at about 63 s was refused although an
  // advert could load by then. 123 is more than a minute after that first attempt.
  RunTo(123);
  manager->TryShowVideoAd();
  Run(0.1f);
  EXPECT_EQ(InterstitialsShown(), 1);
}

TEST_F(AdsTest, AGrantedRewardLetsTheNextInterstitialComeThirtySecondsLater) {
  Start();
  CountInterstitials();
  RunTo(61);
  manager->TryShowVideoAd();
  Run(0.1f);
  CloseShownInterstitial();
  Run(0.5f);
  ASSERT_EQ(InterstitialsShown(), 1);
  RunTo(75);
  manager->ShowSpinAdvert();
  Run(0.1f);
  Finish(true);
  // The last interstitial came at 61 s, so without the reward the next would wait until about 121
  // s. The reward is granted at about 75 s, which brings it forward to about 105 s: 29 s after the
  // grant is still too early, 31 s is enough. Reading the clock a few frames after the payment is
  // covered by the second of margin on each side.
  double granted = engine.GetTime().unscaledTime;
  RunTo(granted + 29);
  manager->TryShowVideoAd();
  Run(0.1f);
  EXPECT_EQ(InterstitialsShown(), 1);
  RunTo(granted + 31);
  manager->TryShowVideoAd();
  Run(0.1f);
  EXPECT_EQ(InterstitialsShown(), 2);
}

TEST_F(AdsTest, RewardedAdvertsPayOnlyWhenWatchedToTheEndAndAtTheEndOfTheFrame) {
  Start();
  manager->ShowSpinAdvert();
  Run(0.1f);
  Finish(false);
  EXPECT_EQ(spin->spins, 0) << "closed early: no reward";
  Run(0.5f);  // the closed advert was replaced by a fresh one
  ASSERT_TRUE(manager->IsSpinAdLoaded());
  manager->ShowSpinAdvert();
  Run(0.1f);
  auto ad = OnScreen();
  ASSERT_TRUE(ad);
  adverts.Complete(*ad);
  // The earn event arrives in the service pump, before the frame's updates; the payment waits for the
  // frame's end, so by the end of this frame it is made exactly once.
  engine.Frame(0.02f);
  EXPECT_EQ(spin->spins, 1);
  // Closing an advert that has already paid must not pay again.
  adverts.Close(*ad);
  Run(0.5f);
  EXPECT_EQ(spin->spins, 1);
  EXPECT_TRUE(manager->IsSpinAdLoaded()) << "reloaded after the reward and after the close";
}

TEST_F(AdsTest, EachPlacementPaysItsOwnReceiver) {
  Start();
  manager->ShowDailyRewardAdvert(2);
  Run(0.1f);
  Finish(true);
  manager->ShowGadgetRewardAdvert();
  Run(0.1f);
  Finish(true);
  // Read just before the upgrade advert, so that earlier refreshes of the panel don't count.
  int refreshesBefore = panel->refreshes;
  manager->ShowUpgradeAdvert(1, 3);
  Run(0.1f);
  Finish(true);
  EXPECT_EQ(daily->paid, std::vector<int>{2});
  EXPECT_EQ(gadget->gadgets, 1);
  const auto& track = DataManager::instance->data.vehicles[1].upgrades[3];
  EXPECT_EQ(track.activeLevel, 1);
  EXPECT_EQ(track.unlockedLevel, 1);
  EXPECT_GT(panel->refreshes, refreshesBefore);
  EXPECT_EQ(spin->spins, 0);
}

TEST_F(AdsTest, AnUpgradeAdvertForATrackThatDoesNotExistPaysNothing) {
  Start();
  // With two vehicles of four tracks, 5 and 9 are too high and -1 too low. The advert is still
  // shown and watched, as Finish asserts; the payment alone is dropped.
  for (auto [vehicle, track] : {std::pair{5, 0}, std::pair{0, 9}, std::pair{-1, 0}}) {
    manager->ShowUpgradeAdvert(vehicle, track);
    Run(0.1f);
    Finish(true);
    // Gives the replacement advert time to load before the next case asks for it.
    Run(0.5f);
  }
  for (auto& v : DataManager::instance->data.vehicles)
    for (auto& u : v.upgrades) EXPECT_EQ(u.unlockedLevel, 0);
}

TEST_F(AdsTest, OfflineTheButtonsShowTheInternetPopupAndGrantNothing) {
  Start();
  adverts.SetReachable(false);
  Run(0.1f);
  // Differs from the 2 requested below, so a change of the index would show.
  manager->lastClickedReward = 0;
  EXPECT_TRUE(manager->IsSpinAdLoaded()) << "offered offline, so that its press can explain";
  manager->ShowDailyRewardAdvert(2);
  EXPECT_TRUE(popup->Shown());
  EXPECT_EQ(manager->lastClickedReward, 0) << "an advert started offline leaves the index alone";
  // Hidden again so that the next check proves the spin button's own call.
  popup->Hide();
  manager->ShowSpinAdvert();
  EXPECT_TRUE(popup->Shown());
  Run(1);
  EXPECT_FALSE(OnScreen());
  EXPECT_EQ(spin->spins, 0);
  EXPECT_TRUE(daily->paid.empty());
}

TEST_F(AdsTest, AnAdvertNotLoadedYetStartsLoadingAndShowsThePopup) {
  adverts.Settings().fillRate = 0;
  Start();
  ASSERT_FALSE(wrapper->rewardedSpin->IsLoaded());
  // Read after Start, because the loads made at initialization are already counted.
  int loads = adverts.Loads();
  manager->ShowSpinAdvert();
  EXPECT_TRUE(popup->Shown());
  EXPECT_GT(adverts.Loads(), loads);
}

TEST_F(AdsTest, FailedLoadsAreRetriedAfterASecondOnlyWhileOnline) {
  adverts.Settings().fillRate = 0;
  Start();
  // The first loads fail after about 0.2 s and are due again a second later, at about 1.2 s. This
  // reads the count at 0.5 s and the check runs at 1.8 s, so the retry falls between.
  int loads = adverts.Loads();
  Run(1.3f);
  EXPECT_GT(adverts.Loads(), loads) << "online: every placement tried again";
  adverts.SetReachable(false);
  Run(1.5f);  // the loads in flight fail; offline they are not retried
  // Read again only now, since retries made before the connection dropped may have raised the
  // count.
  loads = adverts.Loads();
  Run(3);
  EXPECT_EQ(adverts.Loads(), loads);
  // The connection coming back reloads everything, and with fill this time.
  adverts.Settings().fillRate = 1;
  adverts.SetReachable(true);
  // Half a second is shorter than the one second retry delay, so what is loaded by now was started
  // by the reconnection.
  Run(0.5f);
  EXPECT_TRUE(wrapper->bannerView && wrapper->bannerView->IsLoaded());
  EXPECT_TRUE(wrapper->interstitial->IsLoaded());
  EXPECT_TRUE(wrapper->rewardedSpin->IsLoaded());
  EXPECT_TRUE(wrapper->rewardedUpgrade->IsLoaded());
}

TEST_F(AdsTest, OnATvThereIsNoBannerNorInterstitialButRewardedAdvertsWork) {
  Start();
  CountInterstitials();
  // The banner from initialization is already up here, and it must be gone without a frame being
  // stepped.
  manager->OnAndroidTV();
  EXPECT_FALSE(wrapper->bannerView);
  manager->ShowBanner();
  EXPECT_FALSE(wrapper->bannerView);
  RunTo(61);
  manager->TryShowVideoAd();
  Run(0.5f);
  EXPECT_EQ(InterstitialsShown(), 0);
  manager->ShowSpinAdvert();
  Run(0.1f);
  Finish(true);
  manager->ShowUpgradeAdvert(0, 1);
  Run(0.1f);
  Finish(true);
  EXPECT_EQ(spin->spins, 1);
  EXPECT_EQ(DataManager::instance->data.vehicles[0].upgrades[1].unlockedLevel, 1);
}

TEST_F(AdsTest, ATvKnownBeforeTheServiceIsUpGetsNoBannerNorInterstitialFromIt) {
  tvAtStart = true;
  Start();
  EXPECT_FALSE(wrapper->bannerView);
  EXPECT_FALSE(wrapper->interstitial);
  // Looks at the service's own list as well, since an advert could exist there without the wrapper
  // holding it.
  for (auto& a : adverts.Live()) {
    EXPECT_NE(a->Kind(), AdvertKind::Banner);
    EXPECT_NE(a->Kind(), AdvertKind::Interstitial);
  }
  EXPECT_TRUE(wrapper->rewardedSpin) << "rewarded adverts still load";
}

TEST_F(AdsTest, TheBannerIsNeverCreatedInAWorldEvenWhenARetryFiresThere) {
  adverts.Settings().fillRate = 0;
  Start();
  ASSERT_TRUE(wrapper->bannerView);  // failing, with a retry due
  engine.LoadSceneNow("Forest");
  manager->HideBanner();
  // Long enough for the retry left over from the menu to come due several times while Forest is
  // the scene.
  Run(3);
  EXPECT_FALSE(wrapper->bannerView);
  manager->ShowBanner();
  Run(1);
  EXPECT_FALSE(wrapper->bannerView);
  for (auto& a : adverts.Live()) EXPECT_NE(a->Kind(), AdvertKind::Banner);
  // Back over the blank scene the banner comes again.
  engine.LoadSceneNow("Empty");
  Run(0.1f);
  adverts.Settings().fillRate = 1;
  manager->ShowBanner();
  Run(0.5f);
  ASSERT_TRUE(wrapper->bannerView);
  EXPECT_TRUE(wrapper->bannerView->IsLoaded());
}

TEST_F(AdsTest, ASecondMenuLeavesTheFirstManagerInCharge) {
  Start();
  // Loading Menu again runs BuildMenu a second time, which points manager at the new copy, so the
  // first one is remembered here.
  AdsManager* first = manager;
  engine.LoadSceneNow("Menu");
  Run(0.2f);
  EXPECT_EQ(AdsManager::instance.get(), first);
  EXPECT_EQ(AdvertFlow::current.get(), first);
  // The ten frames since the second load were enough for the duplicate manager to be removed.
  EXPECT_EQ(engine.FindComponents<AdsManager>().size(), 1u);
}

}  // namespace
}  // namespace ridgeline
