/*
 * Drives the reward screens over a RewardsWorld: the game-over strip, the menu panel, the payout
 * popup, the multiplier badge and the day label. The tests set the manager's progress and pending
 * reward, usually through a run, and the screens draw themselves from that state. Clicks go the
 * other way, from OnAdClicked either to a payment by the manager or to an advert request.
 * uncollectedRewards counts from 1, with 0 for none, while GiveReward, the icons and the advert
 * requests count from 0. Screens with wired fields are built with waking held, so that they wake
 * complete.
 */
#include "rewards/daily_rewards_screens.h"

#include <gtest/gtest.h>

#include "rewards_fixture.h"

namespace ridgeline {
namespace {

using test::RewardsWorld;

// The game-over strip with its bar, text, icons and the two-flag animator, and the payout popup.
struct Strip {
  explicit Strip(Engine& e) {
    e.HoldWake();
    root = e.CreateObject("DailyRewardsReminder");
    icons = e.CreateObject("Icons", root);
    for (int i = 0; i < 3; ++i) e.CreateObject("Icon" + std::to_string(i), icons);
    reminder = root->AddComponent<DailyRewardsReminder>();
    reminder->animator = root->AddComponent<ui::Animator>();
    reminder->animator->AddState("Base Layer.hidden");
    reminder->value = e.CreateObject("Value", root)->AddComponent<ui::Text>();
    reminder->slider = e.CreateObject("Bar", root)->AddComponent<ui::Slider>();
    reminder->icons = icons;
    // At 60 frames a second the delay is 30 frames and the slide 60, so the 120 frames many tests
    // run cover both.
    reminder->delay = 0.5f;
    reminder->time = 1.0f;
    e.ReleaseWake();
  }
  // Either flag means a collect button is on screen: show leads to an advert, showNoAds pays
  // directly.
  bool Offered() const {
    return reminder->animator->GetBool("show") || reminder->animator->GetBool("showNoAds");
  }
  // Gives the index of the active icon, or -1 when none is active.
  int IconShown() const {
    int shown = -1;
    for (size_t i = 0; i < icons->ChildCount(); ++i)
      if (icons->Child(i)->ActiveSelf()) shown = static_cast<int>(i);
    return shown;
  }
  SceneObject* root;
  SceneObject* icons;
  DailyRewardsReminder* reminder;
};

class RewardScreensTest : public ::testing::Test {
 protected:
  // A run of `distance` from `start`, then the game-over screen.
  void GameOver(int start, float distance, int pending = 0) {
    // Progress and the pending mark are set before OnLevelStart, which takes the starting progress
    // that the bar slides from. OnLevelEnd then adds the distance, and Refresh comes last so that
    // the strip sees the finished run.
    manager->Progress = start;
    manager->uncollectedRewards = pending;
    manager->OnLevelStart();
    manager->OnLevelEnd(distance);
    strip.reminder->Refresh();
  }
  // A fresh strip in place of the last one (the manager talks to the one in the scene).
  void NewStrip() {
    world.engine->Destroy(strip.root);
    // A frame passes between the two, so the destroyed strip has left the scene before its
    // successor is built.
    world.Frames(1);
    strip = Strip(*world.engine);
  }
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  // The order of these members matters: the world needs the store, the manager needs the world,
  // and the strip is built in the world's engine.
  RewardsWorld world{*store};
  DailyRewardsManager* manager = world.Rewards();
  Strip strip{*world.engine};
};

TEST_F(RewardScreensTest, ARunThatReachesNothingSlidesToItsValueAndOffersNothing) {
  GameOver(40, 30);
  world.Frames(30);  // the delay
  // The bar still stands at the progress from before the run; the manager is already at 70.
  EXPECT_EQ(strip.reminder->slider->Value(), 40);
  EXPECT_EQ(strip.reminder->value->GetText(), "40<#FFFFFF>/100");
  EXPECT_EQ(strip.IconShown(), 0);
  world.Frames(80);
  EXPECT_FALSE(strip.reminder->Sliding());
  // 30 plus 80 frames is more than the 1.5 s of delay and slide, so the bar has arrived at 40 +
  // 30.
  EXPECT_EQ(strip.reminder->progress, 70);
  EXPECT_EQ(strip.reminder->value->GetText(), "70<#FFFFFF>/100");
  EXPECT_FALSE(strip.Offered());

  // Nothing added, nothing pending: the bar stands still.
  GameOver(70, 0);
  world.Frames(120);
  EXPECT_EQ(strip.reminder->progress, 70);
  EXPECT_FALSE(strip.Offered());
}

TEST_F(RewardScreensTest, TheSlideStopsWhereTheCollectButtonComes) {
  struct Case {
    int start;
    float distance;
    int stopsAt, icon;
  };
  // Costs 100, 300, 600. Passing all three at once stops at the first cost, which the bar passed first.
  const Case cases[] = {{0, 150, 100, 0}, {100, 200, 300, 1}, {0, 1000, 100, 0}, {350, 400, 600, 2}};
  // In the last case 350 + 400 is more than the day holds, so the run ends at the last cost of
  // 600, with the third icon.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    NewStrip();
    GameOver(c.start, c.distance);
    bool offered = false;
    int progressWhenOffered = -1;
    // Steps one frame at a time to catch the very frame of the offer. The limit of 200 frames is
    // about 3.3 s, against the 1.5 s that delay and slide take.
    for (int i = 0; i < 200 && !offered; ++i) {
      world.Frames(1);
      offered = strip.Offered();
      progressWhenOffered = strip.reminder->progress;
    }
    ASSERT_TRUE(offered);
    EXPECT_GE(progressWhenOffered, c.stopsAt);
    // A slide from 0 to 600 in 60 frames averages 10 a frame, so the bar may pass the cost a
    // little before it stops.
    EXPECT_LT(progressWhenOffered, c.stopsAt + 20);  // the frame the bar reached the cost
    EXPECT_EQ(strip.IconShown(), c.icon);
    world.Frames(120);
    EXPECT_EQ(strip.reminder->progress, progressWhenOffered);  // it waits at the button
    EXPECT_TRUE(strip.reminder->waitForAd);
  }
}

TEST_F(RewardScreensTest, CollectingFromTheStripPaysAndTheDaysEndHidesIt) {
  GameOver(0, 1000);  // all three passed: the third is pending
  world.Frames(120);
  ASSERT_TRUE(strip.reminder->animator->GetBool("showNoAds"));  // no advert manager: collect directly
  strip.reminder->OnAdClicked();
  strip.reminder->OnAdClicked();  // a quick second tap
  // The third reward's 400 coins, paid once for the two taps: the first tap clears the pending
  // mark.
  EXPECT_EQ(world.data().player.Money(), 400);
  EXPECT_EQ(world.data().spins, 2);
  EXPECT_FALSE(strip.Offered());
  EXPECT_FALSE(strip.root->ActiveSelf());  // the day is done
  // At the next game over that day the strip is not shown at all.
  strip.root->SetActive(true);
  // The strip was switched on again just before, so it is this refresh at full progress that hides
  // it.
  GameOver(600, 200);
  EXPECT_FALSE(strip.root->ActiveSelf());
}

TEST_F(RewardScreensTest, AfterCollectingMidDayTheStripShowsTheNextReward) {
  GameOver(0, 150);
  world.Frames(120);
  strip.reminder->OnAdClicked();
  EXPECT_TRUE(strip.root->ActiveSelf());
  // With the first reward collected, the bar is rescaled to the next cost: 100 of 300.
  EXPECT_EQ(strip.reminder->value->GetText(), "100<#FFFFFF>/300");
  EXPECT_EQ(strip.reminder->slider->maxValue, 300);
  EXPECT_EQ(strip.IconShown(), 1);
}

TEST_F(RewardScreensTest, ARewardPendingSinceBeforeTheRunIsOfferedAtOnce) {
  // The first reward is already pending, so the run's 80 doesn't count and the offer comes without
  // a single frame of delay or slide.
  GameOver(100, 80, 1);
  EXPECT_TRUE(strip.Offered());
  EXPECT_EQ(manager->ProgressAtStart, 100);
  EXPECT_EQ(strip.IconShown(), 0);
}

// The button goes through an advert only when adverts are on and the device isn't a TV; either
// condition failing makes it pay directly.
TEST_F(RewardScreensTest, AdvertsDecideHowTheButtonsCollect) {
  auto* adverts = world.Adverts();
  struct Case {
    bool ads, tv;
    const char* flag;
    bool paysAtOnce;
  };
  const Case cases[] = {
      {true, false, "show", false}, {true, true, "showNoAds", true}, {false, false, "showNoAds", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + (c.tv ? " tv" : ""));
    world.data().player.ads = c.ads;
    // This flag is static and outlives the test. The last case leaves it false for the tests that
    // follow.
    TvPointerSwitch::IsAndroidTV = c.tv;
    world.data().player.Money(0);
    // The fake manager records requests across cases, so its list is emptied for each one.
    adverts->dailyAdverts.clear();
    NewStrip();
    GameOver(0, 150);
    world.Frames(120);
    EXPECT_TRUE(strip.reminder->animator->GetBool(c.flag));
    strip.reminder->OnAdClicked();
    EXPECT_EQ(world.data().player.Money(), c.paysAtOnce ? 50 : 0);
    // The advert path records index 0 for the first reward and pays nothing yet; the payment comes
    // from the GiveReward call below, standing for the watched advert.
    EXPECT_EQ(adverts->dailyAdverts, c.paysAtOnce ? std::vector<int>{} : std::vector<int>{0});
    // The watched advert pays it.
    if (!c.paysAtOnce) manager->GiveReward(adverts->dailyAdverts[0]);
    EXPECT_EQ(world.data().player.Money(), 50);
  }
}

// The menu panel with its three entries.
struct Panel {
  explicit Panel(Engine& e) {
    e.HoldWake();
    root = e.CreateObject("DailyRewardsPanel");
    SceneObject* holder = e.CreateObject("Gifts", root);
    for (int i = 0; i < 3; ++i) {
      SceneObject* g = e.CreateObject("Gift" + std::to_string(i), holder);
      auto* gift = g->AddComponent<DailyRewardsMenuGift>();
      gift->value = e.CreateObject("Value", g)->AddComponent<ui::Text>();
      gift->slider = e.CreateObject("Bar", g)->AddComponent<ui::Slider>();
      gift->hidingPanel = e.CreateObject("Done", g);
      gift->collectPanel = e.CreateObject("CollectPanel", g);
      gift->collect = e.CreateObject("CollectAd", gift->collectPanel.get());
      gift->collectNoAds = e.CreateObject("Collect", gift->collectPanel.get());
      // Both panels start hidden, so that one seen active later was switched on by a refresh.
      gift->collectPanel->SetActive(false);
      gift->hidingPanel->SetActive(false);
      gifts.push_back(gift);
    }
    // Added to the root after the entries exist. Nothing here links the two: the menu finds its
    // entries and sets their menu pointer itself, which the panel test checks.
    menu = root->AddComponent<DailyRewardsMenu>();
    e.ReleaseWake();
  }
  SceneObject* root;
  DailyRewardsMenu* menu;
  std::vector<DailyRewardsMenuGift*> gifts;
};

TEST_F(RewardScreensTest, TheMenuPanelShowsEachRewardAsTheDayStands) {
  Panel panel(*world.engine);
  ASSERT_EQ(panel.menu->elements.size(), 3u);
  EXPECT_EQ(panel.gifts[0]->menu.get(), panel.menu);
  EXPECT_EQ(panel.gifts[2]->Index(), 2);
  // Progress at the second cost with that reward pending: the first entry is done, the second can
  // be collected, and the third stands at 300 of 600. Each entry's number is held at its own cost,
  // so the first reads 100 and not 300.
  manager->Progress = 300;
  manager->uncollectedRewards = 2;
  panel.menu->Refresh();
  struct Expect {
    const char* text;
    bool done, collect;
  };
  const Expect expected[] = {{"100<color=#557190>/100", true, false},
                             {"300<color=#557190>/300", false, true},
                             {"300<color=#557190>/600", false, false}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto* g = panel.gifts[static_cast<size_t>(i)];
    EXPECT_EQ(g->value->GetText(), expected[i].text);
    EXPECT_EQ(g->hidingPanel->ActiveSelf(), expected[i].done);
    EXPECT_EQ(g->collectPanel->ActiveSelf(), expected[i].collect);
  }
  // There is no advert manager in this world, so the direct button is the one offered.
  EXPECT_TRUE(panel.gifts[1]->collectNoAds->ActiveSelf());
  EXPECT_FALSE(panel.gifts[1]->collect->ActiveSelf());
  EXPECT_EQ(panel.gifts[2]->slider->Value(), 300);
  EXPECT_EQ(panel.gifts[2]->slider->maxValue, 600);

  // Collecting from the panel redraws it: the second entry is done, its button gone.
  panel.gifts[1]->OnAdClicked();
  EXPECT_EQ(world.data().player.Money(), 150);
  EXPECT_TRUE(panel.gifts[1]->hidingPanel->ActiveSelf());
  EXPECT_FALSE(panel.gifts[1]->collectPanel->ActiveSelf());
  // The first entry's button cannot pay again what was collected.
  panel.gifts[0]->OnAdClicked();
  // Nothing is pending any more, so the press leaves the 150 coins of the second reward as they
  // are.
  EXPECT_EQ(world.data().player.Money(), 150);
}

TEST_F(RewardScreensTest, ThePayoutPopupShowsWhatWasPaid) {
  auto& e = *world.engine;
  e.HoldWake();
  SceneObject* root = e.CreateObject("DailyRewardsCollector");
  auto* c = root->AddComponent<DailyRewardsCollector>();
  c->animator = root->AddComponent<ui::Animator>();
  c->icons = e.CreateObject("Icons", root);
  for (int i = 0; i < 3; ++i) e.CreateObject("Icon", c->icons.get());
  c->coins = e.CreateObject("Coins", root)->AddComponent<ui::Text>();
  c->gems = e.CreateObject("Gems", root)->AddComponent<ui::Text>();
  c->spins = e.CreateObject("Spins", root)->AddComponent<ui::Text>();
  c->multiplier = e.CreateObject("Multiplier", root)->AddComponent<ui::Text>();
  c->next = e.CreateObject("Ok", root);
  c->toSelectWhenCollected = e.CreateObject("Back");
  e.ReleaseWake();
  // A run of 2000 from 0 goes past the last cost, so the third reward is pending and index 2 is
  // the one that can be paid.
  manager->Progress = 0;
  manager->OnLevelStart();
  manager->OnLevelEnd(2000);
  // The payment itself brings up the popup; the test never calls the collector to show it.
  manager->GiveReward(2);
  EXPECT_TRUE(c->animator->GetBool("show"));
  EXPECT_EQ(c->coins->GetText(), "400");
  EXPECT_EQ(c->gems->GetText(), "5");
  EXPECT_EQ(c->spins->GetText(), "2");
  EXPECT_EQ(c->multiplier->GetText(), "2x");
  EXPECT_FALSE(c->icons->Child(0)->ActiveSelf());
  EXPECT_TRUE(c->icons->Child(2)->ActiveSelf());
  // Focus moves to the popup's button while it is open and on to toSelectWhenCollected when it
  // hides, so that navigation without a pointer has somewhere to go.
  EXPECT_EQ(e.FocusedObject(), c->next.get());
  c->Hide();
  EXPECT_FALSE(c->animator->GetBool("show"));
  EXPECT_EQ(e.FocusedObject(), c->toSelectWhenCollected.get());
}

TEST_F(RewardScreensTest, TheBadgeShowsMinutesWithinTheHourAndSeconds) {
  auto& e = *world.engine;
  SceneObject* badge = e.CreateObject("MultiplierBadge");
  auto* label = badge->AddComponent<MultiplierLabel>();
  label->timeRemainingText = e.CreateObject("Left", badge)->AddComponent<ui::Text>();
  label->multiplierText = e.CreateObject("Factor", badge)->AddComponent<ui::Text>();
  label->enableIfHasMultiplier = badge->AddComponent<ui::CanvasGroup>();
  // 16:15:00 is 75 minutes away and reads 15:00, because whole hours are dropped. The end second
  // itself still counts as running, with alpha 1; one second past it the badge is transparent.
  struct Case {
    const char* end;
    const char* left;
    const char* factor;
    float alpha;
  };
  // Now is 15:00:00.
  const Case cases[] = {{"2026-12-24 16:15:00", "15:00", "x1.5", 1},
                        {"2026-12-24 15:00:59", "00:59", "x1.5", 1},
                        {"2026-12-24 15:00:00", "00:00", "x1.5", 1},
                        {"2026-12-24 14:59:59", "00:00", "x1.5", 0}};  // over: the texts keep their values
  world.data().multiplierData.reward.x = 1.5f;
  for (const auto& c : cases) {
    world.data().multiplierData.endDate = c.end;
    // Called directly rather than through a frame, so the clock stays at 15:00:00 for every case.
    label->Update();
    EXPECT_EQ(label->timeRemainingText->GetText(), c.left) << c.end;
    EXPECT_EQ(label->multiplierText->GetText(), c.factor) << c.end;
    EXPECT_EQ(label->enableIfHasMultiplier->alpha, c.alpha) << c.end;
  }
}

TEST_F(RewardScreensTest, TheDayLabelArrivesFromTheStringTable) {
  // The table has to be there before the label asks for its word.
  world.localization.AddTable("en", {{"day", "Gift"}});
  auto& e = *world.engine;
  SceneObject* o = e.CreateObject("Day");
  auto* text = o->AddComponent<ui::Text>();
  text->SetText("content text");
  auto* day = o->AddComponent<LocalizeDayString>();
  // Can be set after the component is added, since the label's request comes with the frame below.
  day->number = 2;
  day->text = text;
  world.Frames(1);
  EXPECT_EQ(text->GetText(), "content text");  // the answer comes a frame later
  // Delivers the answer: the word from the table, a space and the number.
  world.localization.Pump();
  EXPECT_EQ(text->GetText(), "Gift 2");
}

}  // namespace
}  // namespace ridgeline
