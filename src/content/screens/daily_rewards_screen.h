#pragma once
// The daily rewards' screens in the game's look: the menu panel with one card per reward, the popup
// that shows a collected reward's payout, the running multiplier's badge and the strip on the game-over
// screen.

#include <vector>

#include "content/ui_kit.h"
#include "core/data.h"

namespace ridgeline {
class DailyRewardsMenu;
class DailyRewardsCollector;
class DailyRewardsReminder;
class MultiplierLabel;
}  // namespace ridgeline

namespace ridgeline::screens {

// A bar (a slider nobody drags) with a track and a green fill.
ui::Slider* RewardBar(kit::UiKit& kit, SceneObject* parent, const std::string& name, const kit::Place& p);
// A gift box from shapes; `reward` picks its colours.
SceneObject* GiftArt(kit::UiKit& kit, SceneObject* parent, const std::string& name, int reward,
                     const kit::Place& p);

// "DailyRewardsPanel": the full-screen panel listing `rewards` (shown by its animator's flag "show").
DailyRewardsMenu* BuildDailyRewardsPanel(Engine& engine, kit::UiKit& kit, SceneObject* parent,
                                         const std::vector<DailyReward>& rewards);
// "DailyRewardsCollector": the payout popup; its button focuses `toSelectWhenCollected` on closing.
DailyRewardsCollector* BuildRewardCollector(Engine& engine, kit::UiKit& kit, SceneObject* parent,
                                            int rewardCount, SceneObject* toSelectWhenCollected);
// "MultiplierBadge": the factor and the minutes left of a running coin multiplier.
MultiplierLabel* BuildMultiplierBadge(Engine& engine, kit::UiKit& kit, SceneObject* parent,
                                      const kit::Place& p);
// "DailyRewardsReminder": the strip of the game-over card (width 800).
DailyRewardsReminder* BuildRewardReminder(Engine& engine, kit::UiKit& kit, SceneObject* parent,
                                          const kit::Place& p, int rewardCount);

}  // namespace ridgeline::screens
