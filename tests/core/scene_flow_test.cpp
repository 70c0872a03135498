/*
 * Plays the scene flow from start to menu, into worlds and back, on a whole GameProcess without a
 * window. The tests load a scene, run frames until the expected one is active and then check
 * stored counters, analytics events and which objects are shown. Some effects are immediate, such
 * as isMenu and the loading screen, while the scene change itself takes frames, so the order of
 * the checks matters. The store belongs to the fixture and outlives each process, which lets one
 * test start the game more than once.
 */
#include <gtest/gtest.h>

#include "content/game_scenes.h"
#include "core/data_manager.h"
#include "core/intro_controller.h"
#include "core/scene_management.h"
#include "core/stored_keys.h"
#include "core_fixture.h"

namespace ridgeline {
namespace {

using test::GameProcess;

class SceneFlowTest : public ::testing::Test {
 protected:
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
};

// Counts objects named "Menu", so a second build shows up as 2 even when the active scene looks
// right.
int CountMenuBuilds(Engine& engine) { return static_cast<int>(engine.FindObjectsByName("Menu").size()); }

TEST_F(SceneFlowTest, FirstStartWaitsForTheTermsThenShowsTheMenuOnce) {
  GameProcess game(*store);
  game.engine->LoadSceneNow("Intro");
  game.Frames(600);  // ten seconds: the terms are still waiting and the clip has not started
  EXPECT_EQ(game.engine->ActiveSceneName(), "Intro");
  auto* intro = game.engine->FindComponent<IntroController>();
  ASSERT_NE(intro, nullptr);
  ASSERT_TRUE(intro->MenuLoad());
  // The menu is loaded in the background but not switched to until the terms are accepted and the
  // intro moves on.
  EXPECT_FLOAT_EQ(intro->MenuLoad()->Progress(), 0.9f);  // prepared, held
  EXPECT_FALSE(intro->videoPlayer->IsPlaying());

  ASSERT_TRUE(content::AcceptTerms(*game.engine));
  EXPECT_EQ(store->GetInt(keys::ACCEPTED_TOS), 1);
  ASSERT_TRUE(game.RunUntil([&] { return game.engine->ActiveSceneName() == "Menu"; }));
  game.Frames(2);
  EXPECT_EQ(store->GetInt(keys::SESSION_COUNT), 1);
  EXPECT_EQ(CountMenuBuilds(*game.engine), 1);
  ASSERT_TRUE(DataManager::instance);
  EXPECT_TRUE(DataManager::instance->firstPlay);
}

TEST_F(SceneFlowTest, LaterStartsSkipTheTermsAndCountSessions) {
  // Stands for an earlier acceptance, so the popup stays hidden and the clip plays straight away.
  store->SetInt(keys::ACCEPTED_TOS, 1);
  for (int start = 1; start <= 2; ++start) {
    // Each round is a new process over the same store. The first start must leave a session count
    // of 1, the second 2.
    GameProcess game(*store);
    game.engine->LoadSceneNow("Intro");
    game.Frames(2);  // built at the end of the first frame, started in the second
    auto* intro = game.engine->FindComponent<IntroController>();
    ASSERT_NE(intro, nullptr);
    EXPECT_FALSE(intro->popup->ActiveSelf());
    EXPECT_TRUE(intro->videoPlayer->IsPlaying());
    ASSERT_TRUE(game.RunUntil([&] { return game.engine->ActiveSceneName() == "Menu"; }));
    game.Frames(2);
    EXPECT_EQ(store->GetInt(keys::SESSION_COUNT), start);
  }
}

TEST_F(SceneFlowTest, TheSessionCountStopsAtTheLargestCount) {
  store->SetInt(keys::ACCEPTED_TOS, 1);
  struct Case {
    int stored, counted;
  };
  // One below the maximum still counts up, and the maximum stays put because adding one would
  // overflow. A stored -5 ends as 0, not -4.
  for (const Case& c : {Case{INT32_MAX - 1, INT32_MAX}, Case{INT32_MAX, INT32_MAX}, Case{-5, 0}}) {
    SCOPED_TRACE(c.stored);
    store->SetInt(keys::SESSION_COUNT, c.stored);
    GameProcess game(*store);
    game.engine->LoadSceneNow("Intro");
    ASSERT_TRUE(game.RunUntil([&] { return game.engine->ActiveSceneName() == "Menu"; }));
    game.Frames(2);
    EXPECT_EQ(store->GetInt(keys::SESSION_COUNT), c.counted);
  }
}

TEST_F(SceneFlowTest, AWorldAndBackKeepsTheSameMenuAndCountsLevelStarts) {
  GameProcess game(*store);
  game.engine->LoadSceneNow("Menu");
  game.Frames(2);
  auto flow = SceneManagement::instance;
  ASSERT_TRUE(flow);
  SceneObject* menu = flow->menuObject.get();
  ASSERT_NE(menu, nullptr);

  struct Step {
    int world;
    int expectedStartId;
    // The events this step alone should send, in order. The second start sends one more than the
    // others.
    std::vector<std::string> newEvents;
  };
  const Step steps[] = {
      {0, 1, {"design:LevelStart:1"}},
      {3, 2, {"event:second_level_start", "design:LevelStart:2"}},
      {1, 3, {"design:LevelStart:3"}},
  };
  for (const auto& step : steps) {
    // Events pile up over the whole process, so the size is noted first and only what follows is
    // compared.
    size_t before = game.analytics.Sent().size();
    flow->SetActiveMap(step.world);
    flow->Load();
    // Both changes are visible right after Load, before any frame has run.
    EXPECT_FALSE(flow->isMenu);
    EXPECT_TRUE(flow->loadingScreen->ActiveSelf());
    ASSERT_TRUE(game.RunUntil([&] { return !game.engine->LoadInProgress(); }));
    EXPECT_EQ(game.engine->ActiveSceneName(), SceneManagement::kWorldNames[step.world]);
    EXPECT_FALSE(menu->ActiveSelf());
    EXPECT_FALSE(flow->loadingScreen->ActiveSelf());
    // Start ids count level starts, not worlds: visiting worlds 0, 3 and 1 gives 1, 2 and 3.
    EXPECT_EQ(store->GetInt(keys::START_LEVEL_ID), step.expectedStartId);
    std::vector<std::string> sent(game.analytics.Sent().begin() + before, game.analytics.Sent().end());
    EXPECT_EQ(sent, step.newEvents);

    flow->LoadMenu();
    EXPECT_TRUE(flow->isMenu);
    ASSERT_TRUE(game.RunUntil([&] { return !game.engine->LoadInProgress(); }));
    // Returning loads "Empty", not the "Menu" scene again. The menu object was merely hidden
    // during the world and is shown once more, so it is never built twice.
    EXPECT_EQ(game.engine->ActiveSceneName(), "Empty");
    EXPECT_EQ(flow->menuObject.get(), menu);  // the same menu, shown again
    EXPECT_TRUE(menu->ActiveSelf());
    EXPECT_EQ(game.engine->FocusedObject(), flow->vehicleUpgradePlayBtn.get());
  }
  EXPECT_EQ(CountMenuBuilds(*game.engine), 1);
  EXPECT_EQ(static_cast<int>(flow->activeMap), 1);  // the chosen world survived the round trips
}

TEST_F(SceneFlowTest, ARestartReloadsTheSameWorldWithoutArrivalSteps) {
  GameProcess game(*store);
  game.engine->LoadSceneNow("Menu");
  game.Frames(2);
  auto flow = SceneManagement::instance;
  flow->SetActiveMap(2);
  // A value other than the one under test, set before the load to show that the choice survives
  // both the load and the restart.
  flow->vehicle = 3;
  flow->Load(SceneManagement::SceneName(flow->activeMap));
  ASSERT_TRUE(game.RunUntil([&] { return !game.engine->LoadInProgress(); }));
  // Read after arriving, when the first start has been counted. The reload must then leave the
  // number as it is.
  int startId = store->GetInt(keys::START_LEVEL_ID);
  flow->ReloadScene();
  ASSERT_TRUE(game.RunUntil([&] { return !game.engine->LoadInProgress(); }));
  // Map 2 is "Mountains", and the reload must come back to it, not to the menu.
  EXPECT_EQ(game.engine->ActiveSceneName(), "Mountains");
  EXPECT_EQ(store->GetInt(keys::START_LEVEL_ID), startId);  // the restarting screen counts it, not the flow
  EXPECT_EQ(flow->vehicle, 3);
  EXPECT_FALSE(flow->loadingScreen->ActiveSelf());
}

}  // namespace
}  // namespace ridgeline
