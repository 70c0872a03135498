/*
 * Drives the fortune wheel inside a simulated game world and checks what a spin costs, where it
 * stops, what it pays and what stays in the store. The fixture holds a key-value store, a world on
 * top of it and a wheel built in that world's engine. A typical test fixes the turn by making
 * minAngle and maxAngle equal, presses through a button handler, runs frames until the wheel rests
 * and compares the player's data. Restarts are played by replacing the world over saved store
 * contents, so store, world and wheel have to be rebuilt in that order.
 */
#include "rewards/fortune_wheel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/stored_keys.h"
#include "platform/json/json.h"
#include "rewards_fixture.h"

namespace ridgeline {
namespace {

using test::RewardsWorld;

// Eight sectors; sector i pays 100 * (i + 1) coins, so the payout names the sector.
std::vector<FortuneWheelReward> CoinSectors() {
  std::vector<FortuneWheelReward> out;
  // The fields are coins, gems, spins and gadget, in that order. With the last three at 0 a payout
  // touches coins alone, so tests can read changes in gems and spins as the price of a spin.
  for (int i = 0; i < 8; ++i) out.push_back({100 * (i + 1), 0, 0, 0});
  return out;
}

// Waking the wheel loads the daily spins and pays a spin still owed from an earlier run, so both
// effects are visible to the caller as soon as this returns.
FortuneWheel* MakeWheel(Engine& e, std::vector<FortuneWheelReward> sectors = CoinSectors()) {
  // The wheel must not wake before its fields are filled in. Without the hold, AddComponent would
  // wake it with no rewards and no buttons.
  e.HoldWake();
  SceneObject* root = e.CreateObject("FortuneWheelPanel");
  auto* w = root->AddComponent<FortuneWheel>();
  w->items = e.CreateObject("Disc", root);
  w->rewards = std::move(sectors);
  w->time = 2;
  w->minAngle = 720;
  w->maxAngle = 1080;
  // The rate has to stay above 0 over the whole range from 0 to 1, or the spin would not reach its
  // end.
  w->speed = AnimationCurve::Constant(0, 1, 1);
  w->animator = root->AddComponent<ui::Animator>();
  w->animator->AddState("Base Layer.hidden");
  auto button = [&](const char* name) {
    auto* b = e.CreateObject(name, root)->AddComponent<ui::Button>();
    w->buttons.emplace_back(b);
    return &b->Object();
  };
  // The close button goes into the list first. The focus is expected on the last active button of
  // the list, so the pay buttons have to come after it.
  button("CloseButton");
  w->spinButton = button("SpinButton");
  w->dailyButton = button("DailySpinButton");
  w->advertDailyButton = button("AdvertSpinButton");
  w->buyButton = button("BuySpinButton");
  w->spinsText = e.CreateObject("SpinsText", root)->AddComponent<ui::Text>();
  w->dailySpinsText = e.CreateObject("DailyLeft", root)->AddComponent<ui::Text>();
  w->advertDailySpinsText = e.CreateObject("AdvertLeft", root)->AddComponent<ui::Text>();
  w->tutorialHand = e.CreateObject("TutorialHand", root);
  w->tutorialHand->SetActive(false);
  e.ReleaseWake();
  return w;
}

class FortuneWheelTest : public ::testing::Test {
 protected:
  // The limit of 600 frames turns a spin that never ends into a failure instead of a hang.
  // ASSERT_FALSE needs a void function and leaves only this helper, so the calling test carries on
  // after it fails.
  void Finish(FortuneWheel* w) {
    for (int i = 0; i < 600 && w->Spinning(); ++i) world->Frames(1);
    ASSERT_FALSE(w->Spinning());
  }
  // Coins paid by one spin bought with an owned spin.
  int SpinAndPay(FortuneWheel* w) {
    // The balance is read before the press so that earlier winnings drop out of the result. Any
    // number of owned spins set up before is overwritten with 1.
    int before = world->data().player.Money();
    world->data().spins = 1;
    w->OnSpinButton();
    Finish(w);
    return world->data().player.Money() - before;
  }
  // Members are built from top to bottom and destroyed in reverse, so the store outlives the world
  // that works on it. The wheel is a plain pointer to a component living in the world's engine; it
  // is no longer valid once the world is reset or the wheel's object is destroyed.
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  std::unique_ptr<RewardsWorld> world = std::make_unique<RewardsWorld>(*store);
  FortuneWheel* wheel = MakeWheel(*world->engine);
};

TEST_F(FortuneWheelTest, ThePaidSectorIsTheOneThatHoldsTheAngleAfterTheExtraTurn) {
  struct Case {
    float z, turn;
    int sector;
  };
  // The sector is (z + turn) / 45, cut to a whole number, modulo 8. For z 722 and turn 1000 that
  // is 1722 / 45 = 38.27, so 38, and 38 modulo 8 is 6. The pair 44.9 and 45 sits on both sides of
  // a border, and 360 wraps round to sector 0.
  const Case cases[] = {{0, 0, 0},      {0, 44.9f, 0}, {0, 45, 1},    {0, 359.5f, 7}, {0, 360, 0},
                        {100, 1000, 0}, {30, 20, 1},   {350, 730, 0}, {722, 1000, 6}};
  for (const auto& c : cases) {
    wheel->z = c.z;
    // Equal limits leave the random turn a single possible value.
    wheel->minAngle = wheel->maxAngle = c.turn;
    int paid = SpinAndPay(wheel);
    EXPECT_EQ(paid, 100 * (c.sector + 1)) << c.z << " + " << c.turn;
    // It stops 2 to 10 degrees past the start of the sector that holds z + turn, exactly on its target.
    float base = std::trunc((c.z + c.turn) / 45.0f) * 45.0f;
    EXPECT_GE(wheel->z - base, 2.0f) << c.z << " + " << c.turn;
    EXPECT_LE(wheel->z - base, 10.0f) << c.z << " + " << c.turn;
    EXPECT_EQ(wheel->z, wheel->Target());
    // The disc is turned by exactly that angle about the axis facing the viewer.
    Vec3 x = wheel->items->LocalRotation() * Vec3(1, 0, 0);
    float shown = glm::degrees(std::atan2(x.y, x.x));
    // atan2 gives an angle from -180 to 180 while z keeps counting whole turns, so the two are
    // compared modulo 360. A z of 1085 shows as 5 degrees; the difference of -1080 has remainder
    // 0.
    EXPECT_NEAR(std::remainder(shown - wheel->z, 360.0f), 0.0f, 0.05f);
  }
}

TEST_F(FortuneWheelTest, RandomTurnsLandInEverySectorAndNeverNearABorder) {
  wheel->minAngle = 720;
  wheel->maxAngle = 1080;  // one full turn of range: every sector is as likely
  std::vector<int> hits(8, 0);
  for (int i = 0; i < 400; ++i) {
    // The turn is measured from where the disc stands now, so the start has to be read before the
    // press.
    float z = wheel->z;
    world->data().spins = 1;
    wheel->OnSpinButton();
    float target = wheel->Target();
    // The stop is pulled back to the start of its sector and then moved 2 to 10 degrees in. That
    // can shorten the turn by almost 45 degrees or lengthen it by up to 10: z + turn = 764 falls
    // back to 720 and stops at 722 to 730.
    EXPECT_GE(target - z, 720.0f - 45.0f);
    EXPECT_LE(target - z, 1080.0f + 10.0f);
    float inside = std::fmod(target, 45.0f);
    EXPECT_GE(inside, 2.0f);
    EXPECT_LE(inside, 10.0f);
    hits[static_cast<size_t>(wheel->SectorAt(target))]++;
    wheel->OnDisable();  // stop and pay at once
  }
  // The bound is far below the expected 50 because the draws are random. For even, independent
  // draws the standard deviation is about 6.6, so 20 lies more than four of them away.
  for (int h : hits) EXPECT_GT(h, 20);  // 50 expected each
}

TEST_F(FortuneWheelTest, TheVeryFirstSpinGoesToTheFixedAngle) {
  // With this flag set, the limits of 720 and 1080 from MakeWheel are not used for the next spin.
  // 1470 / 45 is 32.67, so the stop is 32 * 45 = 1440 plus 2 to 10 degrees.
  world->dataManager->firstPlay = true;
  EXPECT_EQ(SpinAndPay(wheel), 100);  // 1470 degrees lies in sector 0 of eight
  EXPECT_GE(wheel->z, 1442.0f);
  EXPECT_LE(wheel->z, 1450.0f);
  EXPECT_FALSE(world->dataManager->firstPlay);
  wheel->minAngle = wheel->maxAngle = 100;  // later spins turn from where it stands
  SpinAndPay(wheel);
  // From 1442 to 1450 a turn of 100 reaches at least 1542, which lies in the sector starting at
  // 1530, so the stop is 1532 or more. A turn counted from 0 would end near 90.
  EXPECT_GT(wheel->z, 1500.0f);
}

TEST_F(FortuneWheelTest, TheButtonsOfferTheOneWayToPayThatApplies) {
  struct Case {
    bool ads, advertManager, advertLoaded;
    int owned, daily;
    bool spin, free, advert, buy;
  };
  // Exactly one of the last four values is true in each row; the choice of the focused button
  // below relies on that.
  const Case cases[] = {
      {false, false, false, 2, 3, true, false, false, false},  // owned spins first, daily ones wait
      {true, true, true, 1, 3, true, false, false, false},
      {false, false, false, 0, 3, false, true, false, false},  // no adverts: daily spins are free
      {true, true, true, 0, 3, false, false, true, false},     // adverts: a daily spin takes one
      {true, true, false, 0, 3, false, false, false, true},    // no advert to show: buy
      {false, false, false, 0, 0, false, false, false, true},  // nothing left: buy
      {true, true, true, 0, 0, false, false, false, true},
      {true, false, false, 0, 2, false, true, false, false},  // nothing could show an advert
  };
  // The fake advert manager is carried from row to row and created or destroyed only when a row
  // needs the other state.
  test::FakeAdverts* adverts = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ads << c.advertManager << c.advertLoaded << " " << c.owned << " "
                                    << c.daily);
    if (c.advertManager && !adverts) adverts = world->Adverts();
    if (!c.advertManager && adverts) {
      world->engine->Destroy(&adverts->Object());
      // A frame has to pass for the destroyed object to be gone before the wheel looks for an
      // advert manager again.
      world->Frames(1);
      adverts = nullptr;
    }
    if (adverts) adverts->spinAdLoaded = c.advertLoaded;
    world->data().player.ads = c.ads;
    world->data().spins = c.owned;
    wheel->dailySpins = c.daily;
    // Show picks the buttons and fills the texts from the current state, so everything above has
    // to be set first.
    wheel->Show();
    EXPECT_EQ(wheel->spinButton->ActiveSelf(), c.spin);
    EXPECT_EQ(wheel->dailyButton->ActiveSelf(), c.free);
    EXPECT_EQ(wheel->advertDailyButton->ActiveSelf(), c.advert);
    EXPECT_EQ(wheel->buyButton->ActiveSelf(), c.buy);
    EXPECT_EQ(wheel->spinsText->GetText(), std::to_string(c.owned));
    EXPECT_EQ(wheel->dailySpinsText->GetText(), std::to_string(c.daily) + "/3");
    EXPECT_EQ(wheel->advertDailySpinsText->GetText(), std::to_string(c.daily) + "/3");
    // The focus goes to the pay button on show (the last active one of the panel's buttons).
    SceneObject* shown = c.spin     ? wheel->spinButton.get()
                         : c.free   ? wheel->dailyButton.get()
                         : c.advert ? wheel->advertDailyButton.get()
                                    : wheel->buyButton.get();
    EXPECT_EQ(world->engine->FocusedObject(), shown);
  }
}

