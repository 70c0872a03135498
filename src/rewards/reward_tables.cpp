#include "rewards/reward_tables.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <type_traits>

#include "platform/json/json.h"

namespace ridgeline {

namespace {

struct Range {
  double lo, hi;
  const char* unit = "";
};

std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Blanks out // comments (outside strings) so the files can explain their fields; line breaks stay, so
// parse errors still point at the right line.
std::string StripComments(std::string_view text) {
  std::string out(text);
  bool inString = false;
  for (size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    }
  }
  return out;
}

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

// Every member a record lists must be present, of its type and within its range; any other member is
// refused, so a misspelt name cannot silently read as missing.
class StrictReader {
 public:
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  template <typename T>
  void operator()(const char* name, T& field) {
    Member(name, field, nullptr);
  }
  template <typename T>
  void operator()(const char* name, T& field, Range range) {
    Member(name, field, &range);
  }

  template <typename T>
  void ReadRecord(json::Node n, T& record) {
    if (!n.IsObject()) return Fail("expected an object");
    json::Node saved = node_;
    std::vector<std::string> savedSeen = std::move(seen_);
    node_ = n;
    seen_.clear();
    record.Visit(*this);
    if (!Failed())
      for (const auto& member : n.MemberNames())
        if (std::find(seen_.begin(), seen_.end(), member) == seen_.end()) {
          path_.push_back(member);
          Fail("unknown field");
          path_.pop_back();
          break;
        }
    node_ = saved;
    seen_ = std::move(savedSeen);
  }

  void Fail(const std::string& why) {
    if (Failed()) return;
    std::string where;
    for (const auto& p : path_) {
      if (!where.empty() && p[0] != '[') where += '.';
      where += p;
    }
    error_ = "field " + (where.empty() ? std::string("(root)") : where) + ": " + why;
  }

 private:
  template <typename T>
  void Member(const char* name, T& field, const Range* range) {
    if (Failed()) return;
    seen_.push_back(name);
    path_.push_back(name);
    json::Node m = node_.Member(name);
    if (!m.Exists() || m.IsNull())
      Fail("missing");
    else
      Read(m, field, range);
    path_.pop_back();
  }

  void Check(double v, const Range* range) {
    if (!range) return;
    std::string unit = *range->unit ? std::string(" ") + range->unit : std::string();
    if (v < range->lo)
      Fail(Number(v) + " is below the minimum " + Number(range->lo) + unit);
    else if (v > range->hi)
      Fail(Number(v) + " is above the maximum " + Number(range->hi) + unit);
  }

  template <typename T>
  void Read(json::Node n, T& field, const Range* range) {
    if constexpr (std::is_integral_v<T>) {
      if (!n.IsInteger()) return Fail("expected a whole number");
      int64_t v = n.GetInt();
      Check(static_cast<double>(v), range);
      if (!Failed() && (v < INT32_MIN || v > INT32_MAX)) return Fail("out of range");
      field = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!n.IsNumber() || !std::isfinite(n.GetDouble())) return Fail("expected a number");
      Check(n.GetDouble(), range);
      field = static_cast<T>(n.GetDouble());
    } else if constexpr (IsVector<T>::value) {
      if (!n.IsArray()) return Fail("expected an array");
      field.assign(n.Size(), typename T::value_type{});
      for (size_t i = 0; i < n.Size() && !Failed(); ++i) {
        path_.push_back("[" + std::to_string(i) + "]");
        if (n.At(i).IsNull())
          Fail("missing");
        else
          Read(n.At(i), field[i], range);
        path_.pop_back();
      }
    } else {
      ReadRecord(n, field);
    }
  }

  json::Node node_;
  std::vector<std::string> path_;
  std::vector<std::string> seen_;
  std::string error_;
};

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
    v("rewards", rewards);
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
    v("speed", speed);
    v("sectors", sectors);
  }
};

template <typename T>
bool ReadStrict(std::string_view text, const std::string& fileName, T& out, std::string* error) {
  json::Document doc;
  std::string parseError;
  if (!doc.Parse(StripComments(text), &parseError)) {
    if (error) *error = fileName + ": not JSON: " + parseError;
    return false;
  }
  StrictReader reader;
  reader.ReadRecord(doc.Root(), out);
  if (reader.Failed()) {
    if (error) *error = fileName + ": " + reader.Error();
    return false;
  }
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::vector<DailyReward>> ParseDailyRewards(std::string_view text, const std::string& fileName,
                                                          std::string* error) {
  DailyRewardsFile file;
  if (!ReadStrict(text, fileName, file, error)) return std::nullopt;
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
    if (i > 0 && e.cost <= file.rewards[i - 1].cost)
      return fail(at + ".cost", "must be above the cost before it");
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
  if (!ReadStrict(text, fileName, file, error)) return std::nullopt;
  auto fail = [&](const std::string& field, const std::string& why) -> std::optional<FortuneWheelSettings> {
    if (error) *error = fileName + ": field " + field + ": " + why;
    return std::nullopt;
  };
  if (file.maxAngle < file.minAngle) return fail("maxAngle", "must not be below minAngle");
  // The wheel stops 2 to 10 degrees into a sector: a sector narrower than that could be overshot.
  if (file.sectors.size() < 2 || file.sectors.size() > 36) return fail("sectors", "needs 2 to 36 sectors");
  if (file.speed.empty()) return fail("speed", "needs at least one key");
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
    Keyframe k{file.speed[i].at, file.speed[i].rate, 0, 0};
    if (i > 0) {
      const auto& p = file.speed[i - 1];
      k.inTangent = (k.value - p.rate) / (k.time - p.at);
    }
    if (i + 1 < file.speed.size()) {
      const auto& n = file.speed[i + 1];
      k.outTangent = (n.rate - k.value) / (n.at - k.time);
    }
    keys.push_back(k);
  }
  out.speed = AnimationCurve(std::move(keys));
  for (const auto& s : file.sectors) out.rewards.push_back({s.coins, s.gems, s.spins, s.gadget});
  return out;
}

std::optional<RewardTables> LoadRewardTables(const std::filesystem::path& contentDir, std::string* error) {
  RewardTables tables;
  auto dailyFile = contentDir / "rewards" / "daily_rewards.json";
  auto wheelFile = contentDir / "rewards" / "fortune_wheel.json";
  auto dailyText = ReadFile(dailyFile, error);
  if (!dailyText) return std::nullopt;
  auto daily = ParseDailyRewards(*dailyText, dailyFile.string(), error);
  if (!daily) return std::nullopt;
  auto wheelText = ReadFile(wheelFile, error);
  if (!wheelText) return std::nullopt;
  auto wheel = ParseFortuneWheel(*wheelText, wheelFile.string(), error);
  if (!wheel) return std::nullopt;
  tables.daily = std::move(*daily);
  tables.wheel = std::move(*wheel);
  return tables;
}

}  // namespace ridgeline
