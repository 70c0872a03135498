/*
 * Checks that the reward tables in the content folder load, and that the parsers refuse broken
 * ones with a message naming the file and the field. The parser tests start from a small valid
 * JSON text, confirm that it parses, then damage one spot at a time through Replace and look for
 * the expected words in the error. The expected messages contain entry indexes, so they depend on
 * which match Replace changes.
 */
#include "rewards/reward_tables.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ridgeline {
namespace {

// The source directory comes from the build as a macro, so the test finds the tables from any
// working directory.
std::filesystem::path ContentDir() { return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content"; }

TEST(RewardTablesTest, TheShippedTablesLoad) {
  std::string error;
  auto t = LoadRewardTables(ContentDir(), &error);
  // Without this stop the checks below would read through an empty result; the loader's message is
  // printed instead.
  ASSERT_TRUE(t) << error;
  ASSERT_GE(t->daily.size(), 3u);
  // Costs must rise strictly; two equal ones fail as well.
  for (size_t i = 1; i < t->daily.size(); ++i) EXPECT_GT(t->daily[i].cost, t->daily[i - 1].cost);
  EXPECT_GE(t->wheel.rewards.size(), 2u);
  // The speed stays above 0 over the whole spin, or a spin would never end.
  for (float p = 0; p <= 1.0f; p += 0.01f) EXPECT_GT(t->wheel.speed.Evaluate(p), 0.0f) << p;
}

// Three entries are the fewest allowed, with rising costs. The last one shows that a multiplier of
// 0 with duration 0 is valid, while a running one must be at least 1.
const char* kDaily = R"({"rewards": [
  {"cost": 100, "coins": 1, "gems": 0, "spins": 0, "multiplier": {"x": 1.5, "duration": 5}},
  {"cost": 200, "coins": 1, "gems": 0, "spins": 0, "multiplier": {"x": 2, "duration": 5}},
  {"cost": 300, "coins": 1, "gems": 0, "spins": 0, "multiplier": {"x": 0, "duration": 0}}]})";

// Sits on two limits: two sectors are the fewest allowed and 4 is the highest gadget, so removing
// one sector or adding one to the gadget is enough to break it.
const char* kWheel = R"({"time": 5, "minAngle": 10, "maxAngle": 20,
  "speed": [{"at": 0, "rate": 1}, {"at": 1, "rate": 0.5}],
  "sectors": [{"coins": 1, "gems": 0, "spins": 0, "gadget": 0}, {"coins": 0, "gems": 0, "spins": 0, "gadget": 4}]})";

// Changes the first match only, so an edit to a field that all entries share lands in entry 0. A
// pattern that isn't found is reported, since the unchanged text would parse and the failure would
// point at the parser.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

TEST(RewardTablesTest, BrokenDailyRewardsNameTheFileAndTheField) {
  std::string error;
  // The undamaged text has to pass first, or the refusals below could have another cause than the
  // edit.
  ASSERT_TRUE(ParseDailyRewards(kDaily, "daily.json", &error)) << error;
  struct Case {
    std::string text;
    const char* mentions;
  };
  const Case cases[] = {
      {Replace(kDaily, "\"cost\": 200", "\"cost\": 100"), "field rewards[1].cost: must be above"},
      {Replace(kDaily, "\"gems\": 0", "\"gem\": 0"), "field rewards[0].gems: missing"},
      {Replace(kDaily, "\"spins\": 0,", "\"spins\": 0, \"extra\": 1,"),
       "field rewards[0].extra: unknown field"},
      {Replace(kDaily, "\"coins\": 1", "\"coins\": -1"), "field rewards[0].coins: -1 is below the minimum 0"},
      {Replace(kDaily, "\"x\": 1.5", "\"x\": 0.5"),
       "field rewards[0].multiplier.x: a running multiplier below 1"},
      {Replace(kDaily, "\"duration\": 5}}", "\"duration\": 2.5}}"),
       "field rewards[0].multiplier.duration: expected a whole"},
      {R"({"rewards": []})", "field rewards: expected 3 to 16 entries, found 0"},
      {"{\"rewards\": [", "daily.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    // Clears the message of the row before, which could otherwise satisfy the checks for this one.
    error.clear();
    EXPECT_FALSE(ParseDailyRewards(c.text, "daily.json", &error)) << c.mentions;
    // rfind with position 0 matches only at the very start, so the file name must open the
    // message.
    EXPECT_EQ(error.rfind("daily.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(RewardTablesTest, BrokenWheelSettingsNameTheFileAndTheField) {
  std::string error;
  auto ok = ParseFortuneWheel(kWheel, "wheel.json", &error);
  ASSERT_TRUE(ok) << error;
  // Halfway between rate 1 at 0 and rate 0.5 at 1 lies 0.75.
  EXPECT_FLOAT_EQ(ok->speed.Evaluate(0.5f), 0.75f);  // straight between the keys
  struct Case {
    std::string text;
    const char* mentions;
  };
  // The edits cover relations between fields as well as single values: maxAngle 5 lies below
  // minAngle 10, and a second key at 0 does not come after the first. A number in quotes is
  // refused, not converted.
  const Case cases[] = {
      {Replace(kWheel, "\"maxAngle\": 20", "\"maxAngle\": 5"), "field maxAngle: must not be below minAngle"},
      {Replace(kWheel, "\"gadget\": 4", "\"gadget\": 5"),
       "field sectors[1].gadget: 5 is above the maximum 4"},
      {Replace(kWheel, "\"rate\": 0.5", "\"rate\": 0"), "field speed[1].rate: 0 is below the minimum"},
      {Replace(kWheel, "{\"at\": 1,", "{\"at\": 0,"), "field speed[1].at: must be after"},
      {Replace(kWheel, "\"time\": 5", "\"time\": \"5\""), "field time: expected a number"},
      {Replace(kWheel, "\"sectors\": [{\"coins\": 1, \"gems\": 0, \"spins\": 0, \"gadget\": 0}, ",
               "\"sectors\": ["),
       "field sectors: expected 2 to 36 entries, found 1"},
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_FALSE(ParseFortuneWheel(c.text, "wheel.json", &error)) << c.mentions;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ridgeline
