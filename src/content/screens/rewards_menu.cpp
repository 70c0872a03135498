/*
 * Connects the daily rewards and the prize wheel to the menu. RegisterRewardScreens only stores
 * two builders; each runs later with the menu's context, creates its panel, hooks the entry button
 * and adds a component that switches the button's dot. AttachFirstPlayWheel searches for the wheel
 * such a builder made, so it has to come after the menu is built. The rewards manager is separate
 * from both and outlives scene loads.
 */
#include "content/screens/rewards_menu.h"

#include "content/screens/daily_rewards_screen.h"
#include "content/screens/fortune_wheel_screen.h"
#include "content/screens/menu_entry_points.h"
#include "core/data_manager.h"
#include "core/keep_alive.h"
#include "economy/menu_animator.h"
#include "rewards/daily_rewards_manager.h"
#include "rewards/daily_rewards_screens.h"
#include "rewards/fortune_wheel.h"

namespace ridgeline::screens {

using ui::Color;

namespace {

// A dot on a menu button that says something waits inside.
SceneObject* Dot(kit::UiKit& kit, ui::Button* button) {
  SceneObject* d = kit.Node(&button->Object(), "Dot", {{1, 0}, {8, -8}, {38, 38}});
  auto* img = d->AddComponent<ui::Image>();
  img->color = kit.Style().colors.danger;
  img->cornerRadius = 19;
  img->outlineWidth = 4;
  img->outlineColor = Color(1, 1, 1);
  // Taps on the dot must reach the button beneath it.
  img->raycastTarget = false;
  d->SetActive(false);
  return d;
}

// Lights the daily rewards' dot while a reward waits to be collected.
class DailyRewardsDot : public Component {
 public:
  DailyRewardsDot() { ReceiveHooks(kHookUpdate); }
  Ref<SceneObject> dot;
  void Update() override {
    auto* m = DailyRewardsManager::Instance.get();
    // Checked every frame, so the dot follows the count without being told; with no manager it
    // stays dark.
    if (dot) dot->SetActive(m && m->uncollectedRewards > 0);
  }
};

// Lights the wheel's dot while a spin can be had without gems.
class FortuneWheelDot : public Component {
 public:
  FortuneWheelDot() { ReceiveHooks(kHookUpdate); }
  Ref<SceneObject> dot;
  Ref<FortuneWheel> wheel;
  void Update() override {
    if (!dot || !wheel || !wheel->dataManager) return;
    // Either saved spins or the wheel's daily ones light the dot, and it goes dark while the wheel
    // turns.
    dot->SetActive(!wheel->Spinning() && (wheel->dataManager->data.spins > 0 || wheel->dailySpins > 0));
  }
};

}  // namespace

DailyRewardsManager* CreateDailyRewardsManager(Engine& engine, const RewardTables& tables) {
  // The tables of a later call are ignored.
  if (DailyRewardsManager::Instance) return DailyRewardsManager::Instance.get();
  // Waking is held back until the reward table is set, so the manager does not wake with an empty
  // one.
  engine.HoldWake();
  SceneObject* o = engine.CreateObject("DailyRewardsManager");
  o->AddComponent<KeepAlive>();
  auto* m = o->AddComponent<DailyRewardsManager>();
  m->rewards = tables.daily;
  engine.ReleaseWake();
  return m;
}

void RegisterRewardScreens(const RewardTables& tables) {
  // The builder runs after this function has returned, so it keeps its own copy of the table
  // rather than the caller's reference.
  RegisterMenuEntry(MenuEntry::DailyRewards, [daily = tables.daily](const MenuEntryContext& c) {
    auto* panel = BuildDailyRewardsPanel(c.engine, c.kit, c.overlay, daily);
    SceneObject* close = panel->Object().FindChild("Card/CloseButton");
    // The payout popup over the panel; closing it hands the focus back to the panel.
    BuildRewardCollector(c.engine, c.kit, c.overlay, static_cast<int>(daily.size()), close);
    // The running multiplier, in the column of the two reward buttons, under the wheel's.
    if (SceneObject* column = c.button->Object().Parent()) {
      auto* rt = c.button->Object().GetComponent<ui::RectTransform>();
      // Skips two buttons of equal height with gaps of 20: a button 120 high puts the badge 280
      // below this one's position.
      Vec2 at = rt ? rt->anchoredPosition + Vec2(0, 2 * (rt->sizeDelta.y + 20)) : Vec2(50, 450);
      float width = rt ? rt->sizeDelta.x : 300;
      BuildMultiplierBadge(c.engine, c.kit, column, {{0, 0}, at, {width, 70}});
    }
    Ref<DailyRewardsMenu> ref(panel);
    c.button->onClick.AddPersistentListener([ref] {
      if (ref) ref->Show();
    });
    // Sits on the menu root, not on the dot, so that it does not depend on the object it switches
    // off.
    c.menuRoot->AddComponent<DailyRewardsDot>()->dot = Dot(c.kit, c.button);
  });
  RegisterMenuEntry(MenuEntry::FortuneWheel, [wheelSettings = tables.wheel](const MenuEntryContext& c) {
    auto* wheel = BuildFortuneWheelPanel(c.engine, c.kit, c.overlay, wheelSettings);
    Ref<FortuneWheel> ref(wheel);
    c.button->onClick.AddPersistentListener([ref] {
      if (ref) ref->Show();
    });
    auto* dot = c.menuRoot->AddComponent<FortuneWheelDot>();
    dot->dot = Dot(c.kit, c.button);
    dot->wheel = wheel;
  });
}

void AttachFirstPlayWheel(Engine& engine, PlayButton& playButton) {
  auto* wheel = engine.FindComponent<FortuneWheel>(true);
  // Without a wheel the play control's callback is left as it was.
  if (!wheel) return;
  auto* tutorial = playButton.Object().AddComponent<FortuneWheelTutorial>();
  tutorial->fortuneWheel = wheel;
  // The button and hands are copied now, so the play control must already have them.
  tutorial->fortuneWheelButton = playButton.fortuneWheelButton;
  tutorial->tutorialHand1 = playButton.tutorialHand1;
  tutorial->tutorialHand2 = playButton.tutorialHand2;
  Ref<FortuneWheelTutorial> ref(tutorial);
  playButton.fortuneWheel = [ref] {
    if (ref) ref->ShowFortuneWheel();
  };
}

}  // namespace ridgeline::screens
