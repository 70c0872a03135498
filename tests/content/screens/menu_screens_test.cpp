// The menu driven as a player would, through taps, keys and what is on screen, over the real scene flow
// and save data: every purchase checked in the stored text, not only in memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/screens/menu_entry_points.h"
#include "content/screens/menu_screen.h"
#include "core/core_fixture.h"
#include "core/data_manager.h"
#include "core/scene_management.h"
#include "core/stored_keys.h"
#include "economy/menu_animator.h"
#include "economy/upgrade_panel.h"
#include "economy/vehicle_selector.h"
#include "platform/base/log.h"
#include "platform/json/json.h"
#include "platform/physics/physics.h"
#include "platform/services/localization.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_system.h"
#include "run/fuel_radar.h"
#include "run/pickups.h"

namespace ridgeline {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Answers the localized-text requests of the previous frame, as the game's service pump does.
class TextPump : public EngineSystem {
 public:
  explicit TextPump(Localization& l) : l_(l) {}
  void BeforeUpdate() override { l_.Pump(); }

 private:
  Localization& l_;
};

struct Session {
  explicit Session(KeyValueStore& store)
      : game(store, true),
        pump(game.localization),
        ui(*game.engine, ui::UiSystem::Options{false}),
        bot(*game.engine, ui) {
    game.engine->AddSystem(&pump);
    game.engine->AddSystem(&ui);
    ui.SetWindowSize(1280, 720);
  }
  ~Session() {
    game.engine->UnloadAll();
    game.engine.reset();
  }
  test::GameProcess game;
  TextPump pump;
  ui::UiSystem ui;
  ui::UiAutomation bot;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store->SetInt(keys::ACCEPTED_TOS, 1);
    game.engine->LoadSceneNow("Menu");
    game.Frames(3);
    ASSERT_TRUE(SceneManagement::instance);
    ASSERT_TRUE(DataManager::instance);
    log::ClearRecent();
  }
  Data& Live() { return DataManager::instance->data; }
  // The tree as stored under "data" right now.
  Data Stored() {
    Data d;
    std::string text = store->GetString("data", "");
    EXPECT_FALSE(text.empty()) << "nothing stored";
    EXPECT_TRUE(json::Read(text, d).ok);
    return d;
  }
  bool HasStored() { return !store->GetString("data", "").empty(); }
  int Stage() { return game.engine->FindComponent<MenuAnimator>()->Stage(); }
  VehicleSelector* Selector() { return game.engine->FindComponent<VehicleSelector>(); }
  // Lets the screens' transitions finish.
  void Settle() { game.Frames(30); }
  void Click(const std::string& name) {
    auto r = bot.Click(name);
    ASSERT_TRUE(r) << r.message;
    game.Frames(2);
  }
  void Answer(bool yes) {
    game.Frames(2);  // the question's text arrives in a later frame
    ASSERT_TRUE(bot.ExpectVisible("ConfirmPopup/Card/Accept")) << "no question asked";
    Click(yes ? "ConfirmPopup/Card/Accept" : "ConfirmPopup/Card/Decline");
    Settle();
  }
  bool LoadsFinish() {
    return game.RunUntil([&] { return !game.engine->LoadInProgress(); });
  }

  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  std::unique_ptr<Session> session = std::make_unique<Session>(*store);
  test::GameProcess& game = session->game;
  ui::UiAutomation& bot = session->bot;
};

TEST_F(MenuTest, TheWalletShowsBothCountsInThousandsAndFollowsEveryChange) {
  PlayerData& wallet = Live().player;
  wallet.Money(1234567);
  EXPECT_TRUE(bot.ExpectText("CoinsPill", "1,234,567"));
  wallet.Gems(1000);
  EXPECT_TRUE(bot.ExpectText("GemsPill", "1,000"));
  // While the menu is hidden (a run) the labels keep following, so it comes back current.
  SceneObject* menu = SceneManagement::instance->menuObject.get();
  menu->SetActive(false);
  wallet.Money(42);
  wallet.Gems(7);
  menu->SetActive(true);
  EXPECT_TRUE(bot.ExpectText("CoinsPill", "42"));
  EXPECT_TRUE(bot.ExpectText("GemsPill", "7"));
}

