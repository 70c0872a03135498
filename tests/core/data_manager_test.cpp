/*
 * Checks how a stored progress tree is merged into the default tree when a DataManager wakes. Each
 * test puts JSON text under the DATA key, creates a manager holding the defaults and looks at the
 * merged data, the log and the backup key. Between them they fix the rules: the defaults decide
 * list lengths, lacking members are filled in, negative counts become zero, and unreadable text is
 * set aside while the defaults are played. The manager registers itself in a static instance, so
 * tests that create several in a row must clear it and destroy the old one first.
 */
#include "core/data_manager.h"

#include <gtest/gtest.h>

#include "core/stored_keys.h"
#include "core_fixture.h"
#include "platform/base/log.h"
#include "platform/json/json.h"

namespace ridgeline {
namespace {

class DataManagerTest : public ::testing::Test {
 protected:
  // The services must be handed to the engine before a manager wakes, since waking reads the store
  // through them.
  DataManagerTest() : store(KeyValueStore::InMemory()), defaults(test::DefaultTree()) {
    services.store = store.get();
    engine.SetServices(&services);
  }

  // Creates a data manager over the default tree, as the menu scene does.
  DataManager* Create() {
    // Waking is held back until data has been assigned. Otherwise the manager would wake with an
    // empty tree and merge the save into that instead of into the defaults.
    engine.HoldWake();
    auto* dm = engine.CreateObject("DataManager")->AddComponent<DataManager>();
    dm->data = defaults;
    engine.ReleaseWake();
    return dm;
  }

