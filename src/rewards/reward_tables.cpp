/*
 * Turns two JSON texts into the game's reward tables in two passes. First each entry struct's
 * Visit ties its fields to keys and limits while the text is read; then the parse functions check
 * the rules that span several fields or entries and copy the numbers into the runtime types. The
 * first broken rule ends the parse with nullopt and, if the caller passed `error`, a message.
 * LoadRewardTables hands out both tables or neither.
 */
#include "rewards/reward_tables.h"

#include <cmath>

#include "platform/base/text_file.h"
#include "platform/json/content_reader.h"

namespace ridgeline {

namespace {

using json::Count;
using json::Range;

// A duration of 0 means no multiplier runs, and x may then stay at 0; the limit x >= 1 is applied
// in ParseDailyRewards only when the duration is above 0.
struct MultiplierEntry {
  float x = 0;
  int32_t duration = 0;
  template <typename V>
  void Visit(V& v) {
    v("x", x, Range{0, 10, "times the coin's value"});
    v("duration", duration, Range{0, 7 * 24 * 60, "minutes"});
  }
};

struct DailyRewardEntry {
  int32_t cost = 0, coins = 0, gems = 0, spins = 0;
  MultiplierEntry multiplier;
  template <typename V>
  void Visit(V& v) {
    v("cost", cost, Range{1, 1000000, "m"});
    v("coins", coins, Range{0, 1000000, "coins"});
    v("gems", gems, Range{0, 10000, "gems"});
    v("spins", spins, Range{0, 100, "spins"});
    v("multiplier", multiplier);
  }
};

struct DailyRewardsFile {
  std::vector<DailyRewardEntry> rewards;
  template <typename V>
  void Visit(V& v) {
    // The third reward's cost is the day's cap.
    v("rewards", rewards, Count{3, 16});
  }
};

struct SectorEntry {
  int32_t coins = 0, gems = 0, spins = 0, gadget = 0;
  template <typename V>
  void Visit(V& v) {
    v("coins", coins, Range{0, 1000000, "coins"});
    v("gems", gems, Range{0, 10000, "gems"});
    v("spins", spins, Range{0, 100, "spins"});
    v("gadget", gadget, Range{0, 4, "(Magnet 0, CoinsChanger 1, Radar 2, Nitro 3, RestOfFuel 4)"});
  }
};

struct SpeedKey {
  float at = 0, rate = 0;
  template <typename V>
  void Visit(V& v) {
    v("at", at, Range{0, 1, "of the spin"});
    // The lower limit lies above 0 because a rate of 0 would stop the spin's time from advancing.
    v("rate", rate, Range{0.05, 20, "curve time per second"});
  }
};

struct FortuneWheelFile {
  float time = 0, minAngle = 0, maxAngle = 0;
  std::vector<SpeedKey> speed;
  std::vector<SectorEntry> sectors;
  template <typename V>
  void Visit(V& v) {
    v("time", time, Range{0.5, 30, "s"});
    v("minAngle", minAngle, Range{0, 36000, "degrees"});
    v("maxAngle", maxAngle, Range{0, 36000, "degrees"});
    v("speed", speed, Count{1, 32});
    // The wheel stops 2 to 10 degrees into a sector: a sector narrower than that could be overshot.
    v("sectors", sectors, Count{2, 36});
  }
};

}  // namespace

std::optional<std::vector<DailyReward>> ParseDailyRewards(std::string_view text, const std::string& fileName,
                                                          std::string* error) {
  DailyRewardsFile file;
  if (!json::ReadContent(text, fileName, file, error)) return std::nullopt;
  // Returns nullopt itself, so a check can report and leave in one statement; `error` may be null.
  auto fail = [&](const std::string& field,
                  const std::string& why) -> std::optional<std::vector<DailyReward>> {
    if (error) *error = fileName + ": field " + field + ": " + why;
    return std::nullopt;
  };
  // The third reward's cost is the day's cap.
  if (file.rewards.size() < 3)
    return fail("rewards", "needs at least three rewards, the third being the day's last");
  std::vector<DailyReward> out;
  for (size_t i = 0; i < file.rewards.size(); ++i) {
    const auto& e = file.rewards[i];
    std::string at = "rewards[" + std::to_string(i) + "]";
    // Costs must rise strictly: 500 followed by 500 is refused, as is 500 followed by 400. The
    // first entry has nothing before it to compare with.
    if (i > 0 && e.cost <= file.rewards[i - 1].cost)
      return fail(at + ".cost", "must be above the cost before it");
    // For example x 0.5 for 10 minutes is refused, while x 0 with duration 0 passes as a reward
    // without a multiplier.
    if (e.multiplier.duration > 0 && e.multiplier.x < 1)
      return fail(at + ".multiplier.x", "a running multiplier below 1 would take coins away");
    DailyReward r;
    r.cost = e.cost;
    r.coins = e.coins;
    r.gems = e.gems;
    r.spins = e.spins;
    r.multiplier.x = e.multiplier.x;
    r.multiplier.duration = e.multiplier.duration;
    out.push_back(r);
  }
  return out;
}

std::optional<FortuneWheelSettings> ParseFortuneWheel(std::string_view text, const std::string& fileName,
                                                      std::string* error) {
  FortuneWheelFile file;
  if (!json::ReadContent(text, fileName, file, error)) return std::nullopt;
  auto fail = [&](const std::string& field, const std::string& why) -> std::optional<FortuneWheelSettings> {
    if (error) *error = fileName + ": field " + field + ": " + why;
    return std::nullopt;
  };
  // Equal angles are allowed and leave the extra turn no range to vary in.
  if (file.maxAngle < file.minAngle) return fail("maxAngle", "must not be below minAngle");
  // Besides keeping the keys in order, this guarantees that the time differences divided by below
  // are never 0.
  for (size_t i = 1; i < file.speed.size(); ++i)
    if (file.speed[i].at <= file.speed[i - 1].at)
      return fail("speed[" + std::to_string(i) + "].at", "must be after the key before it");
  FortuneWheelSettings out;
  out.time = file.time;
  out.minAngle = file.minAngle;
  out.maxAngle = file.maxAngle;
  // Straight lines between the keys: a curve through positive keys then stays positive, so a spin ends.
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < file.speed.size(); ++i) {
    // Both tangents start at 0. The first key keeps that on its incoming side and the last on its
    // outgoing side, as no segment lies there; a single key keeps both.
    Keyframe k{file.speed[i].at, file.speed[i].rate, 0, 0};
    if (i > 0) {
      const auto& p = file.speed[i - 1];
      // The slope of the segment from the key before. With keys (0, 2) and (0.5, 1) it is (1 - 2)
      // / (0.5 - 0) = -2, the same value the earlier key gets as its outgoing tangent. Both ends
      // must agree, or the segment would bend away from the straight line.
      k.inTangent = (k.value - p.rate) / (k.time - p.at);
    }
    if (i + 1 < file.speed.size()) {
      const auto& n = file.speed[i + 1];
      k.outTangent = (n.rate - k.value) / (n.at - k.time);
    }
    keys.push_back(k);
  }
  out.speed = AnimationCurve(std::move(keys));
  // The file's order is kept, since a reward's index is its sector.
  for (const auto& s : file.sectors) out.rewards.push_back({s.coins, s.gems, s.spins, s.gadget});
  return out;
}

std::optional<RewardTables> LoadRewardTables(const std::filesystem::path& contentDir, std::string* error) {
  RewardTables tables;
  auto dailyFile = contentDir / "rewards" / "daily_rewards.json";
  auto wheelFile = contentDir / "rewards" / "fortune_wheel.json";
  // One buffer serves both files: the parsed daily rewards hold copied numbers and do not refer
  // back to the text.
  std::string text;
  if (!ReadTextFile(dailyFile, text, json::kMaxContentBytes, error)) return std::nullopt;
  auto daily = ParseDailyRewards(text, dailyFile.string(), error);
  if (!daily) return std::nullopt;
  if (!ReadTextFile(wheelFile, text, json::kMaxContentBytes, error)) return std::nullopt;
  auto wheel = ParseFortuneWheel(text, wheelFile.string(), error);
  if (!wheel) return std::nullopt;
  // Reached only when both files parsed, so a caller never gets a half-filled table.
  tables.daily = std::move(*daily);
  tables.wheel = std::move(*wheel);
  return tables;
}

}  // namespace ridgeline