TEST_F(FortuneWheelTest, EachWayToPayTakesItsPriceOnceAndSpins) {
  auto* adverts = world->Adverts();
  // Three gems are the exact price of one spin. Since the sectors pay only coins, the gem balance
  // shows nothing but the price.
  world->data().player.Gems(3);
  wheel->OnBuyButton();
  EXPECT_EQ(world->data().player.Gems(), 0);
  EXPECT_TRUE(wheel->Spinning());
  EXPECT_FALSE(wheel->buyButton->ActiveSelf());
  wheel->OnBuyButton();  // a second tap while it turns
  Finish(wheel);
  // One gem short: the press must neither take the two gems nor start a turn.
  world->data().player.Gems(2);
  wheel->OnBuyButton();
  EXPECT_EQ(world->data().player.Gems(), 2);
  EXPECT_FALSE(wheel->Spinning());

  // A fresh store gives three daily spins, so this leaves two. The new count must be in the store
  // as soon as the button was pressed, not when the turn ends.
  wheel->OnDailySpinButton();
  EXPECT_EQ(wheel->dailySpins, 2);
  EXPECT_EQ(store->GetInt(keys::DAILY_SPINS_PREF), 2);
  Finish(wheel);

  wheel->OnAdvertButton();  // nothing is spent until the advert was watched
  EXPECT_EQ(adverts->spinAdverts, 1);
  EXPECT_EQ(wheel->dailySpins, 2);
  EXPECT_FALSE(wheel->Spinning());
  // The test itself reports the advert as watched; the fake only counted the request. Payment and
  // turn both start here.
  wheel->OnSpinAdvertWatched();
  EXPECT_EQ(wheel->dailySpins, 1);
  EXPECT_EQ(store->GetInt(keys::DAILY_SPINS_PREF), 1);
  EXPECT_TRUE(wheel->Spinning());
  Finish(wheel);

  world->data().spins = 0;
  int money = world->data().player.Money();
  wheel->OnSpinButton();  // no owned spin: nothing happens
  EXPECT_FALSE(wheel->Spinning());
  EXPECT_EQ(world->data().player.Money(), money);
}

