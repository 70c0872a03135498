/*
 * Feeds argument lists to ParseCommandLine and checks the options it returns or the reason it
 * gives for refusing. The tests call the parser directly and run no game. Accepted lists are
 * checked field by field, while the refused ones share a table and have to leave a non-empty
 * error.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace ridgeline::app {
namespace {

TEST(CommandLineTest, ParsesTheGameOptions) {
  std::string error;
  auto o = ParseCommandLine(
      {"--headless", "--data-dir", "/tmp/x", "--scene", "Moon", "--frames", "120", "--tv", "--width", "800",
       "--height", "600", "--script", "s.txt", "--screenshot", "a.png", "--hide-ui"},
      &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_EQ(o->scene, "Moon");
  EXPECT_EQ(o->frames, 120);
  EXPECT_TRUE(o->tv);
  EXPECT_EQ(o->width, 800);
  EXPECT_EQ(o->height, 600);
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_TRUE(o->hideUi);
  // Parsed again without the flag, to show that hideUi is off unless it is given.
  EXPECT_FALSE(ParseCommandLine({"--headless"}, &error)->hideUi);
}

TEST(CommandLineTest, RejectsBadArgumentsWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--frames"},
      {"--frames", "-1"},
      {"--frames", "12x"},
      {"--width", "10"},
      {"--data-dir"},
      {"--scene"},
      {"extra"},
      // An empty folder would mean the player's real saves.
      {"--data-dir", ""},
      {"prefs", "clear", "--data-dir", ""},
      {"sounds", "render", "x", "--data-dir", ""},
      {"drive", "--world", "Forest", "--data-dir", ""},
      // Numbers are range-checked, not truncated: 2^32 is not vehicle 0.
      {"drive", "--world", "Forest", "--vehicle", "4294967296"},
      {"drive", "--world", "Forest", "--vehicle", "-1"},
      {"drive", "--world", "Forest", "--vehicle", "1e3"},
      {"drive", "--world", "Forest", "--max-seconds", "99999999999"},
      {"drive", "--world", ""},
      {"--frames", "99999999999999"},
      {"--seed"},
      {"--seed", "-1"},
      {"--seed", "4294967296"},
      {"--seed", "7a"},
      {"drive", "--world", "Forest", "--seed", "x"},
      {"soak", "--drawn", "--width", "10"},
      {"soak", "--height"},
  };
  // The error string is new for each list, so a message left by an earlier refusal cannot satisfy
  // the second check.
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, &error)) << args[0] << " " << (args.size() > 1 ? args.back() : "");
    EXPECT_FALSE(error.empty());
  }
}

TEST(CommandLineTest, ADrawnSoakTakesItsWindowSize) {
  std::string error;
  auto o =
      ParseCommandLine({"soak", "--drawn", "--width", "320", "--height", "180", "--minutes", "2"}, &error);
  ASSERT_TRUE(o) << error;
  ASSERT_TRUE(o->soak);
  EXPECT_TRUE(o->soak->drawn);
  // Asking for drawing must not leave the run headless, or the size would have no window to apply
  // to.
  EXPECT_FALSE(o->headless);
  EXPECT_EQ(o->width, 320);
  EXPECT_EQ(o->height, 180);
}

TEST(CommandLineTest, TheSeedIsTakenByTheGameAndByDrive) {
  std::string error;
  // The largest accepted seed, 2^32 - 1; the table above refuses the next number up.
  auto game = ParseCommandLine({"--headless", "--seed", "4294967295"}, &error);
  ASSERT_TRUE(game) << error;
  EXPECT_EQ(game->seed, 4294967295u);
  auto drive = ParseCommandLine({"drive", "--world", "Moon", "--seed", "0"}, &error);
  ASSERT_TRUE(drive) << error;
  EXPECT_EQ(drive->seed, 0u);
  // No seed and a seed of 0 must stay distinguishable, hence an optional and not a default of 0.
  auto unseeded = ParseCommandLine({"drive", "--world", "Moon"}, &error);
  ASSERT_TRUE(unseeded) << error;
  EXPECT_FALSE(unseeded->seed.has_value());
}

TEST(CommandLineTest, PrefsIsASubcommandThatTakesTheDataDirAnywhere) {
  std::string error;
  // Five words go in; the option and its value are lifted out from the middle, and three remain as
  // the command.
  auto o = ParseCommandLine({"prefs", "get", "--data-dir", "/d", "sessionCount"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->dataDir, "/d");
  EXPECT_EQ(o->command, (std::vector<std::string>{"prefs", "get", "sessionCount"}));
}

}  // namespace
}  // namespace ridgeline::app
