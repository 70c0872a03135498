#pragma once
// What the scene flow and the save data need from parts built above them (sound, adverts, the TV
// pointer, the menu). Each is a component base class here; the real component derives from it, so core
// never depends upward and a scene without that part simply has none.

#include <string>

#include "platform/scene/component.h"

namespace ridgeline {

// The game's sound player (the audio manager derives from it).
class SoundPlayer : public Component {
 public:
  static inline Ref<SoundPlayer> current;  // the live player, set by the one that survives
  virtual void Play(const std::string& name) = 0;
  virtual void Stop(const std::string& name) = 0;
  virtual void ChangeTime(const std::string& name, float seconds) = 0;
  virtual void UnmuteAll() = 0;
  virtual void MuteMusic() = 0;
  virtual void MuteSfxInstant() = 0;
  // The coin voice, whose pitch climbs while coins keep coming.
  virtual void PlayCoin() = 0;
};

// The advert manager (rewards/ads_manager.h) as the rest of the game reaches it: the scene flow, the
// run, the upgrade panels, the gadget offers, the daily rewards and the prize wheel. Everything does
// nothing while adverts are off (`PlayerData.ads` false).
class AdvertFlow : public Component {
 public:
  static inline Ref<AdvertFlow> current;  // the live advert manager
  // The interstitial, at most once a minute (30 s after a granted rewarded advert); never on a TV.
  virtual void TryShowVideoAd() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  // Rewarded adverts. Each shows the internet popup when it cannot be shown now (offline or not loaded
  // yet); the reward is paid at the end of the frame it was earned in, through the receivers below.
  virtual void ShowDailyRewardAdvert(int index) = 0;
  virtual void ShowGadgetRewardAdvert() = 0;
  virtual void ShowSpinAdvert() = 0;
  virtual void ShowUpgradeAdvert(int vehicle, int upgrade) = 0;
  // Whether to offer the button: false with adverts off; true when offline (its press explains why
  // nothing plays); otherwise whether the placement's advert is loaded.
  virtual bool IsGadgedAdLoaded() const = 0;
  virtual bool IsSpinAdLoaded() const = 0;
  virtual bool IsUpgradeAdLoaded() const = 0;
  // The device is a TV: no banner and no interstitial from now on; rewarded adverts stay.
  virtual void OnAndroidTV() {}
};

// The receivers of rewarded adverts' payments. The advert manager looks for the one in the loaded
// scenes (kept objects included) at the end of the frame the reward was earned in; with none there,
// nothing is paid. The owner of each reward derives from its receiver.
class GadgetAdvertReceiver : public Component {
 public:
  // The gadgets manager: one more of the gadget last asked for, used at once.
  virtual void GiveGadgetReward() = 0;
};
class SpinAdvertReceiver : public Component {
 public:
  // The prize wheel: one daily spin used, the wheel spun, the spins saved.
  virtual void GiveSpinAdvertReward() = 0;
};
class DailyRewardAdvertReceiver : public Component {
 public:
  // The daily rewards manager: pays reward `index` (zero-based).
  virtual void GiveReward(int index) = 0;
};
// Every upgrade panel; refreshed after an upgrade advert loads or pays (its advert button may change).
class UpgradePanelView : public Component {
 public:
  virtual void Refresh() = 0;
};
// The level's screen: whether its gadget buttons may offer a rewarded advert.
class LevelScreen : public Component {
 public:
  bool gadgetsAdsLoaded = false;
};

// The TV hand pointer switch; owns the process-wide TV flag.
class TvPointerSwitch : public Component {
 public:
  static inline bool IsAndroidTV = false;
  // Both do nothing unless IsAndroidTV.
  virtual void Enable() = 0;
  virtual void Disable() = 0;
};

// The menu's vehicle on show.
class VehicleSelection : public Component {
 public:
  int activeVehicle = 0;
};

// The menu's play control: opens the prize wheel with its tutorial on a first play.
class FirstPlayTutorial : public Component {
 public:
  virtual void ShowFortuneWheel() = 0;
};

}  // namespace ridgeline
