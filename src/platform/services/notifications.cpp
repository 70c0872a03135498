/*
 * Keeps the notification permission, channels and schedule in memory and mirrors them to one JSON
 * file, which the constructor reads and each change writes again through Save. Send only records a
 * notification under a registered channel; Pump, called with the current time, hands those that
 * are due to the poster and marks them delivered. Nothing reaches the desktop until permission is
 * granted and a poster is set. The posters built here start a command-line program and do not wait
 * for it, so their success means only that the program started.
 */
#include "platform/services/notifications.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/base/log.h"
#include "platform/json/json.h"

extern char** environ;

namespace ridgeline {

namespace {

// The shape of the file. One Visit serves both reading and writing, so a renamed key makes files
// already on disk lose that value.
struct StoredState {
  std::string permission = "not-asked";
  bool refused = false;
  int32_t nextId = 1;
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
  template <typename V>
  void Visit(V& v) {
    v("permission", permission);
    v("refused", refused);
    v("nextId", nextId);
    v("channels", channels);
    v("scheduled", scheduled);
  }
};

// The constructor maps these words back by comparing text, so both places must change together; a
// word it doesn't know reads as NotAsked.
const char* PermissionName(NotificationService::Permission p) {
  switch (p) {
    case NotificationService::Permission::Granted:
      return "granted";
    case NotificationService::Permission::Refused:
      return "refused";
    default:
      return "not-asked";
  }
}

std::string FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    std::filesystem::path p = std::filesystem::path(dir) / program;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

// Starts a program without a shell and without waiting; finished ones are reaped on the next start.
bool Spawn(const std::vector<std::string>& args) {
  static std::vector<pid_t> running;
  for (auto it = running.begin(); it != running.end();) {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs. Its pid (finished) or -1 (nothing
    // left to wait for) both drop the entry.
    it = waitpid(*it, &status, WNOHANG) != 0 ? running.erase(it) : it + 1;
  }
  std::vector<char*> argv;
  // The pointers borrow from `args`, which outlives the call; the cast only satisfies the C
  // signature.
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] has to be the full path that FindInPath gave.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  running.push_back(pid);
  return true;
}

}  // namespace

NotificationService::NotificationService(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  // A folder the game may not look into is not a crash: the schedule starts empty, in memory.
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) {
    if (ec)
      log::Warning("notifications: cannot look for ", file_.string(), " (", ec.message(),
                   "); starting afresh");
    return;
  }
  std::ifstream in(file_);
  std::stringstream text;
  text << in.rdbuf();
  StoredState s;
  auto r = json::Read(text.str(), s);
  if (!r.ok) {
    log::Warning("notifications: ", file_.string(), " is unreadable (", r.error, "); starting afresh");
    return;
  }
  permission_ = s.permission == "granted"   ? Permission::Granted
                : s.permission == "refused" ? Permission::Refused
                                            : Permission::NotAsked;
  refused_ = s.refused;
  // Ids start at 1 because Send returns 0 for a refusal.
  nextId_ = s.nextId > 0 ? s.nextId : 1;
  channels_ = std::move(s.channels);
  scheduled_ = std::move(s.scheduled);
}

