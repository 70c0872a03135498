/*
 * Decides whether an advert may be shown, has AdmobAds show it, and pays the reward when AdmobAds
 * reports back. A rewarded Show call shows the loaded advert or ends in the internet popup. The
 * player's choice is kept in lastClickedReward, vehicleID and upgradeID, because the matching Give
 * method runs later and takes no arguments. The Give methods put the payment off to the end of the
 * frame and move lastVideoPlayTime, which TryShowVideoAd reads. Awake has to run first: it
 * publishes the manager and finds the ads component.
 */
#include "rewards/ads_manager.h"

#include "core/data_manager.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/services/adverts.h"
#include "rewards/admob_ads.h"
#include "rewards/internet_popup.h"

namespace ridgeline {

namespace {

bool FirstPlay() { return DataManager::instance && DataManager::instance->firstPlay; }

// Waits for the end of the frame, then pays through the receiver found in the scene at that moment.
Routine AtEndOfFrame(std::function<void()> grant) {
  co_await EndOfFrame{};
  grant();
}

}  // namespace

bool AdsManager::HaveAds() const { return DataManager::instance && DataManager::instance->data.player.ads; }

double AdsManager::Now() const { return GetEngine().GetTime().unscaledTime; }

void AdsManager::Awake() {
  if (instance && instance.get() != this) {
    GetEngine().Destroy(&Object());
    return;
  }
  instance = this;
  current = this;
  ads = GetEngine().FindComponent<AdmobAds>();
}

void AdsManager::OnDestroy() {
  // A duplicate that Awake destroyed is not the published manager, so both checks keep it from
  // clearing the live one's pointers.
  if (instance.get() == this) instance.reset();
  if (current.get() == this) current.reset();
}

void AdsManager::TryShowVideoAd() {
  if (FirstPlay() || !HaveAds() || isATV) return;
  double now = Now();
  // lastVideoPlayTime starts at 0, so the first interstitial, too, has to wait until the clock has
  // passed 60 seconds.
  if (now - lastVideoPlayTime > kInterstitialPause) {
    // Taken even when nothing is loaded: the call then only starts a load, and the next chance is a
    // full pause later.
    lastVideoPlayTime = now;
    if (ads) ads->ShowVideoAd();
  }
}

void AdsManager::ShowBanner() {
  if (HaveAds() && !isATV && ads) ads->RequestBanner();
}

void AdsManager::HideBanner() {
  if (HaveAds() && ads && ads->bannerView) ads->DestroyAdvert(ads->bannerView);
}

void AdsManager::ShowInternetPopup() {
  if (internetPopup) internetPopup->Show();
}

void AdsManager::ShowDailyRewardAdvert(int index) {
  if (!HaveAds()) return;
  if (ads && ads->Internet() && ads->rewardedUnlock) {
    // Kept for GiveDailyReward, which learns the index from here.
    lastClickedReward = index;
    if (ads->rewardedUnlock->IsLoaded()) {
      ads->Service()->Show(*ads->rewardedUnlock);
      return;
    }
    // Nothing was ready: start a load so that a later press can succeed, and fall through to the
    // popup for this one.
    ads->LoadRewardedAdDailyReward();
  }
  ShowInternetPopup();
}

void AdsManager::ShowGadgetRewardAdvert() {
  if (!HaveAds()) return;
  if (ads && ads->Internet() && ads->rewardedGadget) {
    if (ads->rewardedGadget->IsLoaded()) {
      ads->Service()->Show(*ads->rewardedGadget);
      return;
    }
    ads->LoadRewardedAdGadget();
  }
  ShowInternetPopup();
}

void AdsManager::ShowSpinAdvert() {
  if (!HaveAds()) return;
  if (ads && ads->Internet() && ads->rewardedSpin) {
    if (ads->rewardedSpin->IsLoaded()) {
      ads->Service()->Show(*ads->rewardedSpin);
      return;
    }
    ads->LoadRewardedAdSpin();
  }
  ShowInternetPopup();
}

void AdsManager::ShowUpgradeAdvert(int vehicle, int upgrade) {
  vehicleID = vehicle;
  upgradeID = upgrade;
  if (!HaveAds()) return;
  if (ads && ads->Internet() && ads->rewardedUpgrade) {
    if (ads->rewardedUpgrade->IsLoaded()) {
      ads->Service()->Show(*ads->rewardedUpgrade);
      return;
    }
    ads->LoadRewardedAdUpgrade();
  }
  ShowInternetPopup();
}

bool AdsManager::IsGadgedAdLoaded() const {
  if (!HaveAds()) return false;
  // Offline counts as loaded, so the button stays on offer and a press leads to the popup. Online,
  // the placement's real state decides.
  if (!ads || !ads->Internet()) return true;
  return ads->rewardedGadget && ads->rewardedGadget->IsLoaded();
}

bool AdsManager::IsSpinAdLoaded() const {
  if (!HaveAds()) return false;
  if (!ads || !ads->Internet()) return true;
  return ads->rewardedSpin && ads->rewardedSpin->IsLoaded();
}

bool AdsManager::IsUpgradeAdLoaded() const {
  if (!HaveAds()) return false;
  if (!ads || !ads->Internet()) return true;
  return ads->rewardedUpgrade && ads->rewardedUpgrade->IsLoaded();
}

void AdsManager::GiveDailyReward() {
  // Counts half of the pause as served: a reward paid at second 100 stores 70, so the next
  // interstitial can come once the clock passes 130.
  lastVideoPlayTime = Now() - kAfterRewardPause;
  Engine* e = &GetEngine();
  // Copied now, so another press before the end of the frame cannot change which reward is paid.
  int index = lastClickedReward;
  StartRoutine(AtEndOfFrame([e, index] {
    if (auto* r = e->FindComponent<DailyRewardAdvertReceiver>()) r->GiveReward(index);
  }));
}

void AdsManager::GiveGadgetReward() {
  lastVideoPlayTime = Now() - kAfterRewardPause;
  Engine* e = &GetEngine();
  StartRoutine(AtEndOfFrame([e] {
    auto* gadgets = e->FindComponent<GadgetAdvertReceiver>();
    if (!gadgets) return;
    gadgets->GiveGadgetReward();
    if (auto* level = e->FindComponent<LevelScreen>()) level->gadgetsAdsLoaded = false;
  }));
}

void AdsManager::GiveSpinReward() {
  lastVideoPlayTime = Now() - kAfterRewardPause;
  Engine* e = &GetEngine();
  StartRoutine(AtEndOfFrame([e] {
    if (auto* wheel = e->FindComponent<SpinAdvertReceiver>()) wheel->GiveSpinAdvertReward();
  }));
}

void AdsManager::GiveUpgradeReward() {
  lastVideoPlayTime = Now() - kAfterRewardPause;
  Ref<AdsManager> self(this);
  int vehicle = vehicleID, upgrade = upgradeID;
  StartRoutine(AtEndOfFrame([self, vehicle, upgrade] {
    // The manager and the data are tested here, after the wait, because either may have gone since
    // the call.
    if (!self || !DataManager::instance) return;
    auto& vehicles = DataManager::instance->data.vehicles;
    // A request for a vehicle or track that does not exist pays nothing rather than write past the list.
    if (vehicle < 0 || vehicle >= static_cast<int>(vehicles.size())) return;
    auto& tracks = vehicles[vehicle].upgrades;
    if (upgrade < 0 || upgrade >= static_cast<int>(tracks.size())) return;
    // Both levels rise together, so a track with active level 2 and unlocked level 4 goes to 3 and
    // 5.
    tracks[upgrade].activeLevel += 1;
    tracks[upgrade].unlockedLevel += 1;
    self->RefreshUpgradePanels();
  }));
}

void AdsManager::OnUpgradeAdLoaded() {
  Ref<AdsManager> self(this);
  StartRoutine(AtEndOfFrame([self] {
    if (self) self->RefreshUpgradePanels();
  }));
}

void AdsManager::RefreshUpgradePanels() {
  // The assigned panels go in first; one that the scene search finds again is not added a second
  // time.
  std::vector<UpgradePanelView*> panels;
  for (auto& p : upgradePanels)
    if (p) panels.push_back(p.get());
  // Panels the menu built after this manager are found in the scene.
  for (auto* p : GetEngine().FindComponents<UpgradePanelView>(true))
    if (std::find(panels.begin(), panels.end(), p) == panels.end()) panels.push_back(p);
  for (auto* p : panels) p->Refresh();
}

void AdsManager::OnAndroidTV() {
  // Set before the test for ads, so interstitials and banners stay blocked on a TV even when no
  // ads component was found.
  isATV = true;
  if (!ads) return;
  ads->DestroyAdvert(ads->bannerView);
  ads->DestroyAdvert(ads->interstitial);
}

void AdsManager::DisableAll() {
  if (!ads) return;
  ads->DestroyAdvert(ads->bannerView);
  ads->DestroyAdvert(ads->interstitial);
  ads->DestroyAdvert(ads->rewardedGadget);
  ads->DestroyAdvert(ads->rewardedUnlock);
}

}  // namespace ridgeline