TEST_F(MenuTest, AVehicleIsUnlockedOnlyWithEnoughCoinsAndAfterAYes) {
  Click("NextVehicle");
  ASSERT_EQ(Selector()->activeVehicle, 1);
  const int price = Selector()->Price(1);
  ASSERT_GT(price, 0);
  EXPECT_TRUE(bot.ExpectHidden("MainPlayButton")) << "a locked vehicle offers no way into a run";
  EXPECT_TRUE(bot.ExpectHidden("GarageButton"));
  EXPECT_TRUE(bot.ExpectVisible("MainScreen/Lock"));
  EXPECT_TRUE(bot.ExpectText("UnlockVehicleButton/Face/Label", screens::FormatCount(*game.engine, price)));

  // One coin short: the button cannot be pressed; the coin event re-evaluates it at once.
  Live().player.Money(price - 1);
  EXPECT_THAT(bot.Click("UnlockVehicleButton").message, HasSubstr("not interactable"));
  Live().player.Money(price);
  EXPECT_TRUE(bot.ExpectInteractable("UnlockVehicleButton"));

  // No: nothing changes, nothing is stored, the focus goes back to the unlock button.
  Click("UnlockVehicleButton");
  Answer(false);
  EXPECT_FALSE(Live().vehicles[1].unlocked);
  EXPECT_EQ(Live().player.Money(), price);
  EXPECT_FALSE(HasStored());
  EXPECT_EQ(game.engine->FocusedObject()->Name(), "UnlockVehicleButton");

  // Yes: paid with exactly the price, stored in one save, and the owned vehicle's controls appear.
  Click("UnlockVehicleButton");
  Answer(true);
  EXPECT_TRUE(Live().vehicles[1].unlocked);
  Data stored = Stored();
  EXPECT_TRUE(stored.vehicles[1].unlocked);
  EXPECT_EQ(stored.player.Money(), 0);
  EXPECT_TRUE(bot.ExpectVisible("MainPlayButton"));
  EXPECT_TRUE(bot.ExpectHidden("UnlockVehicleButton"));
  EXPECT_TRUE(bot.ExpectHidden("MainScreen/Lock"));
}

TEST_F(MenuTest, AnAnswerAfterTheCoinsWentElsewhereIsRefusedAndLogged) {
  Click("NextVehicle");
  const int price = Selector()->Price(1);
  Live().player.Money(price);
  Click("UnlockVehicleButton");
  game.Frames(2);
  Live().player.Money(price - 1);  // spent while the question was open
  Click("ConfirmPopup/Card/Accept");
  EXPECT_FALSE(Live().vehicles[1].unlocked);
  EXPECT_EQ(Live().player.Money(), price - 1);
  EXPECT_FALSE(HasStored());
  EXPECT_THAT(
      log::RecentText(),
      HasSubstr(
          "Game has been hacked! - the vehicle buttonUnlock is active despite having too little money?"));
}

TEST_F(MenuTest, ALockedVehicleIsNeverDriven) {
  Click("NextVehicle");
  ASSERT_FALSE(Live().vehicles[1].unlocked);
  // Even a world choice that reaches the loading stage with it on show goes back to the main screen.
  game.engine->FindComponent<MenuAnimator>()->SetStage(screens::kLoadingStage);
  EXPECT_FALSE(game.engine->LoadInProgress());
  EXPECT_EQ(Stage(), screens::kMainStage);
}

TEST_F(MenuTest, TheStepButtonsStopAtBothEndsOfTheList) {
  EXPECT_TRUE(bot.ExpectHidden("PreviousVehicle"));
  const int last = static_cast<int>(Live().vehicles.size()) - 1;
  for (int i = 1; i <= last; ++i) {
    Click("NextVehicle");
    EXPECT_EQ(Selector()->activeVehicle, i);
    EXPECT_TRUE(bot.ExpectVisible("PreviousVehicle"));
    EXPECT_EQ(bot.ExpectVisible("NextVehicle").ok, i < last) << i;
    EXPECT_TRUE(bot.ExpectText("MainScreen/NameBanner/Name", Selector()->vehicleNames[i]));
  }
  Click("PreviousVehicle");
  EXPECT_TRUE(bot.ExpectVisible("NextVehicle"));
  // The turntable shows exactly one model, the one on show.
  game.Frames(1);
  SceneObject* spawn = game.engine->FindObject("SpawnPoint");
  ASSERT_NE(spawn, nullptr);
  size_t alive = 0;
  for (size_t i = 0; i < spawn->ChildCount(); ++i) alive += spawn->Child(i)->DestroyPending() ? 0 : 1;
  EXPECT_LE(alive, 1u);
}

