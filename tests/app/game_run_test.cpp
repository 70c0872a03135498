#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game_app.h"
#include "app/prefs_command.h"
#include "core/core_fixture.h"
#include "core/data.h"
#include "core/stored_keys.h"
#include "platform/json/json.h"
#include "platform/store/key_value_store.h"
#include "support/temp_dir.h"

namespace ridgeline::app {
namespace {

class GameRunTest : public ::testing::Test {
 protected:
  struct Result {
    int code;
    std::string out, err;
  };
  // Plays one script and returns its output and exit code. The script file gets a new number on
  // each call, but the data folder stays the same, which is what lets a test check a second start.
  Result RunScript(const std::string& script, const std::string& scene = "") {
    auto file = dir.path() / ("script" + std::to_string(++runs) + ".txt");
    // The temporary stream is destroyed at the end of the statement, so the file is written out
    // and closed before RunGame opens it.
    std::ofstream(file) << script;
    Options o;
    o.headless = true;
    o.dataDir = (dir.path() / "data").string();
    o.script = file.string();
    o.scene = scene;
    std::ostringstream out, err;
    int code = RunGame(o, out, err);
    return {code, out.str(), err.str()};
  }
  // Opens the store afresh, so it sees what the game saved. A key that was never written reads as
  // -1, which the tests use as proof that something did not happen.
  int Pref(const char* key) { return KeyValueStore::Open(StoreFile(dir.path() / "data"))->GetInt(key, -1); }
  test::TempDir dir;
  int runs = 0;
};

TEST_F(GameRunTest, FirstAndSecondStartFromTheCommandLine) {
  auto first = RunScript(
      "frames 5\nexpect-scene Intro\naccept-terms\nexpect-scene Menu\nframes 2\nsave\nprint-data\n");
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_NE(first.out.find("\"vehicles\":[{\"name\":\"Jeep\""), std::string::npos);
  EXPECT_EQ(Pref(keys::ACCEPTED_TOS), 1);
  EXPECT_EQ(Pref(keys::SESSION_COUNT), 1);
  // No accept-terms this time: the acceptance saved by the first run has to take the game to Menu
  // by itself.
  auto second = RunScript("frames 2\nexpect-scene Menu\nframes 2\n");
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(Pref(keys::SESSION_COUNT), 2);
}

TEST_F(GameRunTest, AWorldRoundTripAndAFailedExpectation) {
  ASSERT_EQ(RunScript("accept-terms\nexpect-scene Menu\n").code, 0);
  auto r = RunScript(
      "expect-scene Menu\nload-world Moon 1 --unlocked\nexpect-scene Moon\nmenu\nexpect-scene Empty\n"
      "expect-scene Forest\nquit\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("line 6: expect-scene Forest"), std::string::npos) << r.err;
  EXPECT_EQ(Pref(keys::START_LEVEL_ID), 1);
  std::ifstream analytics(dir.path() / "data" / "analytics.jsonl");
  std::stringstream all;
  all << analytics.rdbuf();
  EXPECT_NE(all.str().find("\"name\":\"LevelStart:1\""), std::string::npos);
}

TEST_F(GameRunTest, BadScriptsAreRefusedBeforeTheGameStarts) {
  struct Case {
    const char* script;
    const char* mentions;
  };
  const Case cases[] = {
      {"frames 1\njump high\n", "line 2: unknown command \"jump\""},
      {"wait\n", "line 1: usage: wait SECONDS"},
      {"load-world Forest\n", "usage: load-world NAME VEHICLE [--unlocked]"},
      {"load-world Forest 0 --unlocked now\n", "usage: load-world NAME VEHICLE [--unlocked]"},
  };
  for (const auto& c : cases) {
    auto r = RunScript(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  }
  // Numbers a script gives are finite and in range: "nan" would wait for ever or poison the physics.
  for (const char* line :
       {"wait nan", "wait inf", "wait -1", "wait 1e300", "frames 1.5", "frames 1e30", "axis Vertical nan",
        "axis Horizontal inf", "wait-visible PlayButton nan", "fuel nan", "fuel 1.5", "fuel -0.1"}) {
    // A bad number counts as a failed run with code 1, unlike the wording faults above, which
    // refuse the script with 2.
    auto r = RunScript(std::string("frames 2\n") + line + "\n", "UiGallery");
    EXPECT_EQ(r.code, 1) << line;
    EXPECT_NE(r.err.find("must be"), std::string::npos) << line << ": " << r.err;
  }
  Options folder;
  folder.headless = true;
  folder.dataDir = (dir.path() / "data").string();
  folder.script = dir.path().string();
  std::ostringstream out, err;
  EXPECT_EQ(RunGame(folder, out, err), 2);
  EXPECT_NE(err.str().find("is a folder"), std::string::npos) << err.str();

  auto wrongVehicle = RunScript("accept-terms\nexpect-scene Menu\nload-world Forest 99\n");
  EXPECT_EQ(wrongVehicle.code, 1);
  EXPECT_NE(wrongVehicle.err.find("VEHICLE must be a vehicle number from 0 to 5"), std::string::npos);
}

// A script plays only what the player owns, unless the line says --unlocked.
TEST_F(GameRunTest, LoadWorldRefusesLockedContentUnlessUnlocked) {
  struct Case {
    const char* line;
    const char* refusal;  // "" when the world loads
  } cases[] = {{"load-world Forest 4", "vehicle 4 (Tank) is locked"},
               {"load-world Moon 0", "the world Moon is locked"},
               {"load-world Desert 1", "vehicle 1 (Dirt Bike) is locked and the world Desert is locked"},
               {"load-world Desert 1 --yes", "the third word may only be --unlocked"},
               {"load-world Moon 4 --unlocked", ""},
               {"load-world Forest 0", ""}};
  for (const Case& c : cases) {
    // The world's name starts after the 11 characters of "load-world " and ends at the next space:
    // in "load-world Forest 4" that space is at 17, so 17 - 11 = 6 characters give "Forest".
    std::string world = std::string(c.line).substr(11, std::string(c.line).find(' ', 11) - 11);
    auto r = RunScript(std::string("accept-terms\nexpect-scene Menu\n") + c.line + "\nexpect-scene " + world +
                       "\n");
    if (*c.refusal) {
      EXPECT_EQ(r.code, 1) << c.line;
      EXPECT_NE(r.err.find(c.refusal), std::string::npos) << c.line << ": " << r.err;
      // The cases share one data folder, so the refused ones have to come before the two that
      // load; after a start the key would no longer read -1.
      EXPECT_EQ(Pref(keys::START_LEVEL_ID), -1) << c.line << ": no world was started";
    } else {
      EXPECT_EQ(r.code, 0) << c.line << ": " << r.err;
    }
  }
}

// The test aid for short runs: a nearly dry tank ends the run by driving, through the grace period and
// the results, as a run ends; outside a run there is no tank to set.
TEST_F(GameRunTest, ANearlyDryTankEndsTheRunWithinSeconds) {
  // fuel takes a fraction of the tank, 0 to 1. With 0.02 left and Vertical held at 1, the run has
  // to reach its results within the 20 seconds given to wait-visible.
  auto r = RunScript(
      "accept-terms\nexpect-scene Menu\nload-world Forest 0\nexpect-scene Forest\nframes 10\nfuel 0.02\n"
      "axis Vertical 1\nwait-visible BackToMenuBtn 20\n");
  EXPECT_EQ(r.code, 0) << r.err;
  auto menu = RunScript("expect-scene Menu\nframes 2\nfuel 0.5\n");
  EXPECT_EQ(menu.code, 1);
  EXPECT_NE(menu.err.find("no run is under way"), std::string::npos) << menu.err;
}

// A new player's first two runs, through the screens as a player would use them: the terms, PLAY,
// a drive with the keyboard until the fuel is gone, the results, back to the menu, and a second run
// that races the ghost of the first.
TEST_F(GameRunTest, ANewPlayersFirstTwoRunsEndToEnd) {
  // The lines act in order on one running game. Escape is pressed twice because the same key opens
  // and closes the pause panel. Vertical stays at 1 until it is set back to 0, so the vehicle is
  // driven through the whole wait, which gives up after 900 seconds. The Ghost in the last line
  // has to come from the run recorded earlier in the script.
  auto r = RunScript(R"(frames 2
accept-terms
expect-scene Menu
# A new player owns one world and has driven none: PLAY goes straight to it.
click MainPlayButton
expect-scene Forest
frames 10
expect-hidden GameOverPanel
key Escape
expect-visible PausePanel
key Escape
expect-hidden PausePanel
axis Vertical 1
wait-visible BackToMenuBtn 900
axis Vertical 0
click BackToMenuBtn
expect-scene Empty
wait-visible VehicleUpgradePlayBtn 5
# Until a new player's first spin, the menu opens on the prize wheel.
wait-visible FortuneWheelPanel/Sheet/Card/CloseButton 2
click FortuneWheelPanel/Sheet/Card/CloseButton
wait 1
click VehicleUpgradePlayBtn
frames 30
click WorldForest/SelectButton
expect-scene Forest
frames 10
expect-object Ghost
)");
  ASSERT_EQ(r.code, 0) << r.err;
  auto store = KeyValueStore::Open(StoreFile(dir.path() / "data"));
  // Two runs were started but one has ended: the script stops ten frames into the second, so
  // GAME_OVER_ID stays at 1 while START_LEVEL_ID is 2.
  EXPECT_EQ(store->GetInt(keys::GAME_OVER_ID), 1);
  EXPECT_EQ(store->GetInt(keys::START_LEVEL_ID), 2);
  EXPECT_TRUE(store->HasKey(keys::GhostKey("Forest")));
  // The first run always leaves the wallet at 600 at least, and the game-over screen saved it.
  EXPECT_NE(store->GetString(keys::DATA).find("\"money\":600"), std::string::npos);
}

TEST_F(GameRunTest, InterfaceCommandsDriveTheControlsByName) {
  auto ok = RunScript(
      "frames 3\nexpect-visible PlayButton\nexpect-interactable PlayButton\nclick SoundToggle\n"
      "focus StoreButton\nkey Down\naxis Stick 0.5 0\naxis Horizontal -1\nframes 2\n",
      "UiGallery");
  EXPECT_EQ(ok.code, 0) << ok.err;
  struct Case {
    const char* line;
    const char* mentions;
  };
  // Each line is known to the script reader and fails while running, with code 1: its control
  // cannot be clicked or found, its key is unknown, or the headless run has no window to capture.
  const Case failures[] = {
      {"click PlayDisabled", "PlayDisabled"},
      {"expect-hidden NoSuchThing", "no object named 'NoSuchThing'"},
      {"key Hyper", "no key named"},
      {"screenshot x.png", "need a window"},
  };
  for (const auto& c : failures) {
    auto r = RunScript(std::string("frames 3\n") + c.line + "\n", "UiGallery");
    EXPECT_EQ(r.code, 1) << c.line;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.line << ": " << r.err;
  }
}

// The menu read and pressed the way a player sees it: by its labels.
TEST_F(GameRunTest, PrintUiAndClickTextReachTheMenuByWhatItShows) {
  auto r = RunScript(
      "accept-terms\nexpect-scene Menu\nframes 3\nprint-ui\nclick-text PLAY\nexpect-scene Forest\n");
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line, play;
  int rows = 0;
  while (std::getline(lines, line)) {
    // Output that is not a row is skipped; rfind with position 0 tests the start of the line
    // alone.
    if (line.rfind("{\"path\":", 0) != 0) continue;
    ++rows;
    if (line.find("\"text\":\"PLAY\"") != std::string::npos) play = line;
  }
  EXPECT_GT(rows, 3);
  ASSERT_FALSE(play.empty()) << r.out;
  EXPECT_NE(play.find("\"kind\":\"button\""), std::string::npos) << play;
  EXPECT_NE(play.find("\"interactable\":true"), std::string::npos) << play;
  EXPECT_NE(play.find("\"rect\":{\"x\":"), std::string::npos) << play;

  auto missing = RunScript("expect-scene Menu\nclick-text NoSuchLabel\n");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("PLAY"), std::string::npos)
      << "the failure lists what can be pressed: " << missing.err;
}

}  // namespace
}  // namespace ridgeline::app

namespace ridgeline::app {
namespace {

class DriveCommandTest : public ::testing::Test {
 protected:
  struct Result {
    int code;
    std::string out, err;
  };
  Result Drive(std::vector<std::string> args, const std::string& data) {
    args.insert(args.begin(), "drive");
    args.push_back("--data-dir");
    args.push_back((dir.path() / data).string());
    std::string error;
    auto o = ParseCommandLine(args, &error);
    if (!o) return {2, "", error};
    std::ostringstream out, err;
    int code = RunGame(*o, out, err);
    return {code, out.str(), err.str()};
  }
  // A saved game in `data` whose vehicle has one upgrade (0 engine, 1 fuel, 2 suspension, 3 tires)
  // at `level`.
  void SaveUpgradeLevel(const std::string& data, int vehicle, int track, int32_t level) {
    Data d = test::DefaultTree();
    auto& upgrade = d.vehicles.at(vehicle).upgrades.at(track);
    upgrade.activeLevel = upgrade.unlockedLevel = level;
    KeyValueStore::Open(StoreFile(dir.path() / data))->SetString(keys::DATA, json::Write(d));
  }
  // The report's distance, in metres.
  static double DistanceOf(const std::string& report) {
    return std::stod(report.substr(report.find("\"distance\":") + 11));
  }
  test::TempDir dir;
};

TEST_F(DriveCommandTest, AnAutodrivenRunReportsOneJsonLineAndRepeatsExactly) {
  const std::vector<std::string> args = {"--world",     "Forest",     "--vehicle",     "0",
                                         "--autodrive", "--headless", "--max-seconds", "12"};
  auto first = Drive(args, "a");
  auto second = Drive(args, "b");
  ASSERT_EQ(first.code, 0) << first.err;
  for (const char* field :
       {"\"world\":\"Forest\"", "\"vehicle\":0", "\"distance\":", "\"score_stored\":", "\"new_record\":",
        "\"coins_collected\":", "\"stunt_coins\":", "\"ghost_stored\":", "\"ghost_spawned\":false",
        "\"sim_seconds\":", "\"wall_seconds\":", "\"physics_steps\":", "\"seed\":20261223"})
    EXPECT_NE(first.out.find(field), std::string::npos) << field << " in " << first.out;
  EXPECT_GT(DistanceOf(first.out), 30.0);  // the autopilot actually drives
  EXPECT_EQ(DistanceOf(first.out), DistanceOf(second.out));
}

// The rally car with its engine at level 3 reached the Mountains' can at 476 m just as a rock rolled
// down onto the road behind it: at 21 m/s, going for the can left no time to turn, the car hit the
// rock and the run ended there, short of the next can at 1,010 m.
TEST_F(DriveCommandTest, TheAutopilotTakesACanInFrontOfARockAndDrivesOn) {
  SaveUpgradeLevel("rally", 3, 0, 3);
  auto r =
      Drive({"--world", "Mountains", "--vehicle", "3", "--autodrive", "--headless", "--unlocked"}, "rally");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_GT(DistanceOf(r.out), 1100.0) << r.out;
}

// A back flip turns nose-up: stopped 25 degrees past the full turn, as a front flip is, the jeep with
// its engine at level 4 came down on its tail off the Desert's kicker at 1,208 m, stopped dead, and
// ran dry at 1,281 m, short of the can at 1,335 m.
TEST_F(DriveCommandTest, TheAutopilotBringsABackFlipRoundOntoItsWheels) {
  SaveUpgradeLevel("jeep", 0, 0, 4);
  auto r =
      Drive({"--world", "Desert", "--vehicle", "0", "--autodrive", "--headless", "--unlocked", "--seed", "2"},
            "jeep");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("\"back_flip\":0"), std::string::npos) << r.out;
  EXPECT_GT(DistanceOf(r.out), 1400.0) << r.out;
}

// Slides, landings and jams that used to end runs: the faults traced, and how far each run got then.
TEST_F(DriveCommandTest, TheAutopilotDrivesOnFromSlidesAndLandings) {
  struct Case {
    const char* what;
    int vehicle, track, level;
    const char* world;
    double past;
    int seed = 1;
  };
  for (const Case& c : {
           // The tyres spun down in the 1.6 s off the crest at 963 m; touching down on them at 18 m/s
           // skidded the car to 2 m/s, and it ran dry at 1,020 m, 5 m short of the can.
           Case{"slow tyres", 3, 3, 3, "Desert", 1100},
           // A drift began on the very step the jeep came down from a flip at 296 m; it slid up the
           // bank and sat there, and ran dry at 403 m.
           Case{"a drift on landing", 0, 2, 2, "Mountains", 500},
           // A drift at 780 m ended 3 m off the centre line; the slide carried on to the verge and spun
           // the jeep round, and the 6 s it lost ran it dry at 999 m, short of the can at 1,025 m.
           Case{"a drift to the verge", 0, 0, 1, "Desert", 1100},
           // Stopped dead landing a back flip at 306 m, the rally car slid round on to the bank and
           // rocked there, up it and back, never still long enough to count as stuck: dry at 330 m.
           Case{"rocking on a bank", 3, 0, 3, "Mountains", 1000, 2},
           // Spun round at 533 m, the monster truck drove back along the road at 6 to 11 m/s turning
           // round: taken for a jam, backing up undid the turn, and it ran dry at 2,814 m, not 3,241.
           Case{"a turn round at speed", 2, 0, 4, "Forest", 3000, 8},
       }) {
    SaveUpgradeLevel(c.what, c.vehicle, c.track, c.level);
    auto r = Drive({"--world", c.world, "--vehicle", std::to_string(c.vehicle), "--autodrive", "--headless",
                    "--unlocked", "--seed", std::to_string(c.seed)},
                   c.what);
    ASSERT_EQ(r.code, 0) << c.what << ": " << r.err;
    EXPECT_GT(DistanceOf(r.out), c.past) << c.what << ": " << r.out;
  }
}

TEST_F(DriveCommandTest, AGivenSeedIsReported) {
  auto r = Drive(
      {"--world", "Moon", "--vehicle", "0", "--headless", "--max-seconds", "1", "--seed", "77", "--unlocked"},
      "s");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"seed\":77"), std::string::npos) << r.out;
}

