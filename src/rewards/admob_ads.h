#pragma once
// The advert service wrapper: creates, loads, reloads and retries one advert per placement, and
// reloads everything when the connection comes back. The six unit identifiers are build settings
// (the RIDGELINE_AD_UNIT_* cache variables).

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/component.h"

namespace ridgeline {

class Advert;
class AdvertService;
class AdsManager;

class AdmobAds : public Component {
 public:
  AdmobAds() { ReceiveHooks(kHookUpdate); }

  static const char* const InterstitialId;
  static const char* const RewardedGadgetId;
  static const char* const RewardedUnlockId;  // the daily-reward placement
  static const char* const RewardedSpinId;
  static const char* const RewardedUpgradeId;
  static const char* const BannerId;

  std::shared_ptr<Advert> bannerView;
  std::shared_ptr<Advert> rewardedGadget, rewardedUnlock, rewardedSpin, rewardedUpgrade;
  std::shared_ptr<Advert> interstitial;
  Ref<AdsManager> adsManager;
  bool internetBreak = false;

  // The device reports a network.
  bool Internet() const;

  void Awake() override;
  void Update() override;  // the connection watch

  void RequestBanner();
  void RequestInterstitial();
  void LoadRewardedAdGadget();
  void LoadRewardedAdDailyReward();
  void LoadRewardedAdSpin();
  void LoadRewardedAdUpgrade();
  void ReloadAllAds();
  void ShowVideoAd();
  // Takes an advert away for good (the banner when a world loads, everything on a TV).
  void DestroyAdvert(std::shared_ptr<Advert>& advert);
  AdvertService* Service() const;

 private:
  // Runs `action` once after 1 s of game time, while this component lives.
  void Invoke(void (AdmobAds::*action)());
  std::shared_ptr<Advert> MakeRewarded(const char* unitId, void (AdsManager::*earned)(),
                                       void (AdmobAds::*reload)(), bool retryClosedOnlyOnline,
                                       bool notifyLoaded);
};

}  // namespace ridgeline
