#include "rewards/daily_rewards_manager.h"

#include <algorithm>
#include <cmath>

#include "core/data_manager.h"
#include "core/partners.h"
#include "core/prefs.h"
#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "platform/services/clock.h"
#include "rewards/daily_rewards_screens.h"

namespace ridgeline {

const Clock& DailyRewardsManager::TheClock() const { return ClockOf(GetEngine().GetServices()); }

void DailyRewardsManager::Awake() {
  if (Instance && Instance.get() != this) {
    GetEngine().Destroy(&Object());
    return;
  }
  Instance = this;
  Load();
}

void DailyRewardsManager::Load() {
  auto& prefs = Prefs(*this);
  std::string stored = prefs.GetString(LAST_PLAYED_DATE_PREF, DateTimeText(LocalDateTime{}));
  auto day = ParseDateTimeText(stored);
  if (!day)
    // Written by another build or edited by hand: it counts as another day, like any day but today.
    log::Warning("stored \"", LAST_PLAYED_DATE_PREF, "\" \"", stored,
                 "\" is not a date; today's rewards start over");
  if (day && *day == TheClock().Today()) {
    Progress = prefs.GetInt(DAILY_REWARDS_PROGRESS_PREF, 0);
    uncollectedRewards = prefs.GetInt(UNCOLLECTED_REWARDS_PREF, 0);
  } else {
    // A reward reached on an earlier day and never collected is gone.
    Progress = 0;
    uncollectedRewards = 0;
  }
  Save();
}

void DailyRewardsManager::Save() {
  auto& prefs = Prefs(*this);
  prefs.SetInt(DAILY_REWARDS_PROGRESS_PREF, Progress);
  // Every save stamps today, so a game left running past midnight carries its progress into the new day.
  prefs.SetString(LAST_PLAYED_DATE_PREF, DateTimeText(TheClock().Today()));
  prefs.SetInt(UNCOLLECTED_REWARDS_PREF, uncollectedRewards);
}

void DailyRewardsManager::OnLevelEnd(float distance) {
  if (uncollectedRewards > 0) return;
  if (rewards.size() < 3) return;
  // Nearest whole metre, halves to the even neighbour; limited so a broken counter cannot overflow.
  double metres = std::nearbyint(std::clamp(static_cast<double>(distance), -1e9, 1e9));
  long long total = static_cast<long long>(Progress) + static_cast<long long>(metres);
  const int top = rewards[2].cost;
  if (total > top) {
    Progress = top;
  } else {
    int cap = top;
    for (const auto& r : rewards)
      if (r.cost > ProgressAtStart) {
        cap = r.cost;
        break;
      }
    Progress = static_cast<int>(std::clamp<long long>(total, 0, cap));
  }
  for (size_t i = 1; i <= rewards.size(); ++i)
    if (Progress >= rewards[i - 1].cost && ProgressAtStart < rewards[i - 1].cost)
      uncollectedRewards = static_cast<int>(i);
  Save();
}

void DailyRewardsManager::GiveReward(int index) {
  if (index < 0 || index >= static_cast<int>(rewards.size())) return;
  // Only the reward that waits is paid, once: a second press of a collect button before it hides, or a
  // second advert report, finds nothing pending.
  if (uncollectedRewards != index + 1) return;
  uncollectedRewards = 0;
  Save();
  const DailyReward r = rewards[static_cast<size_t>(index)];
  if (auto dm = DataManager::instance) {
    Data& d = dm->data;
    d.player.AddMoney(r.coins);
    d.player.AddGems(r.gems);
    d.spins += r.spins;
    d.multiplierData.reward.x = r.multiplier.x;
    d.multiplierData.reward.duration = r.multiplier.duration;
    d.multiplierData.endDate = DateTimeText(TheClock().Now().AddMinutes(r.multiplier.duration));
    dm->SaveData();
  }
  auto& e = GetEngine();
  if (auto* collector = e.FindComponent<DailyRewardsCollector>()) collector->Show(index, r);
  if (auto* menu = e.FindComponent<DailyRewardsMenu>()) menu->Refresh();
  if (auto* reminder = e.FindComponent<DailyRewardsReminder>()) reminder->HideButtons();
}

bool DailyRewardsManager::HasMultiplier(long long* timeRemaining) const {
  if (timeRemaining) *timeRemaining = 0;
  auto dm = DataManager::instance;
  if (!dm) return false;
  auto end = ParseDateTimeText(dm->data.multiplierData.endDate);
  if (!end) return false;
  long long left = TheClock().Now().SecondsUntil(*end);
  if (timeRemaining) *timeRemaining = left;
  return left >= 0;
}

bool DailyRewardsManager::DayDone() const {
  return rewards.size() >= 3 && Progress >= rewards[2].cost && uncollectedRewards == 0;
}

bool DailyRewardsManager::AdvertsApply() const {
  auto dm = DataManager::instance;
  return dm && dm->data.player.ads && AdvertFlow::current && !TvPointerSwitch::IsAndroidTV;
}

}  // namespace ridgeline
