// A new player's first purchases, played through the game as a player does it: each step is a start
// of the game with a script that presses what is on screen, and the save is read back from the data
// folder after every step (so each purchase is stored the moment it is made, not at exit).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game_app.h"
#include "app/prefs_command.h"
#include "content/economy/shop_tables.h"
#include "core/data.h"
#include "core/stored_keys.h"
#include "platform/json/json.h"
#include "platform/store/key_value_store.h"
#include "support/temp_dir.h"

namespace ridgeline::app {
namespace {

class MenuPath : public ::testing::Test {
 protected:
  void Play(const std::string& script) {
    auto file = dir.path() / ("step" + std::to_string(++steps) + ".txt");
    std::ofstream(file) << script;
    Options o;
    o.headless = true;
    o.dataDir = (dir.path() / "data").string();
    o.script = file.string();
    std::ostringstream out, err;
    int code = RunGame(o, out, err);
    ASSERT_EQ(code, 0) << "step " << steps << ": " << err.str();
  }
  Data Stored() {
    Data d;
    auto store = KeyValueStore::Open(StoreFile(dir.path() / "data"));
    EXPECT_TRUE(json::Read(store->GetString(keys::DATA, ""), d).ok);
    return d;
  }
  // A run through the worlds screen, or (`first`) a new player's first, where PLAY goes straight to
  // the one world owned.
  static std::string Run(const std::string& world, bool first = false) {
    std::string choose = first ? "" : "frames 30\nclick World" + world + "/SelectButton\n";
    return "click MainPlayButton\n" + choose + "expect-scene " + world +
           "\naxis Vertical 1\nwait-visible BackToMenuBtn 900\naxis Vertical 0\nclick "
           "BackToMenuBtn\nexpect-scene Empty\n";
  }
  test::TempDir dir;
  int steps = 0;
};

TEST_F(MenuPath, FirstRunThenAnUpgradeStepsAWorldBoughtAndPlayed) {
  std::string error;
  auto shop =
      content::LoadShopTables(std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src/content/economy", &error);
  ASSERT_TRUE(shop) << error;
  const int engineLevel1 = shop->upgradePrices.engine[0];
  const int desert = shop->worldPrices[1];

  // The first run ends: at least 600 coins, stored.
  Play("frames 2\naccept-terms\nexpect-scene Menu\nframes 3\n" + Run("Forest", true));
  Data d = Stored();
  const int afterRun = d.player.Money();
  ASSERT_GE(afterRun, 600);
  ASSERT_GE(afterRun, engineLevel1) << "the first run buys a first upgrade";

  // The garage: the engine's first level, bought and in use.
  Play(
      "frames 2\nexpect-scene Menu\nframes 3\nclick GarageButton\nframes 30\nexpect-text EngineUpgrade/Level "
      "0 / 4\n"
      "click EngineUpgrade/BuyButton\nexpect-text EngineUpgrade/Level 1 / 4\n");
  d = Stored();
  EXPECT_EQ(d.vehicles[0].upgrades[0].unlockedLevel, 1);
  EXPECT_EQ(d.vehicles[0].upgrades[0].activeLevel, 1);
  EXPECT_EQ(d.player.Money(), afterRun - engineLevel1);

  // Stepped down, then up again: only the level in use moves.
  Play(
      "frames 2\nexpect-scene Menu\nframes 3\nclick GarageButton\nframes 30\nclick EngineUpgrade/StepDown\n");
  d = Stored();
  EXPECT_EQ(d.vehicles[0].upgrades[0].activeLevel, 0);
  EXPECT_EQ(d.vehicles[0].upgrades[0].unlockedLevel, 1);
  Play(
      "frames 2\nexpect-scene Menu\nframes 3\nclick GarageButton\nframes 30\nexpect-hidden "
      "EngineUpgrade/BuyButton\n"
      "click EngineUpgrade/StepUp\nexpect-visible EngineUpgrade/BuyButton\n");
  d = Stored();
  EXPECT_EQ(d.vehicles[0].upgrades[0].activeLevel, 1);
  EXPECT_EQ(d.player.Money(), afterRun - engineLevel1) << "steps cost nothing";

  // More runs pay into the stored wallet; a world takes several of them, so the test lets the player
  // have had those before buying one.
  const int before = d.player.Money();
  Play("frames 2\nexpect-scene Menu\nframes 3\n" + Run("Forest"));
  d = Stored();
  EXPECT_GT(d.player.Money(), before) << "a run's coins are stored";
  {
    auto store = KeyValueStore::Open(StoreFile(dir.path() / "data"));
    d.player.Money(desert + 25);
    store->SetString(keys::DATA, json::Write(d));
  }

  // The world bought through the question.
  Play(
      "frames 2\nexpect-scene Menu\nframes 3\nclick MainPlayButton\nframes 30\nexpect-hidden "
      "WorldDesert/SelectButton\n"
      "click WorldDesert/UnlockButton\nframes 3\nclick ConfirmPopup/Card/Accept\nframes 3\n"
      "expect-visible WorldDesert/SelectButton\n");
  d = Stored();
  EXPECT_TRUE(d.levels[1].unlocked);
  EXPECT_EQ(d.player.Money(), 25);

  // Selected and played: its run ends with a best distance stored for it.
  Play("frames 2\nexpect-scene Menu\nframes 3\n" + Run("Desert"));
  d = Stored();
  EXPECT_GT(d.levels[1].score, 0);
  EXPECT_EQ(d.vehicles[0].upgrades[0].activeLevel, 1);
}

// ./run's headless tour goes through the same menu: it must still find its way into a run.
TEST_F(MenuPath, TheHeadlessDemoReachesARunAndComesBack) {
  Options o;
  o.headless = true;
  o.demo = true;
  o.dataDir = (dir.path() / "data").string();
  std::ostringstream out, err;
  ASSERT_EQ(RunGame(o, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("distance: "), std::string::npos) << out.str();
  auto store = KeyValueStore::Open(StoreFile(dir.path() / "data"));
  EXPECT_EQ(store->GetInt(keys::START_LEVEL_ID, 0), 1);
}

}  // namespace
}  // namespace ridgeline::app
