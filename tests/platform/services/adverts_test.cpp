/*
 * Runs a simulated advert service through loading, showing, completing and closing. The service is
 * driven by Pump with a time in seconds, so delays are tested without sleeping. Events gathers the
 * callbacks in order, and the tests compare that log with the adverts' states.
 */
#include "platform/services/adverts.h"

#include <gtest/gtest.h>

namespace ridgeline {
namespace {

// Records what each advert reported, in order.
struct Events {
  std::vector<std::string> log;
  // The callbacks keep the address of this object, so it must stay in place for as long as a
  // watched advert can still report.
  void Watch(Advert& a, const std::string& name) {
    a.onLoaded = [this, name] { log.push_back(name + " loaded"); };
    a.onFailedToLoad = [this, name] { log.push_back(name + " failed"); };
    a.onClosed = [this, name] { log.push_back(name + " closed"); };
    a.onUserEarnedReward = [this, name] { log.push_back(name + " earned"); };
  }
};

TEST(AdvertServiceTest, FillIsSpreadEvenlyOverTheLoads) {
  struct Case {
    float rate;
    int filledOfEight;
  };
  // The fill rate is a share of loads: 0.25 of eight loads must fill exactly 2, a fixed result
  // rather than a random one.
  for (Case c : {Case{1, 8}, Case{0.5f, 4}, Case{0.25f, 2}, Case{0, 0}}) {
    AdvertService s({true, c.rate, 0});
    int filled = 0;
    for (int i = 0; i < 8; ++i) {
      auto ad = s.CreateRewarded("unit");
      s.Load(*ad);
      s.Pump(i);
      filled += ad->IsLoaded();
      s.Destroy(*ad);
    }
    EXPECT_EQ(filled, c.filledOfEight) << "fill rate " << c.rate;
  }
}

TEST(AdvertServiceTest, LoadsTakeTheirTimeAndFailWithoutANetwork) {
  AdvertService s({true, 1, 0.5f});
  Events e;
  auto ad = s.CreateInterstitial("unit");
  e.Watch(*ad, "ad");
  s.Load(*ad);
  // The load was asked for at time 0 and takes 0.5 s, so 0.4 is too early and 0.5 is just due.
  s.Pump(0.4);
  EXPECT_TRUE(e.log.empty());
  s.Pump(0.5);
  EXPECT_EQ(e.log, std::vector<std::string>{"ad loaded"});
  // The advert is already loaded at this point; a failed reload must also take that away.
  s.SetReachable(false);
  s.Load(*ad);
  s.Pump(1.0);
  EXPECT_EQ(e.log.back(), "ad failed");
  EXPECT_FALSE(ad->IsLoaded());
}

TEST(AdvertServiceTest, ARewardedAdvertEarnsOnlyWhenCompletedAndBeforeItCloses) {
  AdvertService s({true, 1, 0});
  Events e;
  auto watched = s.CreateRewarded("unit");
  auto skipped = s.CreateRewarded("unit");
  e.Watch(*watched, "watched");
  e.Watch(*skipped, "skipped");
  s.Load(*watched);
  s.Load(*skipped);
  s.Pump(0);
  // Drops the two "loaded" entries so that the comparison below covers only showing and closing.
  e.log.clear();
  s.Show(*watched);
  s.Complete(*watched);
  s.Complete(*watched);  // a second end changes nothing
  s.Close(*watched);
  s.Show(*skipped);
  s.Close(*skipped);
  s.Pump(1);
  EXPECT_EQ(e.log, (std::vector<std::string>{"watched earned", "watched closed", "skipped closed"}));
}

TEST(AdvertServiceTest, OnlyLoadedFullScreenAdvertsGoOnScreen) {
  AdvertService s({true, 1, 0});
  auto banner = s.CreateBanner("b", 320, 50, AdvertPosition::BottomLeft);
  auto early = s.CreateInterstitial("i");
  // Showing before loading is ignored and leaves the state unchanged.
  s.Show(*early);
  EXPECT_EQ(early->GetState(), Advert::State::Created);
  s.Load(*banner);
  s.Pump(0);
  s.Show(*banner);
  EXPECT_EQ(banner->GetState(), Advert::State::Loaded) << "a banner is shown by loading it";
  EXPECT_TRUE(banner->OnScreen());
}

TEST(AdvertServiceTest, ReleasingAnAdvertOnScreenKeepsItUntilItIsClosed) {
  AdvertService s({true, 1, 0});
  Events e;
  auto ad = s.CreateRewarded("unit");
  e.Watch(*ad, "ad");
  s.Load(*ad);
  s.Pump(0);
  s.Show(*ad);
  // Destroy is deferred while the advert is showing, so its close is still reported; afterwards
  // the service lets go of it.
  s.Destroy(*ad);  // the game reloads the placement while this one plays
  EXPECT_EQ(ad->GetState(), Advert::State::Showing);
  s.Close(*ad);
  s.Pump(1);
  EXPECT_EQ(e.log.back(), "ad closed");
  EXPECT_TRUE(s.Live().empty());
  // A released advert that was not on screen says nothing more.
  auto other = s.CreateInterstitial("i");
  e.Watch(*other, "other");
  s.Load(*other);
  // The load is still pending when the advert is released, and the later Pump must not report it.
  s.Destroy(*other);
  s.Pump(2);
  EXPECT_EQ(e.log.back(), "ad closed");
}

}  // namespace
}  // namespace ridgeline
