#include "rewards/daily_rewards_manager.h"

#include "core/data_manager.h"
#include "platform/scene/engine.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"

namespace ridgeline {

void DailyRewardsManager::Awake() {
  if (Instance && Instance.get() != this) {
    GetEngine().Destroy(&Object());
    return;
  }
  Instance = this;
}

void DailyRewardsManager::OnLevelEnd(float distance) { (void)distance; }

bool DailyRewardsManager::HasMultiplier(long long* secondsRemaining) const {
  if (secondsRemaining) *secondsRemaining = 0;
  auto dm = DataManager::instance;
  auto* services = GetEngine().GetServices();
  if (!dm || !services || !services->localization || dm->data.multiplierData.endDate.empty()) return false;
  auto end = services->localization->ParseDateTime(dm->data.multiplierData.endDate);
  if (!end) return false;
  long long left = LocalDateTime::Now().SecondsUntil(*end);
  if (left <= 0) return false;
  if (secondsRemaining) *secondsRemaining = left;
  return true;
}

}  // namespace ridgeline
