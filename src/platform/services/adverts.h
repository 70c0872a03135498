#pragma once
// The advert service: banner, interstitial and rewarded adverts and their events. The game's advert
// flows sit above this; the platform only shows adverts and reports what happened.

#include <functional>
#include <string>

namespace ridgeline {

enum class AdvertEvent { Loaded, FailedToLoad, Opened, Closed, Rewarded, FailedToShow };

class AdvertService {
 public:
  virtual ~AdvertService() = default;
  virtual void Initialize() = 0;
  virtual void ShowBanner(const std::string& unitId) = 0;
  virtual void HideBanner() = 0;
  virtual bool BannerShown() const = 0;
  virtual void LoadInterstitial(const std::string& unitId) = 0;
  virtual bool InterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;
  virtual void LoadRewarded(const std::string& unitId) = 0;
  virtual bool RewardedReady(const std::string& unitId) const = 0;
  virtual void ShowRewarded(const std::string& unitId) = 0;
  // Events arrive on the main thread in a later frame, with the unit they concern.
  void SetListener(std::function<void(AdvertEvent, const std::string& unitId)> listener) {
    listener_ = std::move(listener);
  }

 protected:
  void Notify(AdvertEvent e, const std::string& unitId) {
    if (listener_) listener_(e, unitId);
  }

 private:
  std::function<void(AdvertEvent, const std::string&)> listener_;
};

}  // namespace ridgeline
