#pragma once
// The daily rewards and the prize wheel in the menu: the long-lived rewards manager, the two screens at
// the menu's entry points ("DailyRewardsButton", "FortuneWheelButton"), the payout popup, the running
// multiplier's badge, and the first play's opening of the wheel by the play control.

#include "content/ui_kit.h"
#include "rewards/reward_tables.h"

namespace ridgeline {
class DailyRewardsManager;
class PlayButton;
}  // namespace ridgeline

namespace ridgeline::screens {

// The manager, kept across loads; a second call keeps the first one.
DailyRewardsManager* CreateDailyRewardsManager(Engine& engine, const RewardTables& tables);
// Registers both screens at the menu's entry points; call before the menu is built.
void RegisterRewardScreens(const RewardTables& tables);
// The play control opens the wheel, with its tutorial hand, while a new player has not spun yet.
void AttachFirstPlayWheel(Engine& engine, PlayButton& playButton);

}  // namespace ridgeline::screens
