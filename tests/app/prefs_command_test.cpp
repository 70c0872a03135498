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
  EXPECT_EQ(Run({"list"}).out,
            "last_played_date\ttext\t12/23/2026 1:00:00 PM\nsessionCount\tint\t4\nvolume\tfloat\t0.25\n");
  EXPECT_EQ(Run({"delete", "volume"}).code, 0);
  EXPECT_EQ(Run({"get", "volume"}).code, 1);
  EXPECT_EQ(Run({"clear"}).code, 0);
  EXPECT_EQ(Run({"list"}).out, "");
}

TEST_F(PrefsCommandTest, BadValuesAndUsageAreRefusedAndChangeNothing) {
  Run({"set", "n", "--int", "1"});
  const std::vector<std::vector<std::string>> bad = {
      {"set", "n", "--int", "2.5"}, {"set", "n", "--int", "99999999999"}, {"set", "n", "--float", "nan"},
      {"set", "n", "--bool", "1"},  {"get"},                               {"frobnicate"},
  };
  for (const auto& args : bad) {
    auto r = Run(args);
    EXPECT_EQ(r.code, 2) << args[0];
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_EQ(Run({"get", "n"}).out, "1\n");
}

}  // namespace
}  // namespace ridgeline::app