TEST_F(FortuneWheelTest, AGadgetIsPaidOnlyBySectorsWithoutCoinsGemsOrSpins) {
  std::vector<FortuneWheelReward> sectors = CoinSectors();
  // Index 3 in the last field adds one to gadgets[3], which is why the fourth entry is 1 in the
  // table below.
  sectors[0] = {0, 0, 0, 3};   // a nitro
  sectors[1] = {50, 0, 0, 2};  // coins; the gadget field is not paid
  sectors[2] = {0, 4, 0, 1};
  sectors[3] = {0, 0, 2, 4};
  world->engine->Destroy(&wheel->Object());
  world->Frames(1);
  wheel = MakeWheel(*world->engine, sectors);
  struct Case {
    float turn;
    std::vector<int> gadgets;
    int coins, gems, spins;
  };
  // The totals add up over the rows because they share one player: the 50 coins from the second
  // row are still there in the fourth. With z reset to 0, turns of 0, 45, 90 and 135 select
  // sectors 0 to 3.
  const Case cases[] = {{0, {0, 0, 0, 1, 0}, 0, 0, 0},
                        {45, {0, 0, 0, 1, 0}, 50, 0, 0},
                        {90, {0, 0, 0, 1, 0}, 50, 4, 0},
                        {135, {0, 0, 0, 1, 0}, 50, 4, 2}};
  for (const auto& c : cases) {
    wheel->z = 0;
    wheel->minAngle = wheel->maxAngle = c.turn;
    SpinAndPay(wheel);
    EXPECT_EQ(world->data().gadgets, c.gadgets) << c.turn;
    EXPECT_EQ(world->data().player.Money(), c.coins) << c.turn;
    EXPECT_EQ(world->data().player.Gems(), c.gems) << c.turn;
    EXPECT_EQ(world->data().spins, c.spins) << c.turn;  // the spin paid with was taken first
  }
}

