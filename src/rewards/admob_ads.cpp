/*
 * Keeps one advert per placement loaded and replaces it after use, failure or a lost connection.
 * Awake starts the service, whose callback requests the first adverts; from then on the adverts'
 * own callbacks request their successors. A failed load is retried after a second while the
 * network is reachable. When it is not, the retry chain stops, and Update restarts everything once
 * the connection returns. Each request destroys the advert in its slot first, so a slot holds at
 * most one.
 */
#include "rewards/admob_ads.h"

#include "core/data_manager.h"
#include "platform/scene/engine.h"
#include "platform/services/adverts.h"
#include "platform/services/services.h"
#include "rewards/ads_manager.h"

#ifndef RIDGELINE_AD_UNIT_INTERSTITIAL
// Only the interstitial macro is tested, so a build that sets it must set the other five as well.
#define RIDGELINE_AD_UNIT_INTERSTITIAL "ridgeline-house-interstitial"
#define RIDGELINE_AD_UNIT_REWARDED_GADGET "ridgeline-house-rewarded-gadget"
#define RIDGELINE_AD_UNIT_REWARDED_UNLOCK "ridgeline-house-rewarded-daily"
#define RIDGELINE_AD_UNIT_REWARDED_SPIN "ridgeline-house-rewarded-spin"
#define RIDGELINE_AD_UNIT_REWARDED_UPGRADE "ridgeline-house-rewarded-upgrade"
#define RIDGELINE_AD_UNIT_BANNER "ridgeline-house-banner"
#endif

