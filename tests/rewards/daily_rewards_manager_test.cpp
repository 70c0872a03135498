#include "rewards/daily_rewards_manager.h"

#include <gtest/gtest.h>

#include "core/stored_keys.h"
#include "platform/json/json.h"
#include "rewards_fixture.h"

namespace ridgeline {
namespace {

using test::RewardsWorld;

class DailyRewardsTest : public ::testing::Test {
 protected:
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  std::unique_ptr<RewardsWorld> world = std::make_unique<RewardsWorld>(*store);
  // A run from `start` progress that drives `distance`.
  DailyRewardsManager* Run(DailyRewardsManager* m, int start, float distance) {
    m->Progress = start;
    m->uncollectedRewards = 0;
    m->OnLevelStart();
    m->OnLevelEnd(distance);
    return m;
  }
  // A second start of the game over the same store.
  void Restart(LocalDateTime at) {
    world.reset();
    world = std::make_unique<RewardsWorld>(*store, at);
  }
};

TEST_F(DailyRewardsTest, ARunStopsAtTheFirstCostAboveItsStartAndMarksThatReward) {
  struct Case {
    int start;
    float distance;
    int progress, pending;
  };
  // Costs 100, 300 and 600.
  const Case cases[] = {
      {0, 50, 50, 0},                          // below the first cost
      {0, 100, 100, 1},                        // exactly at it
      {0, 250, 100, 1},                        // past it: held at it
      {0, 600, 100, 1},                        // up to the last cost: still held at the first
      {100, 150, 250, 0},                      // after collecting the first
      {100, 500, 300, 2},                      // at the last cost from the first: held at the second
      {100, 501, 600, 3},                      // beyond the last cost: the second is passed and never marked
      {0, 5000, 600, 3},  {600, 100, 600, 0},  // the day is done
      {50, -80, 0, 0},                         // a negative distance never goes below 0
  };
  for (const auto& c : cases) {
    auto* m = world->Rewards();
    Run(m, c.start, c.distance);
    EXPECT_EQ(m->Progress, c.progress) << c.start << " + " << c.distance;
    EXPECT_EQ(m->uncollectedRewards, c.pending) << c.start << " + " << c.distance;
    EXPECT_EQ(store->GetInt(keys::DAILY_REWARDS_PROGRESS), c.progress);
    EXPECT_EQ(store->GetInt(keys::UNCOLLECTED_REWARDS), c.pending);
    world->engine->Destroy(&m->Object());
    world->Frames(1);
  }
}

TEST_F(DailyRewardsTest, DistancesRoundToTheNearestMetreWithHalvesToEven) {
  const std::pair<float, int> cases[] = {{2.5f, 2},  {3.5f, 4},  {0.5f, 0},   {1.5f, 2},
                                         {2.49f, 2}, {2.51f, 3}, {-2.5f, -2}, {-3.5f, -4}};
  for (auto [distance, metres] : cases) {
    auto* m = world->Rewards({{1000, 0, 0, 0, {}}, {2000, 0, 0, 0, {}}, {3000, 0, 0, 0, {}}});
    Run(m, 10, distance);
    EXPECT_EQ(m->Progress, 10 + metres) << distance;
    world->engine->Destroy(&m->Object());
    world->Frames(1);
  }
}

TEST_F(DailyRewardsTest, APendingRewardHoldsTheDaysProgressAndTheStore) {
  auto* m = Run(world->Rewards(), 0, 150);
  ASSERT_EQ(m->uncollectedRewards, 1);
  // Anything written now would show: the stored values are made to differ from the manager's.
  store->SetInt(keys::DAILY_REWARDS_PROGRESS, 77);
  store->SetString(keys::LAST_PLAYED_DATE, "sentinel");
  m->OnLevelStart();
  m->OnLevelEnd(400);
  EXPECT_EQ(m->Progress, 100);
  EXPECT_EQ(m->uncollectedRewards, 1);
  EXPECT_EQ(store->GetInt(keys::DAILY_REWARDS_PROGRESS), 77);
  EXPECT_EQ(store->GetString(keys::LAST_PLAYED_DATE), "sentinel");
}

TEST_F(DailyRewardsTest, TheDayDecidesWhatAStartKeeps) {
  // A first start: nothing pending, today written in the fixed form.
  auto* m = world->Rewards();
  EXPECT_EQ(m->Progress, 0);
  EXPECT_EQ(store->GetString(keys::LAST_PLAYED_DATE), "2026-12-24 00:00:00");
  Run(m, 0, 150);

  // Later the same day both come back.
  Restart({2026, 12, 24, 23, 0, 0});
  m = world->Rewards();
  EXPECT_EQ(m->Progress, 100);
  EXPECT_EQ(m->uncollectedRewards, 1);

  // The next day the uncollected reward and the progress are gone.
  Restart({2026, 12, 25, 0, 0, 1});
  m = world->Rewards();
  EXPECT_EQ(m->Progress, 0);
  EXPECT_EQ(m->uncollectedRewards, 0);
  EXPECT_EQ(store->GetString(keys::LAST_PLAYED_DATE), "2026-12-25 00:00:00");
}

TEST_F(DailyRewardsTest, AGameLeftRunningOverMidnightCarriesItsProgressIntoTheNewDay) {
  Restart({2026, 12, 24, 23, 58, 0});
  auto* m = world->Rewards();
  Run(m, 0, 60);
  world->clock.Advance(5 * 60);  // 00:03 on the 25th, same process
  Run(m, 60, 20);
  EXPECT_EQ(m->Progress, 80);
  EXPECT_EQ(store->GetString(keys::LAST_PLAYED_DATE), "2026-12-25 00:00:00");
  Restart({2026, 12, 25, 9, 0, 0});
  EXPECT_EQ(world->Rewards()->Progress, 80);
}

TEST_F(DailyRewardsTest, AnUnreadableStoredDateCountsAsAnotherDayAndTouchesNothingElse) {
  const char* texts[] = {
      "31/31/31 99:99",       "",       "12/24/2026 12:00:00 AM", "2026-02-30 00:00:00", "2026-12-24",
      "2026-12-24 00:00:00 ", "garbage"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    store->SetInt(keys::DAILY_REWARDS_PROGRESS, 250);
    store->SetInt(keys::UNCOLLECTED_REWARDS, 1);
    store->SetString(keys::LAST_PLAYED_DATE, text);
    world->data().player.Money(1234);
    world->data().spins = 2;
    auto* m = world->Rewards();
    EXPECT_EQ(m->Progress, 0);
    EXPECT_EQ(m->uncollectedRewards, 0);
    EXPECT_EQ(store->GetString(keys::LAST_PLAYED_DATE), "2026-12-24 00:00:00");
    EXPECT_EQ(world->data().player.Money(), 1234);
    EXPECT_EQ(world->data().spins, 2);
    // And the day goes on as any other.
    Run(m, 0, 150);
    EXPECT_EQ(m->uncollectedRewards, 1);
    world->engine->Destroy(&m->Object());
    world->Frames(1);
  }
}

TEST_F(DailyRewardsTest, CollectingPaysOnceStartsTheMultiplierAndSaves) {
  auto* m = Run(world->Rewards(), 100, 250);  // the second reward: 150 coins, 2 gems, 1 spin, x2 for 20 min
  ASSERT_EQ(m->uncollectedRewards, 2);
  world->data().player.Money(1000);
  world->data().player.Gems(1);
  std::vector<int> moneyEvents, gemEvents;
  world->data().player.OnMoneyChanged.Subscribe([&](int v) { moneyEvents.push_back(v); });
  world->data().player.OnGemsChanged.Subscribe([&](int v) { gemEvents.push_back(v); });

  m->GiveReward(1);
  m->GiveReward(1);  // a second press before the button hides
  EXPECT_EQ(m->uncollectedRewards, 0);
  EXPECT_EQ(moneyEvents, std::vector<int>{1150});
  EXPECT_EQ(gemEvents, std::vector<int>{3});
  EXPECT_EQ(world->data().spins, 1);
  EXPECT_FLOAT_EQ(world->data().multiplierData.reward.x, 2.0f);
  EXPECT_EQ(world->data().multiplierData.reward.duration, 20);
  EXPECT_EQ(world->data().multiplierData.endDate, "2026-12-24 15:20:00");
  EXPECT_EQ(store->GetInt(keys::UNCOLLECTED_REWARDS), 0);
  Data saved;
  ASSERT_TRUE(json::Read(store->GetString(keys::DATA), saved).ok);
  EXPECT_EQ(saved.player.Money(), 1150);
  EXPECT_EQ(saved.multiplierData.endDate, "2026-12-24 15:20:00");
  // A reward that is not the pending one pays nothing.
  m->GiveReward(0);
  EXPECT_EQ(world->data().player.Money(), 1150);
}

TEST_F(DailyRewardsTest, AnEmptyRewardClearsTheMarkAndAZeroDurationEndsTheMultiplier) {
  auto* m = world->Rewards({{100, 0, 0, 0, {0, 0}}, {300, 0, 0, 0, {}}, {600, 0, 0, 0, {}}});
  world->data().multiplierData = {{2.0f, 30}, "2026-12-24 15:30:00"};
  ASSERT_TRUE(m->HasMultiplier());
  Run(m, 0, 120);
  m->GiveReward(0);
  EXPECT_EQ(m->uncollectedRewards, 0);
  EXPECT_EQ(world->data().player.Money(), 0);
  // Its end is now: true this second, over the next.
  world->clock.Advance(1);
  EXPECT_FALSE(m->HasMultiplier());
}

TEST_F(DailyRewardsTest, TheMultiplierRunsToTheSecondOfItsEnd) {
  auto* m = world->Rewards();
  world->data().multiplierData = {{1.5f, 10}, "2026-12-24 15:10:00"};
  struct Case {
    long long after;  // seconds from 15:00:00
    bool running;
    long long left;
  };
  const Case cases[] = {
      {0, true, 600}, {599, true, 1}, {600, true, 0}, {601, false, -1}, {86400, false, -85800}};
  for (const auto& c : cases) {
    world->clock.now = LocalDateTime{2026, 12, 24, 15, 0, 0}.AddSeconds(c.after);
    long long left = 99;
    EXPECT_EQ(m->HasMultiplier(&left), c.running) << c.after;
    EXPECT_EQ(left, c.left) << c.after;
  }
  for (const char* bad : {"", "12/24/2026 3:10:00 PM", "soon"}) {
    world->data().multiplierData.endDate = bad;
    long long left = 99;
    EXPECT_FALSE(m->HasMultiplier(&left)) << bad;
    EXPECT_EQ(left, 0) << bad;
  }
}

TEST_F(DailyRewardsTest, ASecondManagerRemovesItselfAndTheFirstKeepsServing) {
  auto* first = world->Rewards();
  Run(first, 0, 40);
  // Held by a handle before it goes: a raw pointer to it would dangle.
  Ref<DailyRewardsManager> second(world->Rewards());
  world->Frames(1);
  EXPECT_EQ(DailyRewardsManager::Instance.get(), first);
  EXPECT_FALSE(second);
  EXPECT_EQ(first->Progress, 40);
}

}  // namespace
}  // namespace ridgeline
