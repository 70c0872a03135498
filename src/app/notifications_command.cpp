/*
 * Shows the scheduled reminders or records whether they may be posted, working on the same file
 * the game's own notification service is given. The command checks its words first, then builds a
 * service on that file, and either stores the answer or prints the permission and the list. Exit
 * code 2 means wrong words, 1 an answer that could not be stored.
 */
#include "app/notifications_command.h"

#include <ostream>

#include "platform/services/notifications.h"

namespace ridgeline::app {

std::filesystem::path NotificationsFile(const std::filesystem::path& dataDir) {
  return dataDir / "notifications.json";
}

int RunNotificationsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                            std::ostream& out, std::ostream& err) {
  std::string what = args.size() > 1 ? args[1] : "list";
  if (args.size() > 2 || (what != "list" && what != "refuse" && what != "allow")) {
    err << "usage: ridgeline notifications [list | refuse | allow] [--data-dir DIR]\n";
    return 2;
  }
  std::error_code ec;
  // Only an answer writes, so only then is the folder made; listing leaves the disk without a new
  // folder.
  if (what != "list") {
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
      err << "ridgeline: cannot use the data folder " << dataDir.string() << ": " << ec.message() << "\n";
      return 1;
    }
  }
  NotificationService service(NotificationsFile(dataDir));
  if (what == "refuse" || what == "allow") {
    // One setter serves both words: "refuse" passes true and "allow" passes false.
    if (!service.SetRefused(what == "refuse")) {
      err << "ridgeline: the answer was not saved: cannot write " << NotificationsFile(dataDir).string()
          << "\n";
      return 1;
    }
    out << "notifications " << (what == "refuse" ? "refused" : "allowed") << " for this desktop\n";
    return 0;
  }
  const char* permission = service.GetPermission() == NotificationService::Permission::Granted ? "granted"
                           : service.GetPermission() == NotificationService::Permission::Refused
                               ? "refused"
                               : "not asked";
  out << "permission: " << permission << "\n";
  if (service.Scheduled().empty()) {
    out << "nothing scheduled\n";
    return 0;
  }
  for (const auto& s : service.Scheduled())
    out << s.fireTime << "\t" << s.channel << "\t" << s.title << "\t" << s.text
        << (s.delivered ? "\t(shown)" : "") << "\n";
  return 0;
}

}  // namespace ridgeline::app
