#pragma once
// The daily distance rewards: the distance driven on one calendar day adds up toward three rewards in
// ascending order of cost. A reached reward waits to be collected before the day's progress grows any
// further; collecting pays coins, gems and spins and starts a timed coin multiplier. The one manager is
// reached from the menu and from the worlds.

#include <vector>

#include "core/data.h"
#include "core/partners.h"
#include "core/stored_keys.h"
#include "platform/scene/component.h"

namespace ridgeline {

class Clock;

class DailyRewardsManager : public DailyRewardAdvertReceiver {
 public:
  static inline Ref<DailyRewardsManager> Instance;
  static constexpr const char* DAILY_REWARDS_PROGRESS_PREF = keys::DAILY_REWARDS_PROGRESS;
  static constexpr const char* LAST_PLAYED_DATE_PREF = keys::LAST_PLAYED_DATE;
  static constexpr const char* UNCOLLECTED_REWARDS_PREF = keys::UNCOLLECTED_REWARDS;

  std::vector<DailyReward> rewards;  // content: ascending by cost, at least three
  // 0: nothing pending; k: the reward at position k - 1 was reached and not collected.
  int uncollectedRewards = 0;
  int Progress = 0;
  int ProgressAtStart = 0;

  void Awake() override;
  void OnLevelStart() { ProgressAtStart = Progress; }
  // The run's distance counts toward today's rewards, unless a reward is waiting to be collected.
  void OnLevelEnd(float distance);
  // Pays reward `index` and clears the pending mark; nothing unless that reward is the pending one.
  void GiveReward(int index) override;
  // Whether the coin multiplier is running and how many seconds it still runs (0 when it is not).
  bool HasMultiplier(long long* timeRemaining = nullptr) const;
  void Load();
  void Save();

  // Today's rewards are all collected.
  bool DayDone() const;
  // Collecting goes through a rewarded advert: adverts are shown, an advert manager is there to show
  // them, and the device is not a TV.
  bool AdvertsApply() const;

 private:
  const Clock& TheClock() const;
};

}  // namespace ridgeline