// A tuning run must never leave a score, a ghost or coins behind for content the player does not
// own: without --unlocked it is refused before the world loads, and the save is left as it was.
TEST_F(DriveCommandTest, LockedContentIsRefusedUnlessUnlocked) {
  struct Case {
    const char* world;
    const char* vehicle;
    const char* refusal;
  } cases[] = {{"Forest", "4", "vehicle 4 (Tank) is locked"},
               {"Moon", "0", "the world Moon is locked"},
               {"Mountains", "3", "vehicle 3 (Rally Car) is locked and the world Mountains is locked"}};
  for (const Case& c : cases) {
    // A folder per case, such as "locked-Forest4", so one case's permitted run cannot put data in
    // the save another one checks.
    const std::string data = std::string("locked-") + c.world + c.vehicle;
    auto r =
        Drive({"--world", c.world, "--vehicle", c.vehicle, "--autodrive", "--headless", "--max-seconds", "5"},
              data);
    EXPECT_EQ(r.code, 2) << c.world << " " << c.vehicle;
    EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--unlocked"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "no report for a refused run";
    // Checked before the permitted run below, which uses the same folder and would start a world
    // in it.
    auto store = KeyValueStore::Open(StoreFile(dir.path() / data));
    EXPECT_EQ(store->GetString(keys::GhostKey(c.world), ""), "");
    EXPECT_EQ(store->GetInt(keys::START_LEVEL_ID, -1), -1) << "no world was started";
    auto allowed = Drive({"--world", c.world, "--vehicle", c.vehicle, "--autodrive", "--headless",
                          "--max-seconds", "5", "--unlocked"},
                         data);
    EXPECT_EQ(allowed.code, 0) << allowed.err;
    EXPECT_NE(allowed.out.find("\"distance\":"), std::string::npos) << allowed.out;
  }
}

