/*
 * Runs the level screen with a bare body in place of a vehicle and reads back its labels, the
 * wallet, the store and the sent events. Moving the body changes the live distance over the next
 * frames, and OnGameOver then fixes the result texts and saves the wallet. Pause, resume and
 * restart are judged by the time scale and the stored count of level starts.
 */
#include "run/in_game_canvases.h"

#include <gtest/gtest.h>

#include "core/stored_keys.h"
#include "run/distance.h"
#include "run_fixture.h"

namespace ridgeline {
namespace {

class LevelScreenTest : public ::testing::Test {
 protected:
  LevelScreenTest() {
    auto& e = world.engine;
    // Waking is held until the labels are assigned, so the screen never wakes with half of its
    // fields set.
    e.HoldWake();
    body = e.CreateObject("Body");
    body->AddComponent<SimpleDistanceCounter>();
    hud = e.CreateObject("Hud")->AddComponent<InGameCanvases>();
    auto label = [&](const char* name) {
      auto* o = e.CreateObject(name);
      o->AddComponent<ui::RectTransform>();
      return o->AddComponent<ui::Text>();
    };
    hud->distanceText = label("Distance");
    hud->distanceUnit = "m";  // the level HUD gives it from the string table
    hud->endDistanceText = label("EndDistance");
    hud->collectedMoneyText = label("Collected");
    hud->stuntsMoneyText = label("Stunts");
    hud->allMoneyText = label("All");
    e.ReleaseWake();
    world.Step();
  }
  test::RunWorld world;
  SceneObject* body;
  InGameCanvases* hud;
};

TEST_F(LevelScreenTest, TheLiveDistanceIsRoundedWhileTheResultsUseTheCulture) {
  body->SetPosition({123.6f, 0, 0});
  // Two frames, so the label shows the new distance even if the screen updates before the counter
  // in the first one.
  world.Step(2);
  EXPECT_EQ(hud->distanceText->GetText(), "124 m");
  // A value above 999 brings out the thousands separator, and the total is 1234 + 56 = 1290.
  hud->collectedMoney = 1234;
  hud->stuntsMoney = 56;
  hud->OnGameOver();
  EXPECT_EQ(hud->endDistanceText->GetText(), "124");
  EXPECT_EQ(hud->collectedMoneyText->GetText(), "1,234");
  EXPECT_EQ(hud->stuntsMoneyText->GetText(), "56");
  EXPECT_EQ(hud->allMoneyText->GetText(), "+1,290");
}

TEST_F(LevelScreenTest, TheLiveDistanceStopsWithTheResult) {
  // 556.2 and the later 557.4 round to different whole numbers, so a label that kept running would
  // be noticed.
  body->SetPosition({556.2f, 0, 0});
  world.Step(2);
  hud->OnGameOver();
  body->SetPosition({557.4f, 0, 0});  // the counters move on after the end
  world.Step(3);
  EXPECT_EQ(hud->endDistanceText->GetText(), "556");
  EXPECT_EQ(hud->distanceText->GetText(), "556 m");
}

TEST_F(LevelScreenTest, WithoutAUnitTheLiveDistanceIsTheNumberAlone) {
  // With no unit the space before it must go too, hence the exact match with "42".
  hud->distanceUnit.clear();
  body->SetPosition({42.4f, 0, 0});
  world.Step(2);
  EXPECT_EQ(hud->distanceText->GetText(), "42");
}

TEST_F(LevelScreenTest, GameOverCountsSendsAndSavesTheWallet) {
  world.dataManager->firstPlay = true;
  world.dataManager->data.player.Money(150);
  hud->OnGameOver();
  EXPECT_EQ(world.dataManager->data.player.Money(), 600);  // a first run leaves at least 600
  EXPECT_EQ(world.store->GetInt(keys::GAME_OVER_ID), 1);
  // Stops the test on an empty list, since calling back() on it would be undefined.
  ASSERT_FALSE(world.analytics.Sent().empty());
  EXPECT_EQ(world.analytics.Sent().back(), "design:Forest:0:Distance1");
  // Saved at once, so a process killed on this screen keeps the run's coins.
  EXPECT_NE(world.store->GetString(keys::DATA).find("\"money\":600"), std::string::npos);
}

TEST_F(LevelScreenTest, PauseStopsTheWorldAndRestartCountsALevelStart) {
  hud->Pause();
  EXPECT_EQ(world.engine.GetTime().timeScale, 0.0f);
  hud->UnPause();
  EXPECT_EQ(world.engine.GetTime().timeScale, 1.0f);
  // Starting from 4 shows that Restart adds to the stored count instead of setting it to 1, and
  // the event carries the new count.
  world.store->SetInt(keys::START_LEVEL_ID, 4);
  hud->Restart();
  EXPECT_EQ(world.store->GetInt(keys::START_LEVEL_ID), 5);
  EXPECT_EQ(world.analytics.Sent().back(), "design:LevelStart:5");
}

}  // namespace
}  // namespace ridgeline
