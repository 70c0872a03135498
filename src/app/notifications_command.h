#pragma once
// `ridgeline notifications [list | refuse | allow]`: the reminders the game has scheduled, and the
// player's answer to the permission to post them on this desktop.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace ridgeline::app {

std::filesystem::path NotificationsFile(const std::filesystem::path& dataDir);
// `args` starts with "notifications". Returns the exit code.
int RunNotificationsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                            std::ostream& out, std::ostream& err);

}  // namespace ridgeline::app
