// The reward screens as the menu builds them, driven through the interface.
#include <gtest/gtest.h>

#include <cmath>

#include "content/screens/screen_session.h"
#include "core/core_fixture.h"
#include "core/data_manager.h"
#include "core/stored_keys.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_system.h"
#include "rewards/daily_rewards_manager.h"
#include "rewards/fortune_wheel.h"

namespace ridgeline {
namespace {

using Session = test::ScreenSession;

// The members are built in the order they are declared: the store, the session that takes it by
// reference, then two references into that session. Destruction runs backwards, so the session
// unloads the game while the store still exists. Keep that order when adding members.
class RewardMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored before the load, so that anything reading the acceptance while the scene starts finds
    // it set.
    store->SetInt(keys::ACCEPTED_TOS, 1);
    game.engine->LoadSceneNow("Menu");
    game.Frames(3);
    wheel = game.engine->FindComponent<FortuneWheel>(true);
    ASSERT_NE(wheel, nullptr);
  }
  // Middle of the named object's rectangle in canvas units. A name that is not found records a
  // failure without stopping the test and yields the origin, so a caller's loop runs on.
  Vec2 Centre(const std::string& name) {
    SceneObject* o = nullptr;
    EXPECT_TRUE(bot.Find(name, o)) << name;
    auto* rt = o ? o->GetComponent<ui::RectTransform>() : nullptr;
    if (!rt) return Vec2(0.0f);
    ui::Rect r = rt->CanvasRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  std::unique_ptr<Session> session = std::make_unique<Session>(*store);
  test::GameProcess& game = session->game;
  ui::UiAutomation& bot = session->bot;
  FortuneWheel* wheel = nullptr;
};

TEST_F(RewardMenuTest, ThePrizeUnderThePointerIsThePrizePaid) {
  ASSERT_TRUE(bot.Click("FortuneWheelButton"));
  game.Frames(30);
  const int n = static_cast<int>(wheel->rewards.size());
  const float s = 360.0f / static_cast<float>(n);
  // The second round adds a whole turn, so SectorAt has to cope with angles past 360. With eight
  // prizes, k = 2 in that round would give 360 + 90 + 6 = 456 degrees, which must name the same
  // sector as 96.
  for (int turns = 0; turns < 2; ++turns)
    for (int k = 0; k < n; ++k) {
      // Where a spin stops: a few degrees into sector k, after whole turns.
      wheel->z = static_cast<float>(turns) * 360.0f + static_cast<float>(k) * s + 6.0f;
      // The disc is turned by hand to the angle written into z. The frame that follows lets the
      // interface catch up before the rectangles are read.
      wheel->items->SetLocalRotation(glm::angleAxis(glm::radians(wheel->z), Vec3(0, 0, 1)));
      game.Frames(1);
      Vec2 pointer = Centre("FortuneWheelPanel/Sheet/Wheel/Pointer");
      int nearest = -1;
      float best = 1e9f;
      for (int i = 0; i < n; ++i) {
        Vec2 c = Centre("Disc/Prize" + std::to_string(i) + "/IconBack");
        float d = glm::length(c - pointer);
        // The strict comparison keeps the lower index when two prizes are equally near.
        if (d < best) best = d, nearest = i;
      }
      EXPECT_EQ(nearest, wheel->SectorAt(wheel->z)) << "disc at " << wheel->z;
    }
}

TEST_F(RewardMenuTest, AReachedRewardIsCollectedFromThePanelAndThePopupSaysWhatItPaid) {
  auto* m = DailyRewardsManager::Instance.get();
  ASSERT_NE(m, nullptr);
  DataManager::instance->data.player.ads = false;  // collected without an advert
  m->Progress = 0;
  m->OnLevelStart();
  // Ten past the first cost reaches rewards[0], but the test also counts on rewards[1] costing
  // more than that, as Gift2 must still offer no button. Gift names count from one, the rewards
  // array from zero.
  m->OnLevelEnd(static_cast<float>(m->rewards[0].cost) + 10.0f);
  // Read after the level has ended, so the later difference holds just what the collecting paid.
  int money = DataManager::instance->data.player.Money();
  ASSERT_TRUE(bot.Click("DailyRewardsButton"));
  game.Frames(30);
  EXPECT_TRUE(bot.ExpectHidden("Gift2/CollectPanel/CollectButton"));
  ASSERT_TRUE(bot.Click("Gift1/CollectPanel/CollectButton"));
  // The result is ignored on purpose: the tap may or may not land. What matters is the balance
  // below, which must have grown by one payment.
  bot.Click("Gift1/CollectPanel/CollectButton");  // a quick second tap while the popup comes in
  game.Frames(30);
  EXPECT_EQ(DataManager::instance->data.player.Money(), money + m->rewards[0].coins);
  EXPECT_TRUE(bot.ExpectText("DailyRewardsCollector/Card/Coins/Value", std::to_string(m->rewards[0].coins)));
  ASSERT_TRUE(bot.Click("CollectorOkButton"));
  game.Frames(30);
  EXPECT_TRUE(bot.ExpectVisible("Gift1/Done/Text"));
  EXPECT_TRUE(bot.ExpectHidden("Gift1/CollectPanel/CollectButton"));
  // The multiplier it started shows beside the button.
  ASSERT_TRUE(bot.Click("DailyRewardsPanel/Card/CloseButton"));
  game.Frames(30);
  EXPECT_TRUE(bot.ExpectVisible("MultiplierBadge/TimeLeft"));
}

TEST_F(RewardMenuTest, TheAdvertScreenThatCollectsARewardOutlivesSceneLoads) {
  // The game-over strip collects through a rewarded advert shown in a world.
  game.engine->LoadSceneNow("Empty");
  game.Frames(2);
  SceneObject* screen = nullptr;
  EXPECT_TRUE(bot.Find("AdvertScreen", screen));
  game.engine->LoadSceneNow("Menu");
  game.Frames(2);
  // SetUp has already loaded the menu once, so this is its second load. Exactly one screen means
  // that the loads neither destroyed it nor added another.
  EXPECT_EQ(game.engine->FindObjectsByName("AdvertScreen").size(), 1u);
}

}  // namespace
}  // namespace ridgeline