TEST_F(DriveCommandTest, BadArgumentsAreRefused) {
  EXPECT_EQ(Drive({"--vehicle", "0"}, "c").code, 2);
  EXPECT_EQ(Drive({"--world", "Venus"}, "c").code, 2);
  EXPECT_EQ(Drive({"--world", "Moon", "--vehicle", "99"}, "c").code, 2);
  EXPECT_EQ(Drive({"--world", "Moon", "--max-seconds", "0"}, "c").code, 2);
  // A screenshot that cannot be taken is a failed command, not a finished one.
  auto shot = Drive({"--world", "Forest", "--vehicle", "0", "--autodrive", "--headless", "--max-seconds", "2",
                     "--screenshot", (dir.path() / "s.png").string()},
                    "d");
  EXPECT_NE(shot.code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "s.png"));
}

// A copy of the game's content with one file changed, used while it lives.
class BrokenContent {
 public:
  // Copies the whole content tree, replaces the first occurrence of find in one file, and points
  // the game at the copy. The variable belongs to the process, so two of these must not be alive
  // at once: the end of either would clear the setting for both.
  BrokenContent(const std::string& file, const std::string& find, const std::string& replace) {
    const auto source = std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content";
    std::filesystem::copy(source, dir_.path(), std::filesystem::copy_options::recursive);
    std::ifstream in(dir_.path() / file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = text.find(find);
    // Remembers whether the text was there. If the content is reworded and nothing is replaced,
    // the test fails on Found instead of running against undamaged files.
    found_ = at != std::string::npos;
    if (found_) text.replace(at, find.size(), replace);
    // text was read in full above, since opening for output empties the file. The temporary closes
    // it at the end of the statement, before a run reads it.
    std::ofstream(dir_.path() / file) << text;
    setenv("RIDGELINE_CONTENT_DIR", dir_.path().c_str(), 1);
  }
  // Clears the variable before dir_ is destroyed, so it does not outlive the member it points to.
  ~BrokenContent() { unsetenv("RIDGELINE_CONTENT_DIR"); }
  bool Found() const { return found_; }

 private:
  test::TempDir dir_;
  bool found_ = false;
};

TEST_F(DriveCommandTest, BrokenContentFailsTheDriveNamingTheFileAndField) {
  struct Case {
    const char* file;
    const char* find;
    std::string replace;
    int code;
    const char* says;  // in the error output; "" for none
  };
  // The wheels case keeps the JSON valid: the list is closed at once and the old wheels move to
  // "was", so a count of 0 breaks the limit of 1 to 16. Dropping the brace after "spawn" breaks
  // the syntax itself, and the new lengthM is well formed but refused as a value.
  const Case cases[] = {
      {"worlds/forest.json", "\"lengthM\": 15000,", "\"lengthM\": 3000,", 3,
       "forest.json: field road.lengthM: 3000"},
      {"worlds/forest.json", "\"spawn\": {", "\"spawn\": ", 3, "forest.json: not valid JSON"},
      {"worlds/forest.json", "{", std::string(100000, '['), 3, "nested deeper than"},
      {"vehicles/jeep.json", "\"wheels\": [", "\"wheels\": [], \"was\": [", 3,
       "jeep.json: field wheels: expected 1 to 16"},
      {"vehicles/jeep.json", "\"wheelDefaults\": {", "\"wheelDefault\": {", 3,
       "jeep.json: field wheelDefaults: missing"},
      // Another world's broken file does not stop a drive in this one.
      {"worlds/moon.json", "\"name\": \"Moon\"", "\"name\": \"Venus\"", 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.replace.substr(0, 60));
    // Declared inside the loop, so the setting of one case is cleared before the next copy is
    // made.
    BrokenContent content(c.file, c.find, c.replace);
    ASSERT_TRUE(content.Found());
    auto r = Drive({"--world", "Forest", "--vehicle", "0", "--headless", "--max-seconds", "1"},
                   "broken" + std::to_string(n++));
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.code != 0) {
      EXPECT_EQ(r.out.find("\"distance\""), std::string::npos) << r.out;
    }
  }
}

}  // namespace
}  // namespace ridgeline::app

