// The first screens driven as a player would, through the interface, over the real scene flow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/screens/intro_screen.h"
#include "content/screens/menu_screen.h"
#include "content/screens/screen_session.h"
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

using Session = test::ScreenSession;

// Nothing is loaded in advance: each test picks its own starting scene, because the intro has to
// be seen before the terms are accepted. The session keeps a reference to the store, so the store
// is declared first and destroyed last.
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
  // Each way needs a store in which nothing has been accepted yet, so the loop makes its own store
  // and session. The local game and bot hide the fixture's members of the same names.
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
    // The clip has to wait for the answer: before it the popup is up, the player stands still and
    // the title is hidden.
    EXPECT_FALSE(intro->videoPlayer->IsPlaying());
    EXPECT_TRUE(bot.ExpectHidden("IntroVideo/Stage/Logo/Title"));

    if (std::string(way) == "tap") {
      ASSERT_TRUE(bot.Click("TermsPopup/Card/Accept"));
    } else {
      // Checked before the key is pressed, so that a lost focus shows up as its own failure and
      // not as a key that did nothing.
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
    // The outcome is kept here and judged after the wait, because the objects it describes are
    // gone once the menu has replaced the intro. Its message then tells why the title was not
    // visible.
    ui::UiResult titleShown;
    intro->videoPlayer->OnLoopPointReached([&](VideoPlayer&) {
      ended = true;
      // The text has to begin with "Loading", so whatever follows the word is free to change. The
      // && leaves the text unread when the object is not active.
      loadingShown = intro->loadingText->ActiveSelf() &&
                     intro->loadingText->GetComponentInChildren<ui::Text>()->GetText().find("Loading") == 0;
      titleShown = bot.ExpectVisible("IntroVideo/Stage/Logo/Title");
    });
    ASSERT_TRUE(game.RunUntil([&] { return ended; }, 400));
    EXPECT_TRUE(loadingShown);
    EXPECT_TRUE(titleShown) << titleShown.message;
    // The end of the clip alone does not prove the change of scene, so the menu is waited for
    // separately.
    ASSERT_TRUE(game.RunUntil([&] { return game.engine->ActiveSceneName() == "Menu"; }));
  }
}

// Pose is called directly with three times, so the result does not depend on how far the player
// has got. The vehicle's positions are compared with each other and not with fixed numbers, which
// leaves the layout free to change. The logo goes from almost nothing at 0 to full size at 2.5.
TEST_F(ScreensTest, TheClipPosesFromThePlayersProgress) {
  game.engine->LoadSceneNow("Intro");
  game.Frames(2);
  auto* clip = game.engine->FindComponent<screens::IntroClip>(true);
  ASSERT_NE(clip, nullptr);
  SceneObject* jeep = clip->vehicle.get();
  // Reads the position afresh at each call. That is why start and middle are copied before the
  // next Pose moves the vehicle on.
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

}  // namespace
}  // namespace ridgeline
