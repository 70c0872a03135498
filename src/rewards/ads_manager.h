#pragma once
// The adverts: AdsManager decides what to show and when, and pays the rewards; AdmobAds (admob_ads.h)
// keeps one advert of each placement loaded through the advert service; InternetPopup says that an
// advert cannot be shown now.
//
// How other parts use it (through AdvertFlow::current in core/partners.h, or AdsManager::instance here):
//   - a rewarded button:   offer it while IsSpinAdLoaded() / IsUpgradeAdLoaded() / IsGadgedAdLoaded();
//                          on press ShowSpinAdvert() / ShowUpgradeAdvert(v, u) / ShowGadgetRewardAdvert()
//                          / ShowDailyRewardAdvert(i);
//   - the payment:         derive the reward's owner from its receiver in core/partners.h
//                          (DailyRewardAdvertReceiver::GiveReward(i), SpinAdvertReceiver,
//                          GadgetAdvertReceiver); upgrade panels derive from UpgradePanelView and are
//                          refreshed after an upgrade advert loads or pays (the upgrade level itself is
//                          raised here);
//   - nothing to check first: every call does nothing while adverts are off (PlayerData.ads false).

#include <vector>

#include "core/partners.h"
#include "platform/scene/component.h"

namespace ridgeline {

class AdmobAds;
class InternetPopup;

class AdsManager : public AdvertFlow {
 public:
  // The pause between interstitials, and how much of it a granted rewarded advert counts as served.
  static constexpr double kInterstitialPause = 60.0;
  static constexpr double kAfterRewardPause = 30.0;

  Ref<AdmobAds> ads;
  Ref<InternetPopup> internetPopup;
  static inline Ref<AdsManager> instance;
  int lastClickedReward = 0;
  double lastVideoPlayTime = 0;  // real seconds since start of the last interstitial attempt
  bool isATV = false;
  int vehicleID = 0, upgradeID = 0;
  std::vector<Ref<UpgradePanelView>> upgradePanels;  // more are found in the scene when refreshing

  bool HaveAds() const;

  void Awake() override;
  void OnDestroy() override;

  void TryShowVideoAd() override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowDailyRewardAdvert(int index) override;
  void ShowGadgetRewardAdvert() override;
  void ShowSpinAdvert() override;
  void ShowUpgradeAdvert(int vehicle, int upgrade) override;
  bool IsGadgedAdLoaded() const override;
  bool IsSpinAdLoaded() const override;
  bool IsUpgradeAdLoaded() const override;

  // From AdmobAds' advert events.
  void GiveDailyReward();
  void GiveGadgetReward();
  void GiveSpinReward();
  void GiveUpgradeReward();
  void OnUpgradeAdLoaded();

  void OnAndroidTV() override;
  void DisableAll();

 private:
  double Now() const;
  void RefreshUpgradePanels();
  void ShowInternetPopup();
};

}  // namespace ridgeline