TEST_F(FortuneWheelTest, TheTutorialHandReportsTheFirstPressAndGoes) {
  wheel->tutorialHand->SetActive(true);
  // Two owned spins let both presses start a turn, so the single event is not explained by a
  // refused second press.
  world->data().spins = 2;
  wheel->OnSpinButton();
  Finish(wheel);
  wheel->OnSpinButton();
  int sent = 0;
  for (const auto& e : world->analytics.Sent()) sent += e == "design:TutorialSpinClicked";
  EXPECT_EQ(sent, 1);
  EXPECT_FALSE(wheel->tutorialHand->ActiveSelf());
}

TEST_F(FortuneWheelTest, DailySpinsFillUpOnTheFirstOpeningOfANewDay) {
  struct Case {
    const char* storedDay;  // null: never stored
    int storedSpins;
    int spins;
  };
  // The world's clock stands on 2026-12-24. A stored count is kept only with that day in exactly
  // this format, and is then limited to the range 0 to 3.
  const Case cases[] = {{nullptr, 0, 3},
                        {"2026-12-24 00:00:00", 1, 1},
                        {"2026-12-23 00:00:00", 0, 3},
                        {"", 0, 3},  // unreadable: another day
                        {"24.12.2026 00:00:00", 0, 3},
                        {"2026-12-24 00:00:00", 7, 3},  // out of range: the most there can be
                        {"2026-12-24 00:00:00", -2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedDay ? c.storedDay : "(none)");
    // The fixture's own wheel and the rows before have already written both keys, so they are
    // removed to make the row start from a known state.
    store->DeleteKey(keys::LAST_PLAYED_DATE_SPINS);
    store->DeleteKey(keys::DAILY_SPINS_PREF);
    if (c.storedDay) {
      store->SetString(keys::LAST_PLAYED_DATE_SPINS, c.storedDay);
      store->SetInt(keys::DAILY_SPINS_PREF, c.storedSpins);
    }
    world->data().player.Money(321);
    auto* w = MakeWheel(*world->engine);
    EXPECT_EQ(w->dailySpins, c.spins);
    // The default of -9 is no possible count, so a key that was not written cannot pass for a
    // stored 0.
    EXPECT_EQ(store->GetInt(keys::DAILY_SPINS_PREF, -9), c.spins);
    EXPECT_EQ(store->GetString(keys::LAST_PLAYED_DATE_SPINS), "2026-12-24 00:00:00");
    EXPECT_EQ(world->data().player.Money(), 321);
    w->Show();
    EXPECT_EQ(w->dailySpinsText->GetText(), std::to_string(c.spins) + "/3");
    world->engine->Destroy(&w->Object());
    world->Frames(1);
  }
}

