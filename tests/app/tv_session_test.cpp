// A whole session on a TV, played with the remote's keys only (arrows, Enter, back): the terms, an
// upgrade bought in the garage, the settings opened and left, a first run (straight from PLAY) paused
// and resumed until the fuel ends, the results, the way back to the menu, and there the worlds and a
// purchase question opened and left. After every step the screen is
// read as the player sees it: the focused control is the one the step should leave focused, and the
// hand pointer points at it. The save is read back from the data folder afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/game_app.h"
#include "app/prefs_command.h"
#include "content/economy/shop_tables.h"
#include "core/core_fixture.h"
#include "core/data.h"
#include "core/stored_keys.h"
#include "platform/json/json.h"
#include "platform/store/key_value_store.h"
#include "support/temp_dir.h"

namespace ridgeline::app {
namespace {

struct Control {
  std::string path, kind, text;
  std::optional<double> value;
  bool interactable = false, focused = false;
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    template <typename V>
    void Visit(V& v) {
      v("x", x);
      v("y", y);
      v("w", w);
      v("h", h);
    }
  } rect;
  template <typename V>
  void Visit(V& v) {
    v("path", path);
    v("kind", kind);
    v("text", text);
    v("value", value);
    v("interactable", interactable);
    v("focused", focused);
    v("rect", rect);
  }
};

// The script's output cut at its "echo" lines: what was on screen at each step.
std::map<std::string, std::vector<Control>> Steps(const std::string& out) {
  std::map<std::string, std::vector<Control>> steps;
  std::istringstream in(out);
  std::string line, step;
  while (std::getline(in, line)) {
    if (line.rfind("{\"path\"", 0) != 0) {
      step = line;
      continue;
    }
    Control c;
    EXPECT_TRUE(json::Read(line, c).ok) << line;
    steps[step].push_back(c);
  }
  return steps;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// What each step leaves focused; whether the hand pointer is expected over it.
struct Expect {
  const char* step;
  const char* focused;
  bool pointer;
};

const Expect kSteps[] = {
    {"terms", "TermsPopup/Card/Accept", true},
    {"menu", "MainScreen/Owned/MainPlayButton", true},
    {"garage", "GarageScreen/VehicleUpgradePlayBtn", true},
    {"engine", "EngineUpgrade/BuyButton", true},
    {"bought", "EngineUpgrade/BuyButton", true},
    {"main again", "MainScreen/Owned/GarageButton", true},
    {"settings", "SettingsPanel/Card/Header/SettingsClose", true},
    {"settings left", "TopPanel/SettingsButton", true},
    {"run", "Gadgets/MagnetButton", true},
    {"paused", "PausePanel/Card/ResumeButton", true},
    {"out of fuel", "EndSkills/NitroButton", true},
    {"results", "GameOverPanel/Card/BackToMenuBtn", true},
    {"back in the menu", "GarageScreen/VehicleUpgradePlayBtn", true},
    {"worlds", "WorldForest/SelectButton", true},
    {"question", "ConfirmPopup/Card/Decline", true},
    {"question left", "WorldDesert/UnlockButton", true},
    {"main at last", "MainScreen/Owned/MainPlayButton", true},
};

// Every arrow, Enter and back below is a key of the remote; nothing is clicked, focused or driven by
// name. Each "frames" gives the screen time to come up and the pointer time to glide there.
constexpr const char* kSession = R"(
wait-visible TermsPopup/Card/Accept 60
frames 30
echo terms
print-ui
key Enter
expect-scene Menu
frames 30
echo menu
print-ui
key Up
key Enter
frames 30
echo garage
print-ui
key Up
key Up
key Up
key Up
frames 20
echo engine
print-ui
key Enter
frames 20
echo bought
print-ui
expect-text EngineUpgrade/Level 1 / 4
key Escape
frames 30
key Up
frames 20
echo main again
print-ui
key Up
key Up
key Up
key Right
key Right
key Enter
frames 40
echo settings
print-ui
key Escape
frames 40
echo settings left
print-ui
key Escape
key Left
key Down
key Down
key Down
key Down
key Enter
expect-scene Forest
frames 30
echo run
print-ui
hold Up
wait 3
key Escape
frames 30
echo paused
print-ui
key Enter
frames 10
expect-hidden PausePanel/Card/ResumeButton
wait-visible EndSkills/NitroButton 900
frames 20
echo out of fuel
print-ui
wait-visible GameOverPanel/Card/BackToMenuBtn 60
release Up
frames 30
echo results
print-ui
key Escape
frames 10
expect-hidden PausePanel/Card/ResumeButton
key Enter
expect-scene Empty
frames 40
echo back in the menu
print-ui
key Escape
frames 30
key Enter
frames 40
echo worlds
print-ui
key Right
frames 10
key Enter
frames 30
echo question
print-ui
key Escape
frames 30
echo question left
print-ui
key Escape
frames 40
echo main at last
print-ui
)";

TEST(TvSession, TheRemoteAloneCarriesAWholeSession) {
  test::TempDir dir;
  std::string error;
  auto shop =
      content::LoadShopTables(std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src/content/economy", &error);
  ASSERT_TRUE(shop) << error;
  const int enginePrice = shop->upgradePrices.engine[0];
  // Coins for the upgrade and for the Desert's question to be asked; the terms not yet accepted.
  const int coins = enginePrice + shop->worldPrices[1];
  {
    Data d = test::DefaultTree();
    d.player.Money(coins);
    auto store = KeyValueStore::Open(StoreFile(dir.path() / "data"));
    store->SetString(keys::DATA, json::Write(d));
  }
  auto file = dir.path() / "session.txt";
  std::ofstream(file) << kSession;
  Options o;
  o.headless = true;
  o.tv = true;
  o.dataDir = (dir.path() / "data").string();
  o.script = file.string();
  std::ostringstream out, err;
  ASSERT_EQ(RunGame(o, out, err), 0) << err.str();

  auto steps = Steps(out.str());
  for (const Expect& e : kSteps) {
    SCOPED_TRACE(e.step);
    auto it = steps.find(e.step);
    ASSERT_NE(it, steps.end());
    const Control* focused = nullptr;
    const Control* hand = nullptr;
    for (const Control& c : it->second) {
      if (c.focused) {
        EXPECT_EQ(focused, nullptr) << "two focused controls: " << focused->path << ", " << c.path;
        focused = &c;
      }
      if (EndsWith(c.path, "HandPointerCanvas/HandPointer")) hand = &c;
    }
    ASSERT_NE(focused, nullptr) << "nothing has the focus";
    EXPECT_TRUE(EndsWith(focused->path, e.focused)) << focused->path;
    EXPECT_TRUE(focused->interactable) << focused->path;
    if (!e.pointer) continue;
    ASSERT_NE(hand, nullptr) << "no pointer on screen";
    // The glove's fingertip, where its image is pinned, lies on the focused control.
    const double tipX = hand->rect.x + 0.39 * hand->rect.w, tipY = hand->rect.y + 0.04 * hand->rect.h;
    EXPECT_TRUE(tipX >= focused->rect.x && tipX <= focused->rect.x + focused->rect.w &&
                tipY >= focused->rect.y && tipY <= focused->rect.y + focused->rect.h)
        << "the pointer at " << tipX << "," << tipY << " is off " << focused->path;
  }

  // On a TV the world carousel neither snaps nor shrinks the cards beside the centred one: the remote
  // moves the list itself.
  std::vector<int> widths;
  for (const Control& c : steps["worlds"])
    if (EndsWith(c.path, "/SelectButton") || EndsWith(c.path, "/UnlockButton")) widths.push_back(c.rect.w);
  ASSERT_EQ(widths.size(), 4u);
  for (int w : widths) EXPECT_EQ(w, widths.front());

  // The run's coins as the results showed them.
  int runCoins = -1;
  for (const Control& c : steps["results"])
    if (EndsWith(c.path, "Card/AllMoneyText") && c.value) runCoins = static_cast<int>(*c.value);
  ASSERT_GE(runCoins, 0);

  Data d;
  auto store = KeyValueStore::Open(StoreFile(dir.path() / "data"));
  ASSERT_TRUE(json::Read(store->GetString(keys::DATA, ""), d).ok);
  EXPECT_EQ(store->GetInt(keys::ACCEPTED_TOS, 0), 1);
  EXPECT_EQ(d.vehicles[0].upgrades[0].unlockedLevel, 1);
  EXPECT_EQ(d.vehicles[0].upgrades[0].activeLevel, 1);
  EXPECT_FALSE(d.levels[1].unlocked) << "the question was answered with back: no";
  EXPECT_GT(d.levels[0].score, 0);
  EXPECT_EQ(d.player.Money(), coins - enginePrice + runCoins);
}

}  // namespace
}  // namespace ridgeline::app