namespace ridgeline::app {
namespace {

// A start straight in a world whose file is broken cannot do what was asked; a start in the menu still
// plays the other worlds.
TEST(SceneStartTest, ABrokenWorldFileFailsAStartInThatWorldOnly) {
  test::TempDir dir;
  // One damaged copy serves the three starts, while each scene gets its own data folder.
  BrokenContent content("worlds/forest.json", "\"spawn\": {", "\"spawn\": ");
  ASSERT_TRUE(content.Found());
  struct Case {
    const char* scene;
    int code;
  } cases[] = {{"Forest", 3}, {"Menu", 0}, {"Desert", 0}};
  for (const Case& c : cases) {
    auto o = ParseCommandLine(
        {"--headless", "--scene", c.scene, "--frames", "5", "--data-dir", (dir.path() / c.scene).string()},
        nullptr);
    ASSERT_TRUE(o) << c.scene;
    std::ostringstream out, err;
    EXPECT_EQ(RunGame(*o, out, err), c.code) << c.scene << ": " << err.str();
    // Ties the message to the exit code in both directions: Forest must print it, and Menu and
    // Desert must not.
    EXPECT_EQ(err.str().find("forest.json: not valid JSON") != std::string::npos, c.code == 3)
        << c.scene << ": " << err.str();
  }
}

}  // namespace
}  // namespace ridgeline::app
