/*
 * Parses the command line, then either runs one of the small commands (prefs, notifications,
 * sounds) on the data folder or hands everything to the game. The result of whichever ran becomes
 * the process exit code. A command is picked by its first word, and a line that matches none of
 * them starts the game.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"
#include "app/notifications_command.h"
#include "app/prefs_command.h"
#include "content/sounds/sound_library.h"
#include "platform/services/services.h"

int main(int argc, char** argv) {
  using namespace ridgeline;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::ParseCommandLine(args, &error);
  if (!options) {
    std::cerr << "ridgeline: " << error << "\n\n" << app::UsageText();
    return 2;
  }
  if (options->help) {
    std::cout << app::UsageText();
    return 0;
  }
  std::filesystem::path dataDir =
      options->dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options->dataDir);
  if (!options->command.empty() && options->command[0] == "prefs")
    return app::RunPrefsCommand(options->command, dataDir, std::cout, std::cerr);
  if (!options->command.empty() && options->command[0] == "notifications")
    return app::RunNotificationsCommand(options->command, dataDir, std::cout, std::cerr);
  if (!options->command.empty() && options->command[0] == "sounds") {
    // The three words are the command, "render" and the folder, so `sounds render out` passes and
    // `sounds render` prints the usage.
    if (options->command.size() != 3 || options->command[1] != "render") {
      std::cerr << "usage: ridgeline sounds render DIR\n";
      return 2;
    }
    return RenderSoundsToFolder(options->command[2]);
  }
  return app::RunGame(*options, std::cout, std::cerr);
}
