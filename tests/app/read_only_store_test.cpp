// Every command on a data folder that cannot be written: what only reads succeeds, what had to save
// fails (exit 1) saying so, and nothing in the folder changes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/notifications_command.h"
#include "app/prefs_command.h"
#include "core/stored_keys.h"
#include "platform/store/key_value_store.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace ridgeline::app {
namespace {

struct Result {
  int code;
  std::string out, err;
};

// As main() hands the commands out.
Result RunCommand(std::vector<std::string> args) {
  std::string error;
  // Arguments that cannot be parsed come back as exit code 2 with the parser's message in err, so
  // a test reads them like any command's result.
  auto o = ParseCommandLine(args, &error);
  if (!o) return {2, "", error};
  std::ostringstream out, err;
  // With options alone there is no verb, and the call goes to RunGame, as it also does for drive
  // and soak.
  const std::string verb = o->command.empty() ? "" : o->command[0];
  int code = verb == "prefs"           ? RunPrefsCommand(o->command, o->dataDir, out, err)
             : verb == "notifications" ? RunNotificationsCommand(o->command, o->dataDir, out, err)
                                       : RunGame(*o, out, err);
  return {code, out.str(), err.str()};
}

// Binary mode keeps line endings untranslated, so two calls can be compared byte for byte.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder is filled while it can still be written, then locked, and the cases run one after
// another on that same folder. As none of them may change it, a later case still sees the values
// from the setup.
TEST(ReadOnlyStore, CommandsThatMustSaveFailAndReadingStillWorks) {
  test::TempDir dir;
  const auto data = dir.path() / "data";
  const auto script = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / name) << text;
    return (dir.path() / name).string();
  };
  const std::string d = data.string();
  // Has to come before the lock: this session leaves the stored Accepted_ToS and sessionCount,
  // both 1, that the prefs cases read back.
  ASSERT_EQ(RunCommand({"--headless", "--data-dir", d, "--script",
                        script("first.txt", "accept-terms\nexpect-scene Menu\nframes 2\nsave\n")})
                .code,
            0);
  // Stored as granted so that the last case can show the failed refuse did not take hold.
  ASSERT_EQ(RunCommand({"notifications", "allow", "--data-dir", d}).code, 0);
  const std::string store = Bytes(StoreFile(data)), notices = Bytes(NotificationsFile(data));
  // Declared after dir, so it is destroyed before the temporary folder is.
  test::ReadOnlyFolder readOnly(data);
  if (!readOnly.ReadOnly())
    GTEST_SKIP() << "running as root without a mount namespace: cannot make it read-only";

  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;  // on the error output
    const char* prints = "";
  };
  // The folder option is left out here because the loop appends it to each case. Where a failing
  // command also has output to match, that output shows the work itself was done: soak still
  // reports passed, though it exits with 1. The prefs list case expects sessionCount 1, after a
  // set to 3, a delete and a clear have all failed.
  const Case cases[] = {
      {{"drive", "--world", "Forest", "--vehicle", "0", "--autodrive", "--headless", "--max-seconds", "5"},
       1,
       "progress was not saved",
       "\"score_stored\":false"},
      {{"--headless", "--script", script("save.txt", "expect-scene Menu\nsave\nprint-data\n")},
       1,
       "progress was not saved",
       "\"vehicles\":[{"},
      {{"soak", "--minutes", "1"}, 1, "progress was not saved", "\"soak\":\"passed\""},
      {{"prefs", "set", "sessionCount", "--int", "3"}, 1, "\"sessionCount\" was not saved"},
      {{"prefs", "delete", "sessionCount"}, 1, "deleting \"sessionCount\" was not saved"},
      {{"prefs", "clear"}, 1, "clearing the store was not saved"},
      {{"prefs", "get", "Accepted_ToS"}, 0, "cannot be saved", "1\n"},
      {{"prefs", "list"}, 0, "cannot be saved", "sessionCount\tint\t1\n"},
      {{"notifications", "refuse"}, 1, "the answer was not saved"},
      {{"notifications", "list"}, 0, "", "permission: granted"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--data-dir");
    args.push_back(d);
    std::string line;
    for (auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    Result r = RunCommand(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(c.prints), std::string::npos) << r.out;
  }
  // Comparing whole files also catches a rewrite that leaves the values alike but changes the
  // bytes.
  EXPECT_EQ(Bytes(StoreFile(data)), store);
  EXPECT_EQ(Bytes(NotificationsFile(data)), notices);
}

// The player is told on screen, in the game's language, in the menu and again in a run when a save
// there fails too; the banner can be closed and leaves the controls free.
TEST(ReadOnlyStore, TheBannerTellsThePlayerInTheMenuAndInARun) {
  test::TempDir dir;
  const auto data = dir.path() / "data";
  const std::string d = data.string();
  const auto script = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / name) << text;
    return (dir.path() / name).string();
  };
  ASSERT_EQ(RunCommand({"--headless", "--data-dir", d, "--script",
                        script("first.txt", "accept-terms\nexpect-scene Menu\nframes 2\nsave\n")})
                .code,
            0);
  // The language has to be stored before the folder is locked, as a set would fail afterwards. It
  // is what makes the banner text German in the check below.
  ASSERT_EQ(RunCommand({"prefs", "set", "language", "--text", "de", "--data-dir", d}).code, 0);
  test::ReadOnlyFolder readOnly(data);
  if (!readOnly.ReadOnly())
    GTEST_SKIP() << "running as root without a mount namespace: cannot make it read-only";
  // One session covers both places: the banner is printed and closed in the menu, then must show
  // again in Forest after the world loads. The click on GAS comes while the banner is up, to show
  // that it does not cover the controls.
  Result r =
      RunCommand({"--headless", "--data-dir", d, "--script",
                  script("play.txt",
                         "expect-scene Menu\nframes 5\nprint-ui SaveNotice\nclick SaveNoticeClose\n"
                         "frames 2\nexpect-hidden SaveNotice\nload-world Forest 0\nexpect-scene Forest\n"
                         "frames 5\nexpect-visible SaveNoticeText\nprint-ui SaveNotice\n"
                         "click-text GAS\n")});
  EXPECT_EQ(r.code, 1) << "the session could not be saved: " << r.err;
  // Exit 1 is expected here anyway, so the error text is searched to tell a failed script step
  // from the failed save.
  EXPECT_EQ(r.err.find("script failed"), std::string::npos) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  int told = 0, close = 0;
  while (std::getline(lines, line)) {
    if (line.find("SaveNoticeText") != std::string::npos) {
      ++told;
      EXPECT_NE(line.find("Dein Fortschritt kann gerade nicht gespeichert werden"), std::string::npos)
          << line;
    }
    // The close button counts only while it can be pressed, so a banner that shows but cannot be
    // closed leaves the total short.
    if (line.find("SaveNoticeClose") != std::string::npos &&
        line.find("\"interactable\":true") != std::string::npos)
      ++close;
  }
  // The script prints the banner twice, so a total of 2 means its text was there both times.
  EXPECT_EQ(told, 2) << "once in the menu, again in the run: " << r.out;
  EXPECT_EQ(close, 2) << r.out;
}

}  // namespace
}  // namespace ridgeline::app