  // Members are destroyed in reverse order, so the engine goes before the services and store it
  // points to. Keep this order when adding members.
  std::unique_ptr<KeyValueStore> store;
  Services services;
  Engine engine;
  Data defaults;
};

TEST_F(DataManagerTest, FirstStartKeepsDefaultsAndWritesNothing) {
  auto* dm = Create();
  EXPECT_TRUE(dm->firstPlay);
  // Trees are compared as JSON text, which covers each written member in one check and shows the
  // difference on failure.
  EXPECT_EQ(json::Write(dm->data), json::Write(defaults));
  EXPECT_FALSE(store->HasKey(keys::DATA));
  EXPECT_EQ(DataManager::instance.get(), dm);
}

TEST_F(DataManagerTest, SavedTreeLoadsBackWhole) {
  Data saved = defaults;
  saved.player.Money(1234);
  saved.player.Gems(56);
  saved.player.ads = false;
  saved.vehicles[2].unlocked = true;
  saved.vehicles[2].upgrades[1].unlockedLevel = 3;
  saved.levels[3].score = 777;
  saved.gadgets = {4, 3, 2, 1, 0};
  saved.spins = 9;
  saved.multiplierData.reward.x = 1.5f;
  saved.multiplierData.endDate = "12/24/2026 1:02:03 PM";
  store->SetString(keys::DATA, json::Write(saved));
  auto* dm = Create();
  // A stored tree, even one equal to the defaults, means this is not the first play.
  EXPECT_FALSE(dm->firstPlay);
  EXPECT_EQ(json::Write(dm->data), json::Write(saved));
}

TEST_F(DataManagerTest, LoadingNotifiesMoneyThenGemsOnceEachEvenWhenUnchanged) {
  store->SetString(keys::DATA, json::Write(defaults));  // same values as the defaults
  std::vector<std::string> calls;
  // Subscribers are whoever listens when the manager wakes; subscribe on the tree it will merge into.
  engine.HoldWake();
  auto* dm = engine.CreateObject("DataManager")->AddComponent<DataManager>();
  dm->data = defaults;
  dm->data.player.OnMoneyChanged.Subscribe([&](int v) { calls.push_back("money " + std::to_string(v)); });
  dm->data.player.OnGemsChanged.Subscribe([&](int v) { calls.push_back("gems " + std::to_string(v)); });
  engine.ReleaseWake();
  // Waking fires both events with the merged values, money first. The defaults hold 0 money and 5
  // gems.
  EXPECT_EQ(calls, (std::vector<std::string>{"money 0", "gems 5"}));
  // The last entry so far is "gems 5", so finding "money 0" at the end proves that this assignment
  // fired again.
  dm->data.player.Money(dm->data.player.Money());
  EXPECT_EQ(calls.back(), "money 0");  // assigning the same value still notifies
}

TEST_F(DataManagerTest, OlderShorterSavesFillTheFirstPositionsOnly) {
  Data old = defaults;
  old.vehicles.resize(2);
  old.vehicles[1].unlocked = true;
  old.levels.resize(1);
  old.levels[0].score = 321;
  old.gadgets = {9, 8};
  store->SetString(keys::DATA, json::Write(old));
  auto* dm = Create();
  ASSERT_EQ(dm->data.vehicles.size(), defaults.vehicles.size());
  EXPECT_TRUE(dm->data.vehicles[1].unlocked);
  EXPECT_EQ(json::Write(dm->data.vehicles[4]), json::Write(defaults.vehicles[4]));
  EXPECT_EQ(dm->data.levels[0].score, 321);
  EXPECT_EQ(json::Write(dm->data.levels[2]), json::Write(defaults.levels[2]));
  // Stored entries replace defaults position by position: 9 and 8 take the first two places and
  // the remaining three keep their default counts.
  EXPECT_EQ(dm->data.gadgets,
            (std::vector<int32_t>{9, 8, defaults.gadgets[2], defaults.gadgets[3], defaults.gadgets[4]}));
}

TEST_F(DataManagerTest, MissingMembersTakeFreshRecordValues) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Cases of a stored tree written before some members existed.
  const Case cases[] = {
      {"no customization", R"({"vehicles":[{"name":"Jeep","unlocked":true,"upgrades":[]}]})"},
      {"null customization", R"({"vehicles":[{"name":"Jeep","unlocked":true,"customization":null}]})"},
      {"empty customization", R"({"vehicles":[{"name":"Jeep","unlocked":true,"customization":[]}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Data live = test::DefaultTree();
    Data loaded;
    ASSERT_TRUE(json::Read(c.text, loaded).ok);
    // Called directly, with no manager or store. The first argument is changed in place and the
    // second is the tree as read from the text.
    DataManager::Merge(live, loaded);
    EXPECT_EQ(json::Write(live.vehicles[0].customization),
              json::Write(test::DefaultTree().vehicles[0].customization));
    EXPECT_EQ(live.vehicles[0].upgrades.size(), 4u);       // an older record is padded to today's tracks
    EXPECT_TRUE(live.player.ads);                          // no "ads" member reads as adverts shown
    EXPECT_EQ(live.gadgets, test::DefaultTree().gadgets);  // no gadgets member keeps every count
  }
}

TEST_F(DataManagerTest, LongerStoredListsKeepTheDefaultLength) {
  Data big = defaults;
  big.vehicles.push_back(defaults.vehicles[0]);
  big.levels.push_back(defaults.levels[0]);
  // Seven stored counts against five defaults: 1 to 5 are taken, 6 and 7 are dropped.
  big.gadgets = {1, 2, 3, 4, 5, 6, 7};
  store->SetString(keys::DATA, json::Write(big));
  auto* dm = Create();
  EXPECT_EQ(dm->data.vehicles.size(), defaults.vehicles.size());
  EXPECT_EQ(dm->data.levels.size(), defaults.levels.size());
  EXPECT_EQ(dm->data.gadgets, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(DataManagerTest, AnUnreadableSaveIsKeptWhenTheNextSaveReplacesIt) {
  // The text breaks off inside an open list, so it cannot be parsed at all.
  const std::string broken = R"({"player":{"money":"lots"},"vehicles":[)";
  store->SetString(keys::DATA, broken);
  auto* dm = Create();
  // First play depends on whether a save is present, not on whether it could be read.
  EXPECT_FALSE(dm->firstPlay);
  EXPECT_EQ(json::Write(dm->data), json::Write(defaults));
  dm->SaveData();
  // The backup holds the original text unchanged, while DATA now holds the tree that was in play.
  EXPECT_EQ(store->GetString(keys::DATA_UNREADABLE_BACKUP), broken);
  EXPECT_EQ(store->GetString(keys::DATA), json::Write(defaults));
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Texts that once crashed the game at start (deep nesting) or that no reader should spend the
// machine on: each is kept aside like any unreadable save, and the defaults are played.
TEST_F(DataManagerTest, TextsPastTheReadersLimitsAreKeptAsideAndTheDefaultsPlayed) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // in the log
  };
  // The second case counts the outer brace as a level: 1 + 64 brackets makes 65, one more than the
  // limit of 64. The padded text holds 9 << 20 = 9437184 characters. 1e400 is beyond the range of
  // a double, whose largest value is about 1.8e308.
  const Case cases[] = {
      {"200000 brackets", std::string(200000, '['), "nested deeper than"},
      {"one level past the limit", R"({"player":)" + std::string(64, '[') + std::string(64, ']') + "}",
       "nested deeper than"},
      {"a deep object", Repeat(R"({"player":)", 5000), "nested deeper than"},
      {"megabytes of text", R"({"spins":1,"pad":")" + std::string(9 << 20, 'x') + "\"}", "bytes, more than"},
      {"a number past its type", R"({"spins":1e400})", "not valid JSON"},
      {"not a number", R"({"player":{"money":"lots"}})", "player.money"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With an instance still set, the next manager would count as a second one and remove itself.
    DataManager::instance = nullptr;
    // Also removes the previous case's backup, so the check below cannot pass on an old copy.
    store->DeleteAll();
    store->SetString(keys::DATA, c.text);
    log::ClearRecent();
    auto* dm = Create();
    EXPECT_EQ(json::Write(dm->data), json::Write(defaults));
    // No SaveData is called here: the copy has to exist as soon as the manager has woken.
    EXPECT_EQ(store->GetString(keys::DATA_UNREADABLE_BACKUP), c.text);
    EXPECT_NE(log::RecentText().find(c.reason), std::string::npos) << log::RecentText().substr(0, 400);
    engine.Destroy(&dm->Object());
    // Lets the destruction take effect before the next case creates its own manager.
    engine.Frame(0.02f);
  }
}

TEST_F(DataManagerTest, ASaveLackingMembersIsCompletedFromTheDefaultsAndSaysSo) {
  struct Case {
    const char* text;
    const char* logged;  // among the members named as lacking
  };
  // The log names the highest member that is lacking: an empty object reports "player" as a whole,
  // while a player with money alone reports "player.gems". List entries are named by index.
  const Case cases[] = {
      {"{}", "player"},
      {R"({"player":{"money":70}})", "player.gems"},
      {R"({"player":{"money":70},"vehicles":[{"name":"Jeep","unlocked":true}]})", "vehicles[0].upgrades"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DataManager::instance = nullptr;
    store->SetString(keys::DATA, c.text);
    log::ClearRecent();
    auto* dm = Create();
    EXPECT_EQ(dm->data.player.Gems(), defaults.player.Gems());  // a save without gems keeps the default gems
    EXPECT_EQ(dm->data.gadgets, defaults.gadgets);
    EXPECT_EQ(json::Write(dm->data.levels), json::Write(defaults.levels));
    EXPECT_EQ(json::Write(dm->data.vehicles[0].upgrades), json::Write(defaults.vehicles[0].upgrades));
    EXPECT_EQ(json::Write(dm->data.vehicles[1]), json::Write(defaults.vehicles[1]));
    const std::string log = log::RecentText();
    EXPECT_NE(log.find("completed from the default progress"), std::string::npos) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    // A save that parses but lacks members is completed, not treated as unreadable, so nothing is
    // set aside.
    EXPECT_FALSE(store->HasKey(keys::DATA_UNREADABLE_BACKUP));
    engine.Destroy(&dm->Object());
    engine.Frame(0.02f);
  }
}

TEST_F(DataManagerTest, NegativeCountsAreClampedToZeroAndLogged) {
  Data bad = defaults;
  bad.player.Money(-500);
  bad.player.Gems(-1);
  bad.spins = -3;
  bad.gadgets[2] = -7;
  bad.levels[1].score = -40;
  bad.levels[1].stage = -2;
  bad.vehicles[0].upgrades[3].activeLevel = -1;
  // 99 lies past the end of the item list. An index out of range goes back to 0, just as a
  // negative count does.
  bad.vehicles[0].customization[0].active = 99;
  bad.multiplierData.reward.x = -2.0f;
  store->SetString(keys::DATA, json::Write(bad));
  log::ClearRecent();
  auto* dm = Create();
  EXPECT_EQ(dm->data.player.Money(), 0);
  // Clamping gives 0, not the default of 5: defaults stand in for lacking members, not for bad
  // values.
  EXPECT_EQ(dm->data.player.Gems(), 0);
  EXPECT_EQ(dm->data.spins, 0);
  EXPECT_EQ(dm->data.gadgets[2], 0);
  EXPECT_EQ(dm->data.gadgets[1], defaults.gadgets[1]);
  EXPECT_EQ(dm->data.levels[1].score, 0);
  EXPECT_EQ(dm->data.levels[1].stage, 0);
  EXPECT_EQ(dm->data.vehicles[0].upgrades[3].activeLevel, 0);
  EXPECT_EQ(dm->data.vehicles[0].customization[0].active, 0);
  EXPECT_EQ(dm->data.multiplierData.reward.x, 0.0f);
  const std::string log = log::RecentText();
  for (const char* named : {"player.money -500 -> 0", "gadgets[2] -7 -> 0", "levels[1].score -40 -> 0",
                            "vehicles[0].customization[0].active 99 -> 0"})
    EXPECT_NE(log.find(named), std::string::npos) << named << "\n" << log;
  // Zero and the largest counts are values a player can hold: untouched.
  Data edge = defaults;
  edge.player.Money(INT32_MAX);
  edge.spins = 0;
  // An empty result means nothing was changed, so INT32_MAX money and 0 spins count as valid.
  EXPECT_TRUE(DataManager::ClampCounts(edge).empty());
  EXPECT_EQ(edge.player.Money(), INT32_MAX);
}

TEST_F(DataManagerTest, HugeStoredListsAreCutToTodaysLength) {
  Data big = defaults;
  // The limits also hold for lists nested inside a vehicle: 100000 items and 50 upgrade tracks
  // shrink to the default sizes.
  big.vehicles[0].customization[0].item.assign(100000, true);
  big.vehicles[0].upgrades.resize(50, defaults.vehicles[0].upgrades[0]);
  store->SetString(keys::DATA, json::Write(big));
  auto* dm = Create();
  EXPECT_EQ(dm->data.vehicles[0].customization[0].item.size(),
            defaults.vehicles[0].customization[0].item.size());
  EXPECT_EQ(dm->data.vehicles[0].upgrades.size(), defaults.vehicles[0].upgrades.size());
}

TEST_F(DataManagerTest, ASecondManagerRemovesItselfAndTheFirstStays) {
  auto* first = Create();
  first->data.player.Money(42);
  auto* second = Create();
  // The second manager is gone only after a frame, so the count is taken afterwards and its
  // pointer is not used again.
  engine.Frame(0.02f);
  EXPECT_EQ(DataManager::instance.get(), first);
  EXPECT_EQ(engine.FindComponents<DataManager>().size(), 1u);
  (void)second;
}

}  // namespace
}  // namespace ridgeline