namespace ridgeline {

const char* const AdmobAds::InterstitialId = RIDGELINE_AD_UNIT_INTERSTITIAL;
const char* const AdmobAds::RewardedGadgetId = RIDGELINE_AD_UNIT_REWARDED_GADGET;
const char* const AdmobAds::RewardedUnlockId = RIDGELINE_AD_UNIT_REWARDED_UNLOCK;
const char* const AdmobAds::RewardedSpinId = RIDGELINE_AD_UNIT_REWARDED_SPIN;
const char* const AdmobAds::RewardedUpgradeId = RIDGELINE_AD_UNIT_REWARDED_UPGRADE;
const char* const AdmobAds::BannerId = RIDGELINE_AD_UNIT_BANNER;

namespace {

bool HaveAds() { return DataManager::instance && DataManager::instance->data.player.ads; }

// The action is taken by value so that the coroutine frame owns it during the wait; a reference
// could outlive the caller's temporary.
Routine After(float seconds, std::function<void()> action) {
  co_await WaitSeconds{seconds};
  action();
}

}  // namespace

AdvertService* AdmobAds::Service() const {
  Services* s = GetEngine().GetServices();
  return s ? s->adverts : nullptr;
}

bool AdmobAds::Internet() const {
  AdvertService* s = Service();
  return s && s->Reachable();
}

void AdmobAds::Invoke(void (AdmobAds::*action)()) {
  Ref<AdmobAds> self(this);
  StartRoutine(After(1.0f, [self, action] {
    // The component may be gone by the time the wait ends, so the reference is tested again here.
    if (self) (self.get()->*action)();
  }));
}

// Takes the slot by reference so that the member itself becomes null. An empty slot is ignored,
// and without a service the pointer is still dropped.
void AdmobAds::DestroyAdvert(std::shared_ptr<Advert>& advert) {
  if (!advert) return;
  if (AdvertService* s = Service()) s->Destroy(*advert);
  advert.reset();
}

void AdmobAds::Awake() {
  adsManager = AdsManager::instance;
  // A second copy (the menu built again after the data was erased) leaves the first one in charge.
  if (adsManager && adsManager->ads && adsManager->ads.get() != this) return;
  AdvertService* service = Service();
  if (!HaveAds() || !service) return;
  Ref<AdmobAds> self(this);
  service->Initialize([self] {
    if (!self) return;
    self->LoadRewardedAdUpgrade();
    // On a first play the banner is left out here; the other placements load regardless.
    if (!(DataManager::instance && DataManager::instance->firstPlay)) self->RequestBanner();
    self->RequestInterstitial();
    self->LoadRewardedAdGadget();
    self->LoadRewardedAdDailyReward();
    self->LoadRewardedAdSpin();
  });
}

void AdmobAds::Update() {
  bool reachable = Internet();
  // The flag turns a change of state into a single reload: offline for frames 10 to 50, everything
  // reloads on frame 51 and nothing more happens on 52. A missing service counts as offline. The
  // flag is cleared even when the player has no ads, so turning ads on later does not trigger a
  // reload by itself.
  if (internetBreak && reachable) {
    internetBreak = false;
    if (HaveAds()) ReloadAllAds();
  }
  if (!reachable) internetBreak = true;
}

void AdmobAds::RequestBanner() {
  // Runs before the checks below, so a call on a TV or in another scene still removes the current
  // banner.
  DestroyAdvert(bannerView);
  // A TV shows no banner: one asked for as the service came up, before the TV check, is dropped.
  if (adsManager && adsManager->isATV) return;
  const std::string& scene = GetEngine().ActiveSceneName();
  // Also ends a delayed retry that fires after the player has moved on to another scene.
  if (scene != "Empty" && scene != "Menu") return;
  AdvertService* service = Service();
  if (!service) return;
  bannerView = service->CreateBanner(BannerId, 320, 50, AdvertPosition::BottomLeft);
  Ref<AdmobAds> self(this);
  // Set before Load, so a failure reported during that call is not missed. The retry goes through
  // RequestBanner again and so repeats the TV and scene checks.
  bannerView->onFailedToLoad = [self] {
    if (self && self->Internet()) self->Invoke(&AdmobAds::RequestBanner);
  };
  service->Load(*bannerView);
}

void AdmobAds::RequestInterstitial() {
  DestroyAdvert(interstitial);
  if (adsManager && adsManager->isATV) return;
  AdvertService* service = Service();
  if (!service) return;
  interstitial = service->CreateInterstitial(InterstitialId);
  Ref<AdmobAds> self(this);
  interstitial->onFailedToLoad = [self] {
    if (self && self->Internet()) self->Invoke(&AdmobAds::RequestInterstitial);
  };
  // Closing the advert requests the next one at once, without the one-second wait used after a
  // failure.
  interstitial->onClosed = [self] {
    if (self) self->RequestInterstitial();
  };
  service->Load(*interstitial);
}

void AdmobAds::ShowVideoAd() {
  if (interstitial && interstitial->IsLoaded()) {
    if (AdvertService* s = Service()) s->Show(*interstitial);
    return;
  }
  // Nothing is shown this time; the new request prepares an advert for a later call.
  RequestInterstitial();
}

// Shared set-up for the rewarded placements: `earned` pays out through the ads manager and
// `reload` is the loader that refills the same slot. Returns null without a service, which leaves
// the slot empty.
std::shared_ptr<Advert> AdmobAds::MakeRewarded(const char* unitId, void (AdsManager::*earned)(),
                                               void (AdmobAds::*reload)(), bool retryClosedOnlyOnline,
                                               bool notifyLoaded) {
  AdvertService* service = Service();
  if (!service) return nullptr;
  auto ad = service->CreateRewarded(unitId);
  Ref<AdmobAds> self(this);
  ad->onUserEarnedReward = [self, earned, reload] {
    if (!self) return;
    if (self->adsManager) (self->adsManager.get()->*earned)();
    (self.get()->*reload)();
  };
  ad->onClosed = [self, reload, retryClosedOnlyOnline] {
    if (!self) return;
    if (!retryClosedOnlyOnline) {
      (self.get()->*reload)();
    } else if (self->Internet()) {
      // With retryClosedOnlyOnline, closing reloads after a second and only if the network is
      // reachable; without it, the reload is immediate and unconditional.
      self->Invoke(reload);
    }
  };
  ad->onFailedToLoad = [self, reload] {
    if (self && self->Internet()) self->Invoke(reload);
  };
  if (notifyLoaded)
    ad->onLoaded = [self] {
      if (self && self->adsManager) self->adsManager->OnUpgradeAdLoaded();
    };
  service->Load(*ad);
  return ad;
}

void AdmobAds::LoadRewardedAdGadget() {
  DestroyAdvert(rewardedGadget);
  // The one placement that passes true for retryClosedOnlyOnline.
  rewardedGadget = MakeRewarded(RewardedGadgetId, &AdsManager::GiveGadgetReward,
                                &AdmobAds::LoadRewardedAdGadget, true, false);
}

void AdmobAds::LoadRewardedAdDailyReward() {
  DestroyAdvert(rewardedUnlock);
  rewardedUnlock = MakeRewarded(RewardedUnlockId, &AdsManager::GiveDailyReward,
                                &AdmobAds::LoadRewardedAdDailyReward, false, false);
}

void AdmobAds::LoadRewardedAdSpin() {
  DestroyAdvert(rewardedSpin);
  rewardedSpin =
      MakeRewarded(RewardedSpinId, &AdsManager::GiveSpinReward, &AdmobAds::LoadRewardedAdSpin, false, false);
}

void AdmobAds::LoadRewardedAdUpgrade() {
  DestroyAdvert(rewardedUpgrade);
  // The one placement that asks for notifyLoaded, so the ads manager hears when this advert is
  // ready.
  rewardedUpgrade = MakeRewarded(RewardedUpgradeId, &AdsManager::GiveUpgradeReward,
                                 &AdmobAds::LoadRewardedAdUpgrade, false, true);
}

void AdmobAds::ReloadAllAds() {
  RequestBanner();
  RequestInterstitial();
  LoadRewardedAdGadget();
  LoadRewardedAdDailyReward();
  LoadRewardedAdSpin();
  LoadRewardedAdUpgrade();
}

}  // namespace ridgeline
