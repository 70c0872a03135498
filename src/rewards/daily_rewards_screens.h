#pragma once
// The screens of the daily rewards: the menu panel listing the day's rewards, the strip on the
// game-over screen that slides the day's progress up by the run's distance, the popup that shows what a
// collected reward paid, the "Day N" label and the running multiplier's badge.

#include <string>
#include <vector>

#include "core/data.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class DailyRewardsManager;
class DailyRewardsMenu;

// A bar that shows a value out of a maximum.
void SetBar(ui::Slider* bar, int value, int maximum);

// One entry of the menu panel; its position among its siblings is its reward's index.
class DailyRewardsMenuGift : public Component {
 public:
  Ref<ui::Text> value;
  Ref<ui::Slider> slider;
  Ref<SceneObject> hidingPanel;   // the cover over a reward that is done
  Ref<SceneObject> collectPanel;  // holds the two collect buttons
  Ref<SceneObject> collect;       // with the advert mark
  Ref<SceneObject> collectNoAds;
  Ref<DailyRewardsMenu> menu;

  void Awake() override;
  void ShowCollectButton();
  void HideCollectButton();
  // Both collect buttons.
  void OnAdClicked();
  int Index() const;
};

class DailyRewardsMenu : public Component {
 public:
  Ref<ui::Animator> animator;                       // flag "show"
  std::vector<Ref<DailyRewardsMenuGift>> elements;  // taken at creation: entry i shows reward i

  void Awake() override;
  // Opening redraws, so the figures are current.
  void Show();
  void Hide();
  void Refresh();
};

// The strip on the game-over screen.
class DailyRewardsReminder : public Component {
 public:
  Ref<ui::Animator>
      animator;  // flags "show" and "showNoAds": the collect button with or without the advert mark
  Ref<ui::Text> value;
  Ref<ui::Slider> slider;
  Ref<SceneObject> icons;  // one child per reward, in reward order
  float delay = 0.6f;      // content: seconds before the slide starts
  float time = 1.5f;       // content: seconds the slide lasts
  Ref<DailyRewardsManager> rewardsManager;
  bool waitForAd = false;
  int progress = 0;  // the value the bar shows during the slide

  void Awake() override;
  // At game over, after the run's distance was counted.
  void Refresh();
  // After every collection: draws the final state.
  void HideButtons();
  void OnAdClicked();
  void OnAdFinished() {}
  // The first reward costing more than `p`, else the last reward.
  const DailyReward* GetNextReward(int p) const;
  void SetIcon(const DailyReward* r);
  bool Sliding() const { return sliding_; }

 private:
  Routine Slide();
  const std::vector<DailyReward>* Rewards() const;
  void ShowCollect();
  bool sliding_ = false;
};

// The popup that shows what a collected reward paid.
class DailyRewardsCollector : public Component {
 public:
  Ref<ui::Animator> animator;  // flag "show"
  Ref<SceneObject> icons;      // one child per reward
  Ref<ui::Text> coins, gems, spins, multiplier;
  Ref<SceneObject> next;  // focused when it opens
  Ref<ui::CanvasGroup> group;
  Ref<SceneObject> toSelectWhenCollected;  // focused when it closes

  void Show(int reward, const DailyReward& dailyReward);
  void Hide();
  void SetSelected(SceneObject* o);
};

// "Day 2": the localized word for "day" and a number.
class LocalizeDayString : public Component {
 public:
  int number = 1;
  Ref<ui::Text> text;
  void Start() override;
};

// The running coin multiplier's factor and remaining minutes and seconds; faded out when none runs.
class MultiplierLabel : public Component {
 public:
  MultiplierLabel() { ReceiveHooks(kHookUpdate); }
  Ref<ui::Text> timeRemainingText, multiplierText;
  Ref<ui::CanvasGroup> enableIfHasMultiplier;
  void Update() override;
};

// The factor as the game writes it: "1.5", "2".
std::string FactorText(float x);

}  // namespace ridgeline
