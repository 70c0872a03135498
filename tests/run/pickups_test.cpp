/*
 * Hands items to the collector by calling its trigger handler directly, so catching needs no
 * physics world. Coins are paid inside that call, into both the wallet and the run's count, while
 * the item itself takes further frames to fly in and vanish. The multiplier is read from the save
 * data together with its end date, so the tests switch it on and off by writing there. The last
 * tests use coins alone, for raising their value and for their height above the ground.
 */
#include "run/pickups.h"

#include <gtest/gtest.h>

#include "core/stored_keys.h"
#include "platform/physics/physics.h"
#include "platform/services/clock.h"
#include "rewards/daily_rewards_manager.h"
#include "run/fuel_tank.h"
#include "run/in_game_canvases.h"
#include "run_fixture.h"

namespace ridgeline {
namespace {

class PickupTest : public ::testing::Test {
 protected:
  PickupTest() {
    auto& e = world.engine;
    e.HoldWake();
    rewards = e.CreateObject("Rewards")->AddComponent<DailyRewardsManager>();
    hud = e.CreateObject("Hud")->AddComponent<InGameCanvases>();
    tank = e.CreateObject("Tank")->AddComponent<FuelTank>();
    vehicle = e.CreateObject("Vehicle");
    // The collector sits at height 2, so items placed at y 2 are level with it and lower ones need
    // lifting.
    vehicle->SetPosition({0, 2, 0});
    collector = vehicle->AddComponent<ItemCollector>();
    e.ReleaseWake();
    world.Step();
  }
  // The value is used only for the "coin" tag; for other items it has no effect.
  SceneObject* Item(const char* tag, int value, Vec3 at) {
    auto* o = world.engine.CreateObject(tag);
    o->SetTag(tag);
    o->SetPosition(at);
    if (std::string(tag) == "coin") o->AddComponent<Coin>()->value = value;
    items.push_back(o->AddComponent<SphereCollider>());
    return o;
  }
  void Catch(SceneObject* item) { collector->OnTriggerEnter(*item->GetComponent<SphereCollider>()); }
  // The end lies 30 minutes after the current time, so the multiplier is still running when the
  // coin is caught. Clearing endDate switches it off again.
  void Multiplier(float x) {
    world.dataManager->data.multiplierData.reward.x = x;
    world.dataManager->data.multiplierData.endDate = DateTimeText(LocalDateTime::Now().AddMinutes(30));
  }