bool NotificationService::Save() const {
  if (file_.empty()) return true;
  StoredState s;
  s.permission = PermissionName(permission_);
  s.refused = refused_;
  s.nextId = nextId_;
  s.channels = channels_;
  s.scheduled = scheduled_;
  // Written aside and moved over, so a crash never leaves half a file.
  std::filesystem::path tmp = file_;
  // The temporary file sits in the same folder, so the rename stays within one filesystem and
  // replaces the old file in one step.
  tmp += ".tmp";
  std::error_code ec;
  {
    // The inner scope closes the stream before the rename. The flush comes before the check so
    // that a full disk shows up as a failed stream.
    std::ofstream out(tmp, std::ios::trunc);
    out << json::Write(s) << "\n";
    out.flush();
    if (!out) {
      log::Warning("notifications: cannot write ", tmp.string());
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, file_, ec);
  if (ec) {
    log::Warning("notifications: cannot replace ", file_.string(), ": ", ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

bool NotificationService::HasPermission(const std::string& permission) const {
  return permission == "android.permission.POST_NOTIFICATIONS" && permission_ == Permission::Granted;
}

void NotificationService::RequestPermission(const std::string& permission) {
  if (permission != "android.permission.POST_NOTIFICATIONS") return;
  permission_ = refused_ ? Permission::Refused : Permission::Granted;
  Save();
}

// Lifting a refusal goes back to NotAsked, not to Granted: the next RequestPermission grants it. A
// permission already granted stays when `refused` is false.
bool NotificationService::SetRefused(bool refused) {
  refused_ = refused;
  if (refused)
    permission_ = Permission::Refused;
  else if (permission_ == Permission::Refused)
    permission_ = Permission::NotAsked;
  return Save();
}

void NotificationService::RegisterChannel(const NotificationChannel& channel) {
  // A known id is replaced in place, so registering the same channel at every start doesn't pile
  // up copies.
  for (auto& c : channels_)
    if (c.id == channel.id) {
      c = channel;
      Save();
      return;
    }
  channels_.push_back(channel);
  Save();
}

void NotificationService::CancelAll() {
  // Channels and nextId_ stay, so ids of cancelled notifications are not handed out again.
  scheduled_.clear();
  Save();
}

int NotificationService::Send(const Notification& n, const std::string& channelId,
                              const LocalDateTime& fireTime) {
  bool known = false;
  for (auto& c : channels_) known = known || c.id == channelId;
  if (!known) {
    log::Warning("notifications: no channel \"", channelId, "\"");
    return 0;
  }
  ScheduledNotification s;
  s.id = nextId_++;
  s.channel = channelId;
  s.title = n.title;
  s.text = n.text;
  s.fireTime = FormatTime(fireTime);
  s.showTimestamp = n.showTimestamp;
  s.autoCancel = n.autoCancel;
  scheduled_.push_back(s);
  Save();
  return s.id;
}

void NotificationService::Pump(const LocalDateTime& now) {
  // Returns before anything is marked, so overdue notifications wait and are shown by the first
  // Pump after permission and a poster are there.
  if (permission_ != Permission::Granted || !poster_) return;
  bool changed = false;
  for (auto& s : scheduled_) {
    LocalDateTime due;
    // Due at 10:00:00 with `now` 10:00:00 counts as due. An entry whose time doesn't parse is
    // skipped and stays in the list.
    if (s.delivered || !ParseTime(s.fireTime, due) || due > now) continue;
    s.delivered = true;  // once, whether or not the daemon took it
    changed = true;
    if (!poster_(s.title, s.text)) log::Info("notifications: the desktop did not take \"", s.title, "\"");
  }
  if (changed) Save();
}

NotificationService::Poster NotificationService::DesktopPoster() {
  std::string notifySend = FindInPath("notify-send");
  if (!notifySend.empty())
    return [notifySend](const std::string& title, const std::string& text) {
      return Spawn({notifySend, "--app-name=Ridgeline", title, text});
    };
  std::string gdbus = FindInPath("gdbus");
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!gdbus.empty() && bus && *bus)
    return [gdbus](const std::string& title, const std::string& text) {
      // gdbus reads GVariant text: quote the strings.
      auto quote = [](const std::string& s) {
        std::string q = "'";
        for (char c : s) {
          // Turns it's into 'it\'s'; unescaped, the apostrophe would end the string early.
          if (c == '\'' || c == '\\') q += '\\';
          q += c;
        }
        return q + "'";
      };
      return Spawn({gdbus, "call", "--session", "--dest", "org.freedesktop.Notifications", "--object-path",
                    "/org/freedesktop/Notifications", "--method", "org.freedesktop.Notifications.Notify",
                    "'Ridgeline'", "0", "''", quote(title), quote(text), "[]", "{}", "-1"});
    };
  return {};
}

std::string NotificationService::FormatTime(const LocalDateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

bool NotificationService::ParseTime(const std::string& text, LocalDateTime& out) {
  LocalDateTime t;
  char tail = 0;
  // The trailing %c catches leftovers: "2026-12-24 16:05:09" converts 6 fields, the same text with
  // an "x" after it converts 7 and is refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second, &tail) != 6)
    return false;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  // `out` is written only on success; a failed parse leaves the caller's value alone.
  out = t;
  return true;
}

}  // namespace ridgeline
