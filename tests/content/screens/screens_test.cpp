// The first screens driven as a player would, through the interface, over the real scene flow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/screens/intro_screen.h"
#include "content/screens/menu_screen.h"
#include "core/core_fixture.h"
#include "core/data_manager.h"
#include "core/intro_controller.h"
#include "core/scene_management.h"
#include "core/stored_keys.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_system.h"

namespace ridgeline {
namespace {

using ::testing::HasSubstr;

// A headless game with the interface running, so taps and keys go through hit testing and focus.
struct Session {
  explicit Session(KeyValueStore& store) : game(store), ui(*game.engine, ui::UiSystem::Options{false}), bot(*game.engine, ui) {
    game.engine->AddSystem(&ui);
    ui.SetWindowSize(1280, 720);
  }
  ~Session() {
    game.engine->UnloadAll();
    game.engine.reset();
  }
  std::string Focused() const {
    SceneObject* f = game.engine->FocusedObject();
    return f ? f->Name() : "";
  }
  test::GameProcess game;
  ui::UiSystem ui;
  ui::UiAutomation bot;
};

class ScreensTest : public ::testing::Test {
 protected:
  void StartMenu() {
    store->SetInt(keys::ACCEPTED_TOS, 1);
    game.engine->LoadSceneNow("Menu");
    game.Frames(2);
    ASSERT_TRUE(SceneManagement::instance);
    ASSERT_TRUE(DataManager::instance);
  }
  template <typename T>
  T* Get(const std::string& name) {
    SceneObject* o = nullptr;
    EXPECT_TRUE(bot.Find(name, o)) << name;
    return o ? o->GetComponent<T>() : nullptr;
  }
  std::string Focused() const { return session->Focused(); }
  Data& Progress() { return DataManager::instance->data; }
  bool LoadsFinish() {
    return game.RunUntil([&] { return !game.engine->LoadInProgress(); });
  }

  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  std::unique_ptr<Session> session = std::make_unique<Session>(*store);
  test::GameProcess& game = session->game;
  ui::UiAutomation& bot = session->bot;
};

TEST_F(ScreensTest, AcceptingTheTermsStoresThemHidesThePopupAndPlaysTheClip) {
  // A tap and the remote's centre key both accept; the key works because the accept button has the focus.
  const char* ways[] = {"tap", "enter"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    auto fresh = KeyValueStore::InMemory();
    Session s(*fresh);
    auto& game = s.game;
    auto& bot = s.bot;
    game.engine->LoadSceneNow("Intro");
    game.Frames(3);
    auto* intro = game.engine->FindComponent<IntroController>();
    ASSERT_NE(intro, nullptr);
    ASSERT_TRUE(intro->videoPlayer);
    EXPECT_TRUE(bot.ExpectVisible("TermsPopup/Card/Accept"));
    EXPECT_FALSE(intro->videoPlayer->IsPlaying());
    EXPECT_TRUE(bot.ExpectHidden("IntroVideo/Stage/Logo/Title"));

    if (std::string(way) == "tap") {
      ASSERT_TRUE(bot.Click("TermsPopup/Card/Accept"));
    } else {
      EXPECT_EQ(s.Focused(), "Accept");
      ASSERT_TRUE(bot.Key("Enter"));
    }
    EXPECT_EQ(fresh->GetInt(keys::ACCEPTED_TOS), 1);
    EXPECT_FALSE(intro->popup->ActiveSelf());
    EXPECT_TRUE(intro->videoPlayer->IsPlaying());
    EXPECT_FALSE(intro->loadingText->ActiveSelf());

    // The title card is on screen when the clip ends, with "Loading..." under it; the menu replaces the
    // intro at the end of that frame, so look from the clip's own end event.
    bool ended = false, loadingShown = false;
    ui::UiResult titleShown;
    intro->videoPlayer->OnLoopPointReached([&](VideoPlayer&) {
      ended = true;
      loadingShown = intro->loadingText->ActiveSelf() &&
                     intro->loadingText->GetComponentInChildren<ui::Text>()->GetText().find("Loading") == 0;
      titleShown = bot.ExpectVisible("IntroVideo/Stage/Logo/Title");
    });
    ASSERT_TRUE(game.RunUntil([&] { return ended; }, 400));
    EXPECT_TRUE(loadingShown);
    EXPECT_TRUE(titleShown) << titleShown.message;
    ASSERT_TRUE(game.RunUntil([&] { return game.engine->ActiveSceneName() == "Menu"; }));
  }
}

TEST_F(ScreensTest, TheClipPosesFromThePlayersProgress) {
  game.engine->LoadSceneNow("Intro");
  game.Frames(2);
  auto* clip = game.engine->FindComponent<screens::IntroClip>(true);
  ASSERT_NE(clip, nullptr);
  SceneObject* jeep = clip->vehicle.get();
  auto x = [&] { return jeep->GetComponent<ui::RectTransform>()->anchoredPosition.x; };
  clip->Pose(0);
  float start = x();
  EXPECT_LT(clip->logo->LocalScale().x, 0.01f);
  clip->Pose(1.0f);
  float middle = x();
  clip->Pose(2.5f);
  EXPECT_LT(start, middle);
  EXPECT_LT(middle, x());
  EXPECT_NEAR(clip->logo->LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(ScreensTest, WalletPillsFollowTheWalletWhileShown) {
  StartMenu();
  PlayerData& wallet = Progress().player;
  wallet.Money(1234567);
  EXPECT_TRUE(bot.ExpectText("CoinsPill", "1,234,567"));
  wallet.Gems(1000);
  EXPECT_TRUE(bot.ExpectText("GemsPill", "1,000"));
  wallet.Money(0);
  EXPECT_TRUE(bot.ExpectText("CoinsPill", "0"));

  // Hidden during a run it lets go of the wallet, and shows the latest counts when it comes back.
  size_t listening = wallet.OnMoneyChanged.SubscriberCount();
  SceneObject* menu = SceneManagement::instance->menuObject.get();
  menu->SetActive(false);
  EXPECT_EQ(wallet.OnMoneyChanged.SubscriberCount(), listening - 1);
  wallet.Money(42);
  wallet.Gems(7);
  menu->SetActive(true);
  EXPECT_EQ(wallet.OnMoneyChanged.SubscriberCount(), listening);
  EXPECT_TRUE(bot.ExpectText("CoinsPill", "42"));
  EXPECT_TRUE(bot.ExpectText("GemsPill", "7"));
}

TEST_F(ScreensTest, ALockedWorldCannotBeChosen) {
  StartMenu();
  auto flow = SceneManagement::instance;
  ASSERT_TRUE(Progress().levels[0].unlocked);
  ASSERT_FALSE(Progress().levels[1].unlocked);
  EXPECT_TRUE(bot.ExpectVisible("WorldDesert/Lock"));
  EXPECT_TRUE(bot.ExpectHidden("WorldForest/Lock"));
  EXPECT_TRUE(bot.ExpectVisible("WorldForest/Selected"));

  ASSERT_TRUE(bot.Click("WorldDesert"));
  EXPECT_EQ(flow->activeMap, SceneManagement::MapsSceneName::Forest);
  EXPECT_TRUE(bot.ExpectHidden("WorldDesert/Selected"));
  // PLAY still takes the owned world.
  ASSERT_TRUE(bot.Click("VehicleUpgradePlayBtn"));
  ASSERT_TRUE(LoadsFinish());
  EXPECT_EQ(game.engine->ActiveSceneName(), "Forest");

  // Once owned, the same card chooses it.
  flow->LoadMenu();
  ASSERT_TRUE(LoadsFinish());
  Progress().levels[1].unlocked = true;
  Progress().levels[1].score = 1234;
  flow->menuObject->SetActive(false);  // as after a run: the cards refresh when the menu shows
  flow->menuObject->SetActive(true);
  EXPECT_TRUE(bot.ExpectText("WorldDesert/Best", "Best 1,234 m"));
  ASSERT_TRUE(bot.Click("WorldDesert"));
  EXPECT_EQ(flow->activeMap, SceneManagement::MapsSceneName::Desert);
  EXPECT_TRUE(bot.ExpectVisible("WorldDesert/Selected"));
  EXPECT_TRUE(bot.ExpectHidden("WorldForest/Selected"));
}

TEST_F(ScreensTest, ALockedVehicleIsShownButNeverDriven) {
  StartMenu();
  auto* selector = Get<screens::MenuVehicleSelector>("VehiclePanel");
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(SceneManagement::instance->vehicleSelector.get(), selector);
  EXPECT_TRUE(bot.ExpectText("VehiclePanel/NameBanner/Name", "Jeep"));
  EXPECT_FALSE(bot.Click("PreviousVehicle")) << "no vehicle before the first";

  ASSERT_TRUE(bot.Click("NextVehicle"));
  EXPECT_EQ(selector->Shown(), 1);
  EXPECT_TRUE(bot.ExpectText("VehiclePanel/NameBanner/Name", Progress().vehicles[1].name));
  EXPECT_TRUE(bot.ExpectVisible("VehiclePanel/Lock"));
  EXPECT_EQ(selector->activeVehicle, 0) << "the locked one on show is not the one a run takes";
  EXPECT_THAT(bot.Click("VehicleUpgradePlayBtn").message, HasSubstr("not interactable"));
  EXPECT_FALSE(game.engine->LoadInProgress());

  // Even a PLAY that got through (the control's state lagging the data) refuses.
  Get<ui::Button>("VehicleUpgradePlayBtn")->onClick.Invoke();
  EXPECT_FALSE(game.engine->LoadInProgress());

  int last = static_cast<int>(Progress().vehicles.size()) - 1;
  while (selector->Shown() < last) ASSERT_TRUE(bot.Click("NextVehicle"));
  EXPECT_FALSE(bot.Click("NextVehicle")) << "no vehicle after the last";
}

TEST_F(ScreensTest, PlayLoadsTheChosenWorldWithTheOwnedVehicleOnShow) {
  StartMenu();
  Progress().vehicles[2].unlocked = true;
  Progress().levels[3].unlocked = true;
  SceneManagement::instance->menuObject->SetActive(false);
  SceneManagement::instance->menuObject->SetActive(true);
  ASSERT_TRUE(bot.Click("NextVehicle"));
  ASSERT_TRUE(bot.Click("NextVehicle"));
  ASSERT_TRUE(bot.Click("WorldMoon"));
  ASSERT_TRUE(bot.ExpectInteractable("VehicleUpgradePlayBtn"));

  ASSERT_TRUE(bot.Click("VehicleUpgradePlayBtn"));
  auto flow = SceneManagement::instance;
  EXPECT_TRUE(bot.ExpectVisible("LoadingScreen/Sheet/Spinner"));
  EXPECT_THAT(bot.Click("WorldForest").message, HasSubstr("LoadingScreen")) << "the cover takes the taps";
  ASSERT_TRUE(LoadsFinish());
  EXPECT_EQ(game.engine->ActiveSceneName(), "Moon");
  EXPECT_EQ(flow->vehicle, 2);
  EXPECT_FALSE(flow->menuObject->ActiveSelf());
  EXPECT_FALSE(flow->loadingScreen->ActiveSelf());

  // The cover's spinner turns while it is up.
  flow->loadingScreen->SetActive(true);
  SceneObject* spinner = flow->loadingScreen->FindChild("Sheet/Spinner");
  Quat before = spinner->LocalRotation();
  game.Frames(10);
  EXPECT_NE(spinner->LocalRotation(), before);
}

TEST_F(ScreensTest, TheRemoteReachesEveryMenuControl) {
  StartMenu();
  ASSERT_TRUE(bot.Focus("NextVehicle"));
  ASSERT_TRUE(bot.Key("Enter"));
  EXPECT_EQ(Get<screens::MenuVehicleSelector>("VehiclePanel")->Shown(), 1);
  ASSERT_TRUE(bot.Key("Enter"));  // the focus stays for the next step
  EXPECT_EQ(Get<screens::MenuVehicleSelector>("VehiclePanel")->Shown(), 2);

  ASSERT_TRUE(bot.Focus("WorldForest"));
  const std::pair<const char*, const char*> moves[] = {
      {"Right", "WorldDesert"}, {"Right", "WorldMountains"}, {"Right", "WorldMoon"},
      {"Up", "NextVehicle"},    {"Left", "PreviousVehicle"},
  };
  for (const auto& [key, expected] : moves) {
    ASSERT_TRUE(bot.Key(key));
    EXPECT_EQ(Focused(), expected) << key;
  }
  // Back to an owned vehicle, then PLAY from the last card.
  ASSERT_TRUE(bot.Focus("PreviousVehicle"));
  ASSERT_TRUE(bot.Key("Enter"));
  ASSERT_TRUE(bot.Key("Enter"));
  ASSERT_TRUE(bot.Focus("WorldMoon"));
  ASSERT_TRUE(bot.Key("Right"));
  EXPECT_EQ(Focused(), "VehicleUpgradePlayBtn");
  ASSERT_TRUE(bot.Key("Enter"));
  EXPECT_TRUE(game.engine->LoadInProgress());
  ASSERT_TRUE(LoadsFinish());
  EXPECT_EQ(game.engine->ActiveSceneName(), "Forest");
}

}  // namespace
}  // namespace ridgeline
