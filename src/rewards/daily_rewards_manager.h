#pragma once
// The daily distance rewards: the one manager the menu and the worlds reach. The reward screens and
// the progress table arrive with the rewards; the run already reports its start and its distance here,
// and coin pickups ask it whether a multiplier is running.

#include "platform/scene/component.h"

namespace ridgeline {

class DailyRewardsManager : public Component {
 public:
  static inline Ref<DailyRewardsManager> Instance;

  int Progress = 0;
  int ProgressAtStart = 0;

  void Awake() override;
  void OnLevelStart() { ProgressAtStart = Progress; }
  // The run's distance; counted toward the day's rewards once the reward table is part of the game.
  void OnLevelEnd(float distance);
  // Whether the coin multiplier won from a daily reward is running, and for how many more seconds.
  bool HasMultiplier(long long* secondsRemaining = nullptr) const;
};

}  // namespace ridgeline
