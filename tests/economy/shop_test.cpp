// The purchase rules of the menu's shops: upgrades, worlds, the exchange, the gadget store and the
// run's gadget buttons, with the shared question popup and the wallet display.
#include <gmock/gmock.h>

#include "economy/coin_exchange.h"
#include "economy/economy_fixture.h"
#include "economy/gadgets.h"
#include "economy/popups.h"
#include "economy/top_panel.h"
#include "economy/upgrade_panel.h"
#include "economy/world_panel.h"
#include "platform/base/log.h"

namespace ridgeline {
namespace {

using ::testing::HasSubstr;

// Checks that a purchase takes the exact price, changes the live tree and stores goods and payment
// together, and that a refused one leaves both trees as they were. Each shop is a panel built from
// bare labels and buttons and called through its handlers. Where a question comes first, the
// handler only shows the popup and the purchase runs when the accept button is invoked, after
// frames have brought the question's text. Coins and gems are set through the live player, whose
// changes the panels follow by themselves. Amounts sit on or one below a price to pin the
// comparison.
class Shop : public test::EconomyTest {
 protected:
  // A question popup whose answers are plain buttons (the layout binds Hide to both).
  ConfirmPopup* MakePopup() {
    auto* p = Object("Popup")->AddComponent<ConfirmPopup>();
    p->acceptButton = Button("Accept");
    p->declineButton = Button("Decline");
    p->questionText = Label("Question");
    p->animator = p->Object().AddComponent<ui::Animator>();
    // The listeners keep a Ref, not the raw pointer, so a press after the popup is gone does
    // nothing.
    Ref<ConfirmPopup> ref(p);
    for (auto* b : {p->acceptButton.get(), p->declineButton.get()})
      b->onClick.AddPersistentListener([ref] {
        if (ref) ref->Hide();
      });
    return p;
  }
  void Accept(ConfirmPopup* p) {
    Frames(2);  // the question's text arrives in a later frame
    p->acceptButton->onClick.Invoke();
  }
  void Decline(ConfirmPopup* p) {
    Frames(2);
    p->declineButton->onClick.Invoke();
  }
};

// --- Upgrades ----------------------------------------------------------------------------------------

class UpgradeRules : public Shop {
 protected:
  UpgradeRules() {
    selector = engine.CreateObject("Selector")->AddComponent<VehicleSelection>();
    panel = Object("Panel")->AddComponent<UpgradePanel>();
    panel->id = 0;
    panel->slider = Object("Bar")->AddComponent<ui::Slider>();
    panel->sliderLines = Object("Ticks")->AddComponent<ui::Image>();
    panel->buttonUp = Object("Up");
    panel->buttonDown = Object("Down");
    panel->buttonUpgrade = Button("Buy");
    panel->buttonWatchAd = Button("Advert");
    panel->priceText = Label("Price");
    panel->sliderValueText = Label("Level");
    // Indexed by level: 100 buys level 1, 200 level 2, and so on. The last entry belongs to the
    // full track, where nothing is left to buy.
    panel->priceUpgrades = {100, 200, 300, 400, 0};
    // One row per vehicle and one entry per track, giving the number of levels including level 0.
    // A 5 means levels 0 to 4, and vehicle 1's first track has only level 0.
    panel->vehicleUpgrades = {{5, 5, 5, 5}, {1, 5, 5, 5}};
    panel->vehicleSelector = selector;
  }
  // The index 0 matches the panel's id, so this is the track the panel shows. It is a live
  // reference; writing to it neither stores nor redraws.
  VehicleData::Upgrade& Track(int vehicle = 0) { return Live().vehicles[vehicle].upgrades[0]; }
  VehicleSelection* selector;
  UpgradePanel* panel;
};

TEST_F(UpgradeRules, WhatTheTrackShowsFollowsTheLevelsAndTheCoins) {
  struct Case {
    const char* what;
    int vehicle, active, unlocked, money;
    bool loaded, firstPlay;
    bool up, down, buy, buyPressable, advert;
    const char* label;
  };
  // Up shows while the active level is below the bought one, down while it is above 0, and buy
  // when the two are equal with a level left. Whether buy can be pressed depends on the price
  // alone, so it is also true on hidden buttons: at level 4 the price is 0 and 0 coins are enough.
  // The advert needs a visible buy button, too few coins, a loaded advert and no first play.
  const Case cases[] = {
      {"a new track", 0, 0, 0, 100, false, false, false, false, true, true, false, "0 <#FFFFFF>/ 4"},
      {"one coin short, advert loaded", 0, 0, 0, 99, true, false, false, false, true, false, true,
       "0 <#FFFFFF>/ 4"},
      {"one coin short on a first play", 0, 0, 0, 99, true, true, false, false, true, false, false,
       "0 <#FFFFFF>/ 4"},
      {"exactly the price, advert loaded", 0, 1, 1, 200, true, false, false, true, true, true, false,
       "1 <#FFFFFF>/ 4"},
      {"stepped down", 0, 1, 3, 100000, true, false, true, true, false, true, false, "1 <#FFFFFF>/ 4"},
      {"stepped down to 0", 0, 0, 2, 0, true, false, true, false, false, false, false, "0 <#FFFFFF>/ 4"},
      {"complete", 0, 4, 4, 0, true, false, false, true, false, true, false, "4 <#FFFFFF>/ 4"},
      {"a table of one level", 1, 0, 0, 100000, true, false, false, false, false, true, false,
       "0 <#FFFFFF>/ 0"},
  };
  // One panel serves all the cases, so each sets every input before the refresh and nothing
  // carries over from the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    selector->activeVehicle = c.vehicle;
    Track(c.vehicle).activeLevel = c.active;
    Track(c.vehicle).unlockedLevel = c.unlocked;
    Live().player.Money(c.money);
    adverts->loaded = c.loaded;
    DataManager::instance->firstPlay = c.firstPlay;
    panel->Refresh();
    EXPECT_EQ(panel->buttonUp->ActiveSelf(), c.up);
    EXPECT_EQ(panel->buttonDown->ActiveSelf(), c.down);
    EXPECT_EQ(panel->buttonUpgrade->Object().ActiveSelf(), c.buy);
    EXPECT_EQ(panel->buttonUpgrade->interactable, c.buyPressable);
    EXPECT_EQ(panel->buttonWatchAd->Object().ActiveSelf(), c.advert);
    EXPECT_EQ(panel->sliderValueText->GetText(), c.label);
    EXPECT_EQ(panel->slider->maxValue, static_cast<float>(c.vehicle == 1 ? 0 : 4));
    // The tick marks scale with the highest level: 4 * 0.16625 = 0.665 for a full table and 0 for
    // a table of one level.
    EXPECT_FLOAT_EQ(panel->sliderLines->pixelsPerUnitMultiplier, (c.vehicle == 1 ? 0 : 4) * 0.16625f);
  }
}

TEST_F(UpgradeRules, CoinsArrivingReEvaluateTheButtonsWithoutARefresh) {
  adverts->loaded = true;
  Live().player.Money(0);
  panel->Refresh();
  EXPECT_TRUE(panel->buttonWatchAd->Object().ActiveSelf());
  // The first level costs 100, so this single change swaps the advert for a buy button that can be
  // pressed. Nothing calls Refresh in between.
  Live().player.Money(100);  // from another screen
  EXPECT_TRUE(panel->buttonUpgrade->interactable);
  EXPECT_FALSE(panel->buttonWatchAd->Object().ActiveSelf());
  Live().player.Money(99);
  EXPECT_FALSE(panel->buttonUpgrade->interactable);
  panel->OnAdWatchButton();
  EXPECT_EQ(adverts->upgradeShown, 1);
}

TEST_F(UpgradeRules, BuyingRaisesBothLevelsAndStoresThemWithTheCoins) {
  Live().player.Money(150);
  panel->Refresh();
  panel->OnUpgradeButton();
  EXPECT_EQ(Track().activeLevel, 1);
  EXPECT_EQ(Track().unlockedLevel, 1);
  Data stored = Stored();
  // 150 coins less the 100 for level 1. The price shown afterwards is that of level 2.
  EXPECT_EQ(stored.player.Money(), 50);
  EXPECT_EQ(stored.vehicles[0].upgrades[0].activeLevel, 1);
  EXPECT_EQ(stored.vehicles[0].upgrades[0].unlockedLevel, 1);
  EXPECT_EQ(panel->sliderValueText->GetText(), "1 <#FFFFFF>/ 4");
  EXPECT_EQ(panel->priceText->GetText(), "200");
}

TEST_F(UpgradeRules, ABuyWithoutTheCoinsOrWithNothingForSaleChangesNothing) {
  // The log is shared by the whole process; clearing it keeps an earlier test's message from
  // satisfying the check below.
  log::ClearRecent();
  Live().player.Money(99);
  panel->Refresh();
  // Goes past the button, which is not interactable at 99 coins, so the purchase itself has to
  // compare coins and price.
  panel->OnUpgradeAccepted();
  EXPECT_THAT(
      log::RecentText(),
      HasSubstr("Game has been hacked! - the buttonUpgrade is active despite having too little money?"));
  EXPECT_EQ(Track().unlockedLevel, 0);
  EXPECT_EQ(Live().player.Money(), 99);
  EXPECT_FALSE(Saved());
  // Stepped down, a press that got through must not sell a level above the bought one.
  Track().unlockedLevel = 2;
  Track().activeLevel = 1;
  // Enough for any level, so only the stepped-down state can be the reason for refusing.
  Live().player.Money(1000);
  panel->Refresh();
  panel->OnUpgradeAccepted();
  EXPECT_EQ(Track().unlockedLevel, 2);
  EXPECT_EQ(Live().player.Money(), 1000);
}

TEST_F(UpgradeRules, StepsStayWithinTheBoughtRangeAndEachIsStored) {
  // Two of four levels bought: steps may move between 0 and 2, and level 2 is the upper end
  // although the table goes on to 4.
  Track().unlockedLevel = 2;
  Track().activeLevel = 2;
  panel->Refresh();
  panel->OnPreviousButton();
  // Read from the store right after the step, with no frame between, as each step saves by itself.
  EXPECT_EQ(Stored().vehicles[0].upgrades[0].activeLevel, 1);
  panel->OnPreviousButton();
  panel->OnPreviousButton();  // below 0 is refused
  EXPECT_EQ(Track().activeLevel, 0);
  panel->OnNextButton();
  panel->OnNextButton();
  panel->OnNextButton();  // above the bought level is refused
  EXPECT_EQ(Track().activeLevel, 2);
  EXPECT_EQ(Stored().vehicles[0].upgrades[0].activeLevel, 2);
  // Stepping moves the active level only; what was bought stays bought.
  EXPECT_EQ(Stored().vehicles[0].upgrades[0].unlockedLevel, 2);
}

TEST_F(UpgradeRules, AHiddenPanelDoesNotRedraw) {
  panel->Refresh();
  panel->Object().SetActive(false);
  // Written straight into the tree, so only a redraw could bring the 3 to the label. The 0 checked
  // below is left from the draw made while the panel was visible.
  Track().activeLevel = Track().unlockedLevel = 3;
  panel->Refresh();
  EXPECT_EQ(panel->sliderValueText->GetText(), "0 <#FFFFFF>/ 4");
}

TEST_F(UpgradeRules, TheFocusFallsBackWhenTheBuyButtonGoesFromUnderIt) {
  panel->fallbackButton = Object("Fallback");
  engine.SetFocusedObject(&panel->buttonUpgrade->Object());
  // The panel needs a frame with the focus on its buy button to know later that the focus was lost
  // from there.
  Frames();
  engine.SetFocusedObject(nullptr);  // the last level bought: the button hid
  Frames();
  EXPECT_EQ(engine.FocusedObject(), panel->fallbackButton.get());
}

// --- Worlds ------------------------------------------------------------------------------------------

class WorldRules : public Shop {
 protected:
  WorldRules() {
    popup = MakePopup();
    panel = Object("Desert")->AddComponent<WorldPanel>();
    // The index into the save data's levels, which the tests read as levels[1].
    panel->level = 1;
    panel->price = 5000;
    panel->scoreText = Label("Score");
    panel->priceText = Label("Price");
    panel->selectButton = Object("Select");
    panel->unlockButton = Button("Unlock");
    panel->confirmPopup = popup;
    // The panel writes its price and score as it starts, so a frame has to pass before a test
    // reads them.
    Frames();
  }
  ConfirmPopup* popup;
  WorldPanel* panel;
};

TEST_F(WorldRules, TheUnlockButtonFollowsTheCoinsToTheCoin) {
  EXPECT_EQ(panel->priceText->GetText(), "5,000");
  EXPECT_EQ(panel->scoreText->GetText(), "0");
  // One coin below the price of 5000, then exactly the price; the button follows without a frame.
  Live().player.Money(4999);
  EXPECT_FALSE(panel->unlockButton->interactable);
  Live().player.Money(5000);
  EXPECT_TRUE(panel->unlockButton->interactable);
}

TEST_F(WorldRules, NoStoresNothingAndYesStoresTheWorldWithTheCoins) {
  Live().player.Money(5000);
  panel->OnUnlockButton();
  Decline(popup);
  EXPECT_FALSE(Live().levels[1].unlocked);
  EXPECT_FALSE(Saved());
  // Closing the question hands the focus back to the button that asked it.
  EXPECT_EQ(engine.FocusedObject(), &panel->unlockButton->Object());
  panel->OnUnlockButton();
  Accept(popup);
  Data stored = Stored();
  EXPECT_TRUE(stored.levels[1].unlocked);
  EXPECT_EQ(stored.player.Money(), 0);
  EXPECT_TRUE(panel->selectButton->ActiveSelf());
  EXPECT_FALSE(panel->unlockButton->Object().ActiveSelf());
  // A second yes to an old question does not charge again.
  Live().player.Money(5000);
  popup->acceptButton->onClick.Invoke();
  EXPECT_EQ(Live().player.Money(), 5000);
}

TEST_F(WorldRules, AYesAfterTheCoinsWentIsRefusedAndLogged) {
  log::ClearRecent();
  Live().player.Money(5000);
  panel->OnUnlockButton();
  Frames(2);
  // The coins were enough when the question was asked and are gone when it is answered, so the
  // balance has to be checked again at the answer.
  Live().player.Money(10);
  popup->acceptButton->onClick.Invoke();
  EXPECT_FALSE(Live().levels[1].unlocked);
  EXPECT_FALSE(Saved());
  EXPECT_THAT(
      log::RecentText(),
      HasSubstr("Game has been hacked! - the world buttonUnlock is active despite having too little money?"));
}

// --- Popups and wallet -------------------------------------------------------------------------------

TEST_F(Shop, OnlyTheLatestQuestionsActionsRun) {
  ConfirmPopup* popup = MakePopup();
  int first = 0, second = 0, declined = 0;
  popup->Show(
      "first?", [&] { ++first; }, [&] { ++declined; });
  // Shown over a question still open: its actions replace both of the first one's, including the
  // decline action, which it does not have.
  popup->Show("second?", [&] { ++second; });
  EXPECT_EQ(popup->questionText->GetText(), "second?");
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(engine.FocusedObject(), &popup->declineButton->Object()) << "a question starts on no";
  popup->acceptButton->onClick.Invoke();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(popup->IsShown());
  // No decline action: the no button only closes. A popup opened during a run gives time back.
  popup->Show("third?", [&] { ++second; });
  // Stops time as a run does while a question is open; closing the popup sets the scale back to 1.
  engine.GetTime().timeScale = 0;
  popup->declineButton->onClick.Invoke();
  // The first question's decline action must not survive into later questions that have none.
  EXPECT_EQ(declined, 0);
  EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
}

TEST_F(Shop, TheWalletShowsThousandsAndEveryChangeEvenToTheSameValue) {
  auto* panel = Object("Top")->AddComponent<TopPanel>();
  panel->coinsText = Label("Coins");
  panel->gemsText = Label("Gems");
  Live().player.Money(1234567);
  Frames();
  EXPECT_EQ(panel->coinsText->GetText(), "1,234,567");
  // A marker that only a redraw removes. The gems are then set to the value they already have, so
  // the test fails if unchanged values are not announced.
  panel->gemsText->SetText("stale");
  Live().player.Gems(Live().player.Gems());
  EXPECT_EQ(panel->gemsText->GetText(), std::to_string(Live().player.Gems()));
}

// --- Exchange ----------------------------------------------------------------------------------------

TEST_F(Shop, EachOfferPaysItsOwnAmountsInOneSave) {
  struct Case {
    int id, gems, coins;
  };
  // Ids 0 to 2 pick their own offer. The ids outside the list, -1 and 3, fall back to the first
  // one, 10 gems for 10000 coins.
  const Case offers[] = {{1, 30, 50000}, {2, 100, 200000}, {0, 10, 10000}, {-1, 10, 10000}, {3, 10, 10000}};
  ConfirmPopup* popup = MakePopup();
  auto* exchange = Object("Exchange")->AddComponent<CoinExchange>();
  exchange->offers = {{10, 10000}, {30, 50000}, {100, 200000}};
  exchange->confirmPopup = popup;
  exchange->coinsToggle = Object("CoinsTab")->AddComponent<ui::Toggle>();
  for (const Case& c : offers) {
    SCOPED_TRACE(c.id);
    Live().player.Gems(c.gems);
    // Seven coins to start with show that the payment is added to the wallet: offer 1 ends at
    // 50007, not 50000.
    Live().player.Money(7);
    exchange->OnBuyCoins(c.id);
    Accept(popup);
    Data stored = Stored();
    EXPECT_EQ(stored.player.Gems(), 0);
    EXPECT_EQ(stored.player.Money(), 7 + c.coins);
    EXPECT_EQ(engine.FocusedObject(), &exchange->coinsToggle->Object());
  }
}

TEST_F(Shop, AnExchangeShortOfGemsOrDeclinedChangesNothing) {
  ConfirmPopup* popup = MakePopup();
  auto* exchange = Object("Exchange")->AddComponent<CoinExchange>();
  exchange->offers = {{10, 10000}, {30, 50000}, {100, 200000}};
  exchange->confirmPopup = popup;
  // One gem short of offer 1's 30. The shortage is found before any question is asked, so the
  // popup stays closed.
  Live().player.Gems(29);
  exchange->OnBuyCoins(1);
  Frames(2);
  EXPECT_FALSE(popup->IsShown()) << "no offer is made";
  Live().player.Gems(30);
  exchange->OnBuyCoins(1);
  Decline(popup);
  EXPECT_EQ(Live().player.Gems(), 30);
  // No price list (broken content wiring): nothing is given away for nothing.
  exchange->offers.clear();
  exchange->OnBuyCoins(1);
  Frames(2);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(Live().player.Gems(), 30);
  EXPECT_FALSE(Saved());
}

// --- Gadgets -----------------------------------------------------------------------------------------

TEST_F(Shop, GadgetsCostTwoGemsEachAndAreStoredAtOnce) {
  // This local hides the fixture's key-value store of the same name; Stored() still reads the
  // fixture's.
  auto* store = Object("Store")->AddComponent<GadgetsStore>();
  store->cost = 2;
  for (int i = 0; i < 5; ++i) store->gadgetsCount.push_back(Label("Count" + std::to_string(i)));
  Live().gadgets = {0, 0, 0, 0, 0};
  Live().player.Gems(2);
  store->OnBuyButton(2);
  Data stored = Stored();
  EXPECT_EQ(stored.player.Gems(), 0);
  EXPECT_EQ(stored.gadgets[2], 1);
  EXPECT_EQ(store->gadgetsCount[2]->GetText(), "1");
  // One gem against a cost of 2: neither the count nor the gems may move.
  Live().player.Gems(1);
  store->OnBuyButton(2);
  EXPECT_EQ(Live().gadgets[2], 1);
  EXPECT_EQ(Live().player.Gems(), 1);
}

class RunGadgets : public Shop {
 protected:
  RunGadgets() {
    popup = MakePopup();
    manager = Object("Gadgets")->AddComponent<GadgetsManager>();
    // One index joins a gadget's count, button and effect: 0 magnet, 1 coins changer, 2 radar, 3
    // nitro, 4 rest of fuel. Only the first three have an in-use marker, so code that goes through
    // activeGadgets must not use 3 or 4.
    for (int i = 0; i < 5; ++i) {
      manager->gadgetsCount.push_back(Label("Count" + std::to_string(i)));
      manager->buttons.push_back(Object("Button" + std::to_string(i)));
    }
    for (int i = 0; i < 3; ++i) manager->activeGadgets.push_back(Object("InUse" + std::to_string(i)));
    // Hidden at the start, so a visible marker later means the gadget was used.
    for (auto& a : manager->activeGadgets) a->SetActive(false);
    manager->endSkillsPanel = Object("EndSkills");
    manager->advertPopup = popup;
    // Each effect only counts its calls, which shows that the right one ran and how often.
    manager->effects.magnet = [this] { ++applied[0]; };
    manager->effects.coinsChanger = [this] { ++applied[1]; };
    manager->effects.radar = [this] { ++applied[2]; };
    manager->effects.nitro = [this] { ++applied[3]; };
    manager->effects.restOfFuel = [this] { ++applied[4]; };
    Frames();
  }
  ConfirmPopup* popup;
  GadgetsManager* manager;
  int applied[5] = {};
};

TEST_F(RunGadgets, UsingTheLastOneShowsZeroHidesItsButtonAndWaitsForTheNextSave) {
  Live().gadgets = {1, 1, 1, 1, 1};
  manager->OnRadarClick();
  EXPECT_EQ(applied[2], 1);
  EXPECT_EQ(manager->gadgetsCount[2]->GetText(), "0");
  EXPECT_FALSE(manager->buttons[2]->ActiveSelf());
  EXPECT_TRUE(manager->activeGadgets[2]->ActiveSelf());
  // Using a gadget changes the live count only, unlike buying one, which saves at once.
  EXPECT_FALSE(Saved());
  // The end-of-fuel offers close their panel.
  manager->OnNitroClick();
  EXPECT_EQ(applied[3], 1);
  EXPECT_FALSE(manager->endSkillsPanel->ActiveSelf());
}

TEST_F(RunGadgets, WithoutOneTheAdvertIsOfferedAndItsRewardIsUsedAtOnce) {
  Live().gadgets = {0, 0, 0, 0, 0};
  manager->OnCoinsChangerClick();
  EXPECT_EQ(engine.GetTime().timeScale, 0.0f) << "the run stops while the offer is made";
  // Frames still run with the time scale at 0, and the question's text arrives through them.
  Frames(2);
  ASSERT_TRUE(popup->IsShown());
  popup->acceptButton->onClick.Invoke();
  EXPECT_EQ(adverts->gadgetShown, 1);
  EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
  // The fake advert only counts that it was shown, so the reward is given by hand. The manager
  // remembers which gadget was tapped: the count goes from 0 to 1 and, used at once, back to 0.
  manager->GiveGadgetReward();
  EXPECT_EQ(Live().gadgets[1], 0) << "granted and used";
  EXPECT_EQ(applied[1], 1);
  EXPECT_FALSE(manager->buttons[1]->ActiveSelf());
}

TEST_F(RunGadgets, WithAdvertsOffAndNoneATapDoesNothing) {
  Live().gadgets = {0, 0, 0, 0, 0};
  Live().player.ads = false;
  // One gadget from each group, a skill of the run and an end-of-fuel offer, as both must ignore
  // the tap.
  manager->OnMagnetClisk();
  manager->OnFuelClick();
  Frames(2);
  // A scale still at 1 shows that the run was not stopped for an offer that never comes.
  EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(applied[0] + applied[4], 0);
  // The button hides when a gadget is used, not because the count is 0.
  EXPECT_TRUE(manager->buttons[0]->ActiveSelf());
}

}  // namespace
}  // namespace ridgeline
