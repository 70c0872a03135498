#pragma once
// The prize wheel in the menu. A spin is paid with an owned spin, with one of the three daily spins
// (free while adverts are not shown, after a rewarded advert while they are) or with gems; the disc
// turns along an easing curve, stops a few degrees inside a sector and pays that sector's reward.
// The payout is decided when the spin starts and saved with the payment, so a spin is never lost to a
// process that ends before the wheel stops: the next start pays it.

#include <vector>

#include "core/data.h"
#include "core/partners.h"
#include "core/stored_keys.h"
#include "platform/base/curve.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class DataManager;

class FortuneWheel : public SpinAdvertReceiver {
 public:
  using Reward = FortuneWheelReward;
  static constexpr int price = 3;  // gems per bought spin
  static constexpr int kDailySpins = 3;
  static constexpr const char* DAILY_SPINS_PREF = keys::DAILY_SPINS_PREF;
  static constexpr const char* LAST_PLAYED_DATE_PREF = keys::LAST_PLAYED_DATE_SPINS;
  // Where the very first spin of a new player stops (before snapping into its sector), in degrees.
  static constexpr float kFirstPlayTarget = 1470.0f;

  Ref<SceneObject> items;  // the rotating disc
  float time = 5;          // length of a spin in curve time
  float minAngle = 1080, maxAngle = 1800;
  std::vector<Reward> rewards;  // one per sector, in sector order
  Ref<ui::Animator> animator;   // flag "show"
  Ref<SceneObject> advertDailyButton, dailyButton, spinButton, buyButton;
  std::vector<Ref<ui::Button>> buttons;  // in focus order
  Ref<ui::Text> spinsText, dailySpinsText, advertDailySpinsText;
  Ref<AdvertFlow> adsManager;
  AnimationCurve speed;  // rate of the spin's time over its progress 0..1
  Ref<SceneObject> tutorialHand;
  Ref<DataManager> dataManager;
  int dailySpins = kDailySpins;
  float z = 0;  // the disc's angle in degrees; grows with every spin, never wrapped

  void Awake() override;
  // Back on screen (the menu shown again): the pay buttons as they now stand.
  void OnEnable() override;
  // A spin cut short (the menu hidden, the game closing) pays at once.
  void OnDisable() override;

  void Show();
  void Hide();
  void OnSpinButton();
  void OnDailySpinButton();
  void OnAdvertButton();
  void OnBuyButton();
  // The spin advert was watched to its reward.
  void OnSpinAdvertWatched();
  void GiveSpinAdvertReward() override { OnSpinAdvertWatched(); }
  void Spin();
  void RefreshButtons();
  void HideButtons();
  void Load();
  void Save();
  void GiveReward();

  bool Spinning() const { return spinning_; }
  float Target() const { return target_; }
  // The sector under an angle of the disc.
  int SectorAt(float angle) const;
  // Adverts stand between the player and the daily spins: they are shown and something can show them.
  bool AdvertsShown() const;

 private:
  AdvertFlow* Ads() const;
  Routine SpinRoutine();
  float ChooseTarget();
  void Pay(const Reward& r);
  bool spinning_ = false;
  float target_ = 0;
};

// The first play opens the wheel by itself, with the tutorial hands (the play control's share of it).
class FortuneWheelTutorial : public Component {
 public:
  Ref<FortuneWheel> fortuneWheel;
  Ref<ui::Button> fortuneWheelButton;  // the menu button that opens the wheel
  Ref<SceneObject> tutorialHand1, tutorialHand2;
  // Run by the scene flow each time the player is back in the menu from a world.
  void ShowFortuneWheel();
};

}  // namespace ridgeline