  test::RunWorld world;
  DailyRewardsManager* rewards;
  InGameCanvases* hud;
  FuelTank* tank;
  SceneObject* vehicle;
  ItemCollector* collector;
  std::vector<Collider*> items;
};

TEST_F(PickupTest, CoinsPayAtOnceWithTheMultiplierRoundingHalvesToEven) {
  struct Case {
    float multiplier;  // 0: none running
    int value, pays;
  };
  // 1.25 x 10 is 12.5 and pays 12, and 1.25 x 50 is 62.5 and pays 62; rounding halves up would
  // give 13 and 63. The multipliers are exact in binary, so these are true halves.
  const Case cases[] = {{0, 10, 10},     {1.5f, 10, 15},  {1.5f, 50, 75},
                        {1.25f, 10, 12}, {1.25f, 50, 62}, {2.5f, 10, 25}};
  for (const auto& c : cases) {
    if (c.multiplier > 0) {
      Multiplier(c.multiplier);
    } else {
      world.dataManager->data.multiplierData.endDate.clear();
    }
    // The wallet and the run's count keep growing from case to case, so only the differences are
    // compared.
    int before = world.dataManager->data.player.Money(), runBefore = hud->collectedMoney;
    Catch(Item("coin", c.value, {0, 2, 3}));
    EXPECT_EQ(world.dataManager->data.player.Money() - before, c.pays) << c.multiplier << " x " << c.value;
    EXPECT_EQ(hud->collectedMoney - runBefore, c.pays);
  }
  EXPECT_EQ(world.device.VibrationCount(), 0);  // "VIBRATION" missing: no vibration
}

TEST_F(PickupTest, AFullWalletAndRunCountStopAtTheLargestCount) {
  struct Case {
    float multiplier;  // 0: none running; a damaged save can hold any
    int32_t wallet, run;
    int value;
    int32_t walletAfter, runAfter;
  };
  const int32_t top = INT32_MAX;
  // The two totals are capped separately: with 5 left in the wallet a coin of 10 fills it to the
  // top, while the run's count still gets the full 10. A plain int32_t sum would overflow there.
  const Case cases[] = {
      {0, top - 5, 0, 10, top, 10},     {0, top, top - 1, 50, top, top},
      {0, top - 10, 7, 10, top, 17},  // exactly reaching the top
      {1e30f, 0, 0, 10, top, top},    // a multiplier past any count pays the largest one
      {1e30f, top, top, 100, top, top},
  };
  for (const auto& c : cases) {
    // Both values are added to a failure message, since the multiplier alone does not tell the
    // cases apart.
    SCOPED_TRACE(c.multiplier);
    SCOPED_TRACE(c.wallet);
    if (c.multiplier > 0) {
      Multiplier(c.multiplier);
    } else {
      world.dataManager->data.multiplierData.endDate.clear();
    }
    world.dataManager->data.player.Money(c.wallet);
    hud->collectedMoney = c.run;
    Catch(Item("coin", c.value, {0, 2, 3}));
    EXPECT_EQ(world.dataManager->data.player.Money(), c.walletAfter);
    EXPECT_EQ(hud->collectedMoney, c.runAfter);
  }
}

TEST_F(PickupTest, CaughtItemsFlyInAndVanishLiftedAboveTheCollector) {
  world.store->SetInt(keys::VIBRATION, 1);
  // The setting was stored after the fixture's first frame, so Start is called again to pick it
  // up.
  collector->Start();
  // At y 0.5 under a parent at y 2 the local height would be -1.5; the catch raises it to 0.1.
  auto* low = Item("coin", 10, {0, 0.5f, 4});  // below the collector
  Catch(low);
  EXPECT_EQ(low->Parent(), vehicle);
  EXPECT_FLOAT_EQ(low->LocalPosition().y, 0.1f);
  EXPECT_EQ(world.device.VibrationCount(), 1);
  // The item is destroyed on arrival, so the plain pointer must not be used after these steps. The
  // Ref turns empty instead.
  Ref<SceneObject> ref(low);
  world.Step(200);
  EXPECT_FALSE(ref);  // arrived and gone
  EXPECT_TRUE(collector->items.empty());
  auto* rock = Item("Untagged", 0, {0, 2, 1});
  Catch(rock);
  EXPECT_EQ(rock->Parent(), nullptr);  // anything else is ignored
}

TEST_F(PickupTest, AFuelCanRefillsTheTank) {
  tank->fuel = 1.0f;
  Catch(Item("fuel", 0, {1, 2, 0}));
  EXPECT_FLOAT_EQ(tank->fuel, tank->maxFuel);
}

TEST_F(PickupTest, TheCoinChangerRaisesAboutAThirdByOneStepAndNever500) {
  const std::vector<int32_t> kLadder = {10, 50, 100, 500};
  int raised = 0;
  const int n = 600;
  for (int i = 0; i < n; ++i) {
    // Each coin is new and raised once, so 100 would mean that it had climbed two steps.
    auto* coin = Item("coin", 10, {float(i), 0, 0})->GetComponent<Coin>();
    coin->ladder = kLadder;
    coin->SetToHigherValue();
    if (coin->value == 50) ++raised;
    EXPECT_TRUE(coin->value == 10 || coin->value == 50);
  }
  // About 200 of the 600 are expected, give or take 60. That is more than five standard
  // deviations, so a fair draw stays well inside.
  EXPECT_NEAR(raised, n / 3, n / 10);
  auto* top = Item("coin", 500, {0, 0, 0})->GetComponent<Coin>();
  top->ladder = kLadder;
  // One call would prove little, as a raise happens only about one time in three; thirty calls
  // make a wrong raise show.
  for (int i = 0; i < 30; ++i) top->SetToHigherValue();
  EXPECT_EQ(top->value, 500);
  // A value the ladder does not hold, or a coin without a ladder, stays what it is.
  auto* odd = Item("coin", 20, {1, 0, 0})->GetComponent<Coin>();
  odd->ladder = kLadder;
  auto* bare = Item("coin", 10, {2, 0, 0})->GetComponent<Coin>();
  for (int i = 0; i < 30; ++i) {
    odd->SetToHigherValue();
    bare->SetToHigherValue();
  }
  EXPECT_EQ(odd->value, 20);
  EXPECT_EQ(bare->value, 10);
}

TEST_F(PickupTest, ACoinWithNoGroundBelowFloatsAboveTheZeroLevel) {
  // The distance must be set before the coin wakes and settles. With no ground found, y goes from
  // 40 to 0 + 1.5, and x is left alone.
  world.engine.HoldWake();
  auto* o = world.engine.CreateObject("coin");
  o->SetPosition({5, 40, 5});
  o->AddComponent<Coin>()->distanceToGround = 1.5f;
  world.engine.ReleaseWake();
  world.Step();
  EXPECT_FLOAT_EQ(o->Position().y, 1.5f);
  EXPECT_FLOAT_EQ(o->Position().x, 5.0f);
}

}  // namespace
}  // namespace ridgeline