TEST_F(FortuneWheelTest, ASpinPaidForIsPaidAtTheNextStartWhenTheGameEndsMidTurn) {
  world->data().player.Money(1000);
  world->data().spins = 1;
  // Puts the 1000 coins and the owned spin into the store before the press, so that the restart
  // has a balance to load.
  world->dataManager->SaveData();
  wheel->minAngle = wheel->maxAngle = 100;  // sector 2: 300 coins
  wheel->OnSpinButton();
  world->Frames(10);
  ASSERT_TRUE(wheel->Spinning());
  // What the store holds at this instant is what a killed process leaves behind.
  auto killed = KeyValueStore::InMemory();
  // Copying has to happen before the world is torn down. Taking the wheel out of play pays a
  // running spin at once, and writes made during teardown must not reach the copy.
  for (auto& [key, value] : store->List()) {
    if (auto* i = std::get_if<int>(&value.value)) killed->SetInt(key, *i);
    if (auto* t = std::get_if<std::string>(&value.value)) killed->SetString(key, *t);
  }
  Data saved;
  ASSERT_TRUE(json::Read(killed->GetString(keys::DATA), saved).ok);
  EXPECT_EQ(saved.spins, 0);       // the payment...
  ASSERT_TRUE(saved.pendingSpin);  // ...and, in the same text, what it will pay
  EXPECT_EQ(saved.pendingSpin->coins, 300);

  world.reset();
  store = std::move(killed);
  world = std::make_unique<RewardsWorld>(*store);
  // Loading the data does not pay the debt by itself; the balance grows only when the wheel wakes
  // in MakeWheel.
  EXPECT_EQ(world->data().player.Money(), 1000);
  wheel = MakeWheel(*world->engine);
  EXPECT_EQ(world->data().player.Money(), 1300);
  EXPECT_EQ(world->data().spins, 0);
  // Reads the stored text rather than the data in memory: payout and cleared debt must be saved
  // together, or another start would pay again.
  Data after;
  ASSERT_TRUE(json::Read(store->GetString(keys::DATA), after).ok);
  EXPECT_FALSE(after.pendingSpin);
  EXPECT_EQ(after.player.Money(), 1300);

  // Paid once: a third start pays nothing more.
  world.reset();
  world = std::make_unique<RewardsWorld>(*store);
  MakeWheel(*world->engine);
  EXPECT_EQ(world->data().player.Money(), 1300);
}

TEST_F(FortuneWheelTest, ASpinCutShortByHidingTheMenuPaysAtOnceAndOnce) {
  wheel->minAngle = wheel->maxAngle = 100;
  world->data().spins = 1;
  wheel->OnSpinButton();
  world->Frames(5);
  // Deactivating the object ends the turn without further frames and pays the sector already
  // chosen, here 100 / 45, so sector 2 and 300 coins.
  wheel->Object().SetActive(false);
  EXPECT_FALSE(wheel->Spinning());
  EXPECT_EQ(world->data().player.Money(), 300);
  EXPECT_FALSE(world->data().pendingSpin);
  wheel->Object().SetActive(true);
  // Long enough for a turn resumed by mistake to end and pay a second time.
  world->Frames(200);
  EXPECT_EQ(world->data().player.Money(), 300);
  // A spin that ran to its end leaves nothing owed in the store either.
  int paid = SpinAndPay(wheel);
  Data saved;
  ASSERT_TRUE(json::Read(store->GetString(keys::DATA), saved).ok);
  EXPECT_FALSE(saved.pendingSpin);
  EXPECT_EQ(saved.player.Money(), 300 + paid);
}

}  // namespace
}  // namespace ridgeline
