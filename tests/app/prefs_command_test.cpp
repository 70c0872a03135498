/*
 * Runs the prefs command in a throwaway folder and checks its exit code, output and error text.
 * The fixture keeps one folder for a whole test, so a value set by one call is there for the next
 * to get, list or delete. The last test does without the fixture, because it needs a folder that
 * does not exist yet.
 */
#include "app/prefs_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_dir.h"

namespace ridgeline::app {
namespace {

struct Result {
  int code;
  std::string out, err;
};

class PrefsCommandTest : public ::testing::Test {
 protected:
  Result Run(std::vector<std::string> args) {
    args.insert(args.begin(), "prefs");
    std::ostringstream out, err;
    int code = RunPrefsCommand(args, dir.path(), out, err);
    return {code, out.str(), err.str()};
  }
  test::TempDir dir;
};

TEST_F(PrefsCommandTest, SetGetListDeleteClear) {
  EXPECT_EQ(Run({"set", "sessionCount", "--int", "4"}).code, 0);
  EXPECT_EQ(Run({"set", "volume", "--float", "0.25"}).code, 0);
  EXPECT_EQ(Run({"set", "last_played_date", "--text", "12/23/2026 1:00:00 PM"}).code, 0);
  EXPECT_EQ(Run({"get", "sessionCount"}).out, "4\n");
  EXPECT_EQ(Run({"get", "volume"}).out, "0.25\n");
  // The list comes back sorted by key, not in the order of setting: volume was set second but is
  // printed last.
  EXPECT_EQ(Run({"list"}).out,
            "last_played_date\ttext\t12/23/2026 1:00:00 PM\nsessionCount\tint\t4\nvolume\tfloat\t0.25\n");
  EXPECT_EQ(Run({"delete", "volume"}).code, 0);
  // Exit 1 means the key is not there; a request that is itself wrong gives 2, as the next test
  // checks.
  EXPECT_EQ(Run({"get", "volume"}).code, 1);
  EXPECT_EQ(Run({"clear"}).code, 0);
  EXPECT_EQ(Run({"list"}).out, "");
}

TEST_F(PrefsCommandTest, BadValuesAndUsageAreRefusedAndChangeNothing) {
  // A value already in place lets the end of the test show that no refused set replaced or removed
  // it.
  Run({"set", "sessionCount", "--int", "1"});
  const std::vector<std::vector<std::string>> bad = {
      {"set", "sessionCount", "--int", "2.5"},
      {"set", "sessionCount", "--int", "99999999999"},
      {"set", "volume", "--float", "nan"},
      {"set", "sessionCount", "--bool", "1"},
      {"set", "sessionCount", "--float", "2"},  // the game reads it as a whole number
      {"set", "sessionCount", "--text", "2"},
      {"set", "sessionCont", "--int", "2"},  // a typo would otherwise look like it worked
      {"set", "sessionCount", "--int", "2", "--forced"},
      {"get"},
      {"frobnicate"},
  };
  for (const auto& args : bad) {
    auto r = Run(args);
    EXPECT_EQ(r.code, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_EQ(Run({"get", "sessionCount"}).out, "1\n");
  // Listing everything also catches a stray sessionCont or volume, which reading sessionCount
  // alone would miss.
  EXPECT_EQ(Run({"list"}).out, "sessionCount\tint\t1\n");
}

TEST_F(PrefsCommandTest, KnownKeysOnlyUnlessForced) {
  EXPECT_EQ(Run({"set", "ghostMoon", "--text", "{}"}).code, 0) << "one ghost key per world";
  EXPECT_EQ(Run({"set", "data", "--text", "{}"}).code, 0);
  EXPECT_EQ(Run({"set", "scratch", "--float", "1.5", "--force"}).code, 0);
  EXPECT_EQ(Run({"set", "qualityLevel", "--text", "high", "--force"}).code, 0);
  EXPECT_EQ(Run({"get", "scratch"}).out, "1.5\n");
  EXPECT_EQ(Run({"get", "qualityLevel"}).out, "high\n");
}

TEST(PrefsReadTest, ReadingAMissingStoreCreatesNothing) {
  test::TempDir dir;
  auto missing = dir.path() / "no" / "such" / "folder";
  for (std::vector<std::string> args :
       {std::vector<std::string>{"prefs", "get", "data"}, {"prefs", "list"}}) {
    std::ostringstream out, err;
    int code = RunPrefsCommand(args, missing, out, err);
    // A missing key makes get fail with 1, while listing an empty store is still a success.
    EXPECT_EQ(code, args[1] == "get" ? 1 : 0);
    EXPECT_EQ(out.str(), "");
  }
  // Looks for the topmost missing folder, so creating even part of the path would be noticed.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

}  // namespace
}  // namespace ridgeline::app
