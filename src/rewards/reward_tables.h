#pragma once
// The reward content: the day's distance rewards and the prize wheel (its sectors, spin length, extra
// turn and speed curve), read strictly from the content folder's "rewards" files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data.h"
#include "platform/base/curve.h"

namespace ridgeline {

struct FortuneWheelSettings {
  float time = 0;                    // length of a spin in curve time
  float minAngle = 0, maxAngle = 0;  // range of the random extra turn, degrees
  AnimationCurve speed;              // rate of the spin's time over its progress 0..1; above 0 throughout
  std::vector<FortuneWheelReward> rewards;  // one per sector, in sector order
};

struct RewardTables {
  std::vector<DailyReward> daily;  // ascending by cost, at least three
  FortuneWheelSettings wheel;
};

// Nothing, with `error` naming the file and the field, for text that breaks a rule.
std::optional<std::vector<DailyReward>> ParseDailyRewards(std::string_view text, const std::string& fileName,
                                                          std::string* error);
std::optional<FortuneWheelSettings> ParseFortuneWheel(std::string_view text, const std::string& fileName,
                                                      std::string* error);
// Both files under `contentDir`/rewards.
std::optional<RewardTables> LoadRewardTables(const std::filesystem::path& contentDir, std::string* error);

}  // namespace ridgeline