TEST_F(MenuTest, ANewPlayersPlayDrivesTheOneWorldOwnedAndOtherwiseShowsTheWorlds) {
  struct Case {
    const char* what;
    int forestScore;
    bool desertOwned;
    bool straightToTheRun;
  };
  // The run case last: it leaves the menu.
  const Case cases[] = {
      {"driven before", 1, false, false},
      {"two worlds owned", 0, true, false},
      {"never driven, one world", 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Live().levels[0].score = c.forestScore;
    Live().levels[1].unlocked = c.desertOwned;
    SceneManagement::instance->SetActiveMap(1);  // whatever was played last
    Click("MainPlayButton");
    Settle();
    if (!c.straightToTheRun) {
      EXPECT_EQ(Stage(), screens::kWorldStage);
      EXPECT_FALSE(game.engine->LoadInProgress());
      ASSERT_TRUE(bot.Key("Escape"));
      Settle();
      continue;
    }
    EXPECT_EQ(SceneManagement::instance->activeMap, SceneManagement::MapsSceneName::Forest);
    ASSERT_TRUE(LoadsFinish());
    EXPECT_EQ(game.engine->ActiveSceneName(), "Forest");
  }
}

TEST_F(MenuTest, ABoughtWorldIsStoredAndPlayedWithTheVehicleOnShow) {
  Live().levels[0].score = 100;  // driven before: PLAY shows the worlds
  Click("MainPlayButton");
  Settle();
  ASSERT_EQ(Stage(), screens::kWorldStage);
  EXPECT_TRUE(bot.ExpectHidden("WorldDesert/SelectButton"));
  const int price = 5000;
  ASSERT_EQ(game.engine->FindObject("WorldDesert") != nullptr, true);
  Live().player.Money(price + 10);
  Click("WorldDesert/UnlockButton");
  Answer(true);
  EXPECT_TRUE(Stored().levels[1].unlocked);
  EXPECT_EQ(Stored().player.Money(), 10);
  EXPECT_TRUE(bot.ExpectHidden("WorldDesert/UnlockButton"));

  Click("WorldDesert/SelectButton");
  EXPECT_EQ(SceneManagement::instance->activeMap, SceneManagement::MapsSceneName::Desert);
  ASSERT_TRUE(LoadsFinish());
  EXPECT_EQ(game.engine->ActiveSceneName(), "Desert");
  EXPECT_EQ(SceneManagement::instance->vehicle, 0);

  // Back from the run: the garage, with its PLAY focused; the world keeps its new best score.
  Live().levels[1].score = 1234;
  SceneManagement::instance->LoadMenu();
  ASSERT_TRUE(LoadsFinish());
  Settle();
  EXPECT_EQ(Stage(), screens::kGarageStage);
  EXPECT_EQ(game.engine->FocusedObject()->Name(), "VehicleUpgradePlayBtn");
  // A new player who has not spun yet comes back to the prize wheel, opened over the menu.
  EXPECT_TRUE(bot.ExpectVisible("FortuneWheelPanel/Sheet/Card/SpinButton"));
  Click("FortuneWheelPanel/Sheet/Card/CloseButton");
  Settle();
  Click("VehicleUpgradePlayBtn");
  Settle();
  EXPECT_TRUE(bot.ExpectText("WorldDesert/Score", "1234"));
}

TEST_F(MenuTest, EveryWorldCardShowsItsRenderedPicture) {
  Click("MainPlayButton");
  Settle();
  for (const char* world : {"WorldForest", "WorldDesert", "WorldMountains", "WorldMoon"}) {
    SceneObject* card = game.engine->FindObject(world);
    ASSERT_NE(card, nullptr) << world;
    SceneObject* thumb = card->FindChild("Thumb");
    ASSERT_NE(thumb, nullptr) << world;
    auto* image = thumb->GetComponent<ui::Image>();
    ASSERT_NE(image, nullptr) << world;
    EXPECT_TRUE(image->sprite.Valid()) << world;
  }
  EXPECT_THAT(log::RecentText(), Not(HasSubstr("plain sky")));
}

TEST_F(MenuTest, UpgradesAreBoughtInOrderAndSteppedWithinTheBoughtRange) {
  Click("GarageButton");
  Settle();
  auto* engine = game.engine->FindObject("EngineUpgrade")->GetComponent<UpgradePanel>();
  ASSERT_NE(engine, nullptr);
  const int first = engine->PriceAt(0), second = engine->PriceAt(1);
  EXPECT_TRUE(bot.ExpectText("EngineUpgrade/Level", "0 / 4"));
  EXPECT_TRUE(bot.ExpectHidden("EngineUpgrade/StepUp"));
  EXPECT_TRUE(bot.ExpectHidden("EngineUpgrade/StepDown"));
  EXPECT_THAT(bot.Click("EngineUpgrade/BuyButton").message, HasSubstr("not interactable"));

  Live().player.Money(first + second);
  Click("EngineUpgrade/BuyButton");
  Data stored = Stored();
  EXPECT_EQ(stored.vehicles[0].upgrades[0].activeLevel, 1);
  EXPECT_EQ(stored.vehicles[0].upgrades[0].unlockedLevel, 1);
  EXPECT_EQ(stored.player.Money(), second);
  EXPECT_TRUE(bot.ExpectText("EngineUpgrade/Level", "1 / 4"));
  EXPECT_TRUE(
      bot.ExpectText("EngineUpgrade/BuyButton/Face/Label", screens::FormatCount(*game.engine, second)));

  // Down: the level in use drops, nothing is for sale until it is back up; each step is stored.
  Click("EngineUpgrade/StepDown");
  EXPECT_EQ(Stored().vehicles[0].upgrades[0].activeLevel, 0);
  EXPECT_EQ(Stored().vehicles[0].upgrades[0].unlockedLevel, 1);
  EXPECT_TRUE(bot.ExpectHidden("EngineUpgrade/BuyButton"));
  EXPECT_TRUE(bot.ExpectVisible("EngineUpgrade/StepUp"));
  EXPECT_TRUE(bot.ExpectHidden("EngineUpgrade/StepDown"));
  Click("EngineUpgrade/StepUp");
  EXPECT_EQ(Stored().vehicles[0].upgrades[0].activeLevel, 1);
  EXPECT_TRUE(bot.ExpectHidden("EngineUpgrade/StepUp")) << "never above the bought level";
  EXPECT_TRUE(bot.ExpectVisible("EngineUpgrade/BuyButton"));
  EXPECT_EQ(Live().player.Money(), second) << "stepping costs nothing";
}

TEST_F(MenuTest, TheStoreSellsGadgetsForGemsAndExchangesGemsForCoins) {
  Click("MainStoreButton");
  Settle();
  ASSERT_EQ(Stage(), screens::kStoreStage);
  const int before = Live().gadgets[2];
  Live().player.Gems(3);
  Click("Radar/BuyButton");
  EXPECT_EQ(Stored().gadgets[2], before + 1);
  EXPECT_EQ(Stored().player.Gems(), 1);
  EXPECT_TRUE(bot.ExpectText("Radar/Count", std::to_string(before + 1)));
  Click("Radar/BuyButton");  // one gem: nothing happens
  EXPECT_EQ(Live().gadgets[2], before + 1);
  EXPECT_EQ(Live().player.Gems(), 1);

  Click("CoinsTab");
  Live().player.Gems(30);
  Live().player.Money(5);
  Click("MediumOffer/ExchangeButton");
  Answer(true);
  Data stored = Stored();
  EXPECT_EQ(stored.player.Gems(), 0);
  EXPECT_EQ(stored.player.Money(), 50005);
  EXPECT_EQ(game.engine->FocusedObject()->Name(), "CoinsTab");

  // Back leads to where the store was entered from.
  Click("StoreScreen/BackButton");
  Settle();
  EXPECT_EQ(Stage(), screens::kMainStage);
}

TEST_F(MenuTest, TheRunsGadgetButtonsSwitchOnTheirParts) {
  Live().gadgets = {1, 1, 1, 1, 1};
  SceneManagement::instance->SetActiveMap(0);
  SceneManagement::instance->Load();
  ASSERT_TRUE(LoadsFinish());
  game.Frames(3);
  auto* radar = game.engine->FindComponent<FuelRadar>(true);
  auto* magnet = game.engine->FindComponent<Magnet>(true);
  ASSERT_NE(radar, nullptr);
  ASSERT_NE(magnet, nullptr);
  auto* box = magnet->Object().GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(radar->Enabled());
  ASSERT_FALSE(box->Enabled());
  Click("RadarButton");
  Click("MagnetButton");
  EXPECT_TRUE(radar->Enabled());
  EXPECT_TRUE(box->Enabled());
  EXPECT_EQ(Live().gadgets[2], 0);
  EXPECT_TRUE(bot.ExpectHidden("RadarButton"));
  EXPECT_TRUE(bot.ExpectVisible("RadarButtonActive"));
  EXPECT_TRUE(bot.ExpectText("RadarButton/Badge/Count", "0"));
}

TEST_F(MenuTest, EveryScreenIsReachedAndLeftWithTheKeyboard) {
  Live().levels[0].score = 100;  // driven before: PLAY shows the worlds
  // From PLAY on the main screen: Enter opens the worlds, Escape comes back.
  ASSERT_TRUE(bot.Focus("MainPlayButton"));
  ASSERT_TRUE(bot.Key("Enter"));
  Settle();
  EXPECT_EQ(Stage(), screens::kWorldStage);
  ASSERT_TRUE(bot.Key("Escape"));
  Settle();
  EXPECT_EQ(Stage(), screens::kMainStage);
  // Arrows walk from the garage button to the step button and press it.
  ASSERT_TRUE(bot.Focus("GarageButton"));
  ASSERT_TRUE(bot.Key("Enter"));
  Settle();
  EXPECT_EQ(Stage(), screens::kGarageStage);
  ASSERT_TRUE(bot.Key("Escape"));
  Settle();
  EXPECT_EQ(Stage(), screens::kMainStage);
  ASSERT_TRUE(bot.Focus("NextVehicle"));
  ASSERT_TRUE(bot.Key("Enter"));
  EXPECT_EQ(Selector()->activeVehicle, 1);
  ASSERT_TRUE(bot.Key("Enter"));
  EXPECT_EQ(Selector()->activeVehicle, 2);
  // An open question is answered "no" by Escape.
  Live().player.Money(1000000);
  ASSERT_TRUE(bot.Focus("UnlockVehicleButton"));
  ASSERT_TRUE(bot.Key("Enter"));
  game.Frames(3);
  EXPECT_EQ(game.engine->FocusedObject()->Name(), "Decline") << "a question starts on no";
  ASSERT_TRUE(bot.Key("Escape"));
  Settle();
  EXPECT_FALSE(Live().vehicles[2].unlocked);
  EXPECT_EQ(Stage(), screens::kMainStage);
}

TEST_F(MenuTest, EntryPointsWithoutTheirScreenSaySoAndRegisteredOnesGetTheirButton) {
  for (const char* name : {"DailyRewardsButton", "FortuneWheelButton", "SettingsButton"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(bot.ExpectVisible(name));
  }
  SceneObject* slot = nullptr;
  EXPECT_TRUE(bot.Find("BannerSlot", slot));
  // Entry points whose screens have not come yet say so; the ones that have open their screen.
  const std::pair<screens::MenuEntry, const char*> entries[] = {
      {screens::MenuEntry::DailyRewards, "DailyRewardsButton"},
      {screens::MenuEntry::FortuneWheel, "FortuneWheelButton"},
      {screens::MenuEntry::Settings, "SettingsButton"}};
  for (auto [entry, name] : entries) {
    if (screens::HasMenuEntry(entry)) continue;
    SCOPED_TRACE(name);
    Click(name);
    Settle();
    EXPECT_TRUE(bot.ExpectVisible("InfoPopup/Card/Accept"));
    Click("InfoPopup/Card/Accept");
    Settle();
  }
  ASSERT_TRUE(screens::HasMenuEntry(screens::MenuEntry::Settings));
  Click("SettingsButton");
  Settle();
  EXPECT_TRUE(bot.ExpectVisible("SettingsPanel/Card"));
  Click("SettingsClose");
  Settle();
  EXPECT_TRUE(bot.ExpectHidden("SettingsPanel/Card"));
}

TEST(MenuEntryTest, ARegisteredScreenGetsItsButtonAndTheOverlay) {
  SceneObject* given = nullptr;
  SceneObject* overlay = nullptr;
  auto store = KeyValueStore::InMemory();
  store->SetInt(keys::ACCEPTED_TOS, 1);
  {
    Session s(*store);
    // Registered after the game's own screens, so it replaces the daily rewards' one.
    screens::RegisterMenuEntry(screens::MenuEntry::DailyRewards, [&](const screens::MenuEntryContext& c) {
      given = &c.button->Object();
      overlay = c.overlay;
      c.button->onClick.AddPersistentListener([&] { overlay = nullptr; });
    });
    s.game.engine->LoadSceneNow("Menu");
    s.game.Frames(3);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->Name(), "DailyRewardsButton");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->Name(), "Overlays");
    ASSERT_TRUE(s.bot.Click("DailyRewardsButton"));
    EXPECT_EQ(overlay, nullptr) << "the registered screen's listener runs";
    EXPECT_TRUE(s.bot.ExpectHidden("InfoPopup/Card/Accept")) << "and no placeholder message";
  }
  screens::ClearMenuEntries();
}

}  // namespace
}  // namespace ridgeline
