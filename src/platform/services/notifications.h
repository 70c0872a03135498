#pragma once
// Local notifications: the permission to post them, channels, scheduling and cancel-all. Everything is
// kept in a file in the data folder, so `ridgeline notifications` can list what is scheduled. On a
// desktop with a notification daemon a notification that falls due while the game runs is shown
// there; otherwise it is only recorded.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/localization.h"

namespace ridgeline {

struct NotificationChannel {
  std::string id, name, description;
  int importance = 3;  // None 0, Low 2, Default 3, High 4
  bool canBypassDnd = false, canShowBadge = false, enableLights = false, enableVibration = false;
  int lockScreenVisibility = 0;  // secret -1, private 0, public 1
  template <typename V>
  void Visit(V& v) {
    v("id", id);
    v("name", name);
    v("description", description);
    v("importance", importance);
    v("canBypassDnd", canBypassDnd);
    v("canShowBadge", canShowBadge);
    v("enableLights", enableLights);
    v("enableVibration", enableVibration);
    v("lockScreenVisibility", lockScreenVisibility);
  }
};

struct Notification {
  std::string title, text;
  bool showTimestamp = true;
  bool autoCancel = false;  // withdrawn when tapped
};

struct ScheduledNotification {
  int id = 0;
  std::string channel, title, text;
  std::string fireTime;  // local, "yyyy-MM-dd HH:mm:ss"
  bool showTimestamp = true, autoCancel = false;
  bool delivered = false;  // shown on the desktop already
  template <typename V>
  void Visit(V& v) {
    v("id", id);
    v("channel", channel);
    v("title", title);
    v("text", text);
    v("fireTime", fireTime);
    v("showTimestamp", showTimestamp);
    v("autoCancel", autoCancel);
    v("delivered", delivered);
  }
};

class NotificationService {
 public:
  enum class Permission { NotAsked, Granted, Refused };
  // Shows a notification on the desktop; false when it could not.
  using Poster = std::function<bool(const std::string& title, const std::string& text)>;

  // `file` empty: kept in memory only. A broken file is logged and started afresh.
  explicit NotificationService(std::filesystem::path file = {});

  bool HasPermission(const std::string& permission) const;
  // Not awaited by the game. A desktop grants it unless the player has refused it (SetRefused).
  void RequestPermission(const std::string& permission);
  Permission GetPermission() const { return permission_; }
  // The player's answer for this desktop: refused keeps every later request refused. False when it could
  // not be written down (it holds for this process only).
  bool SetRefused(bool refused);

  void RegisterChannel(const NotificationChannel& channel);
  const std::vector<NotificationChannel>& Channels() const { return channels_; }
  void CancelAll();
  // Records the notification for `fireTime` (local time); returns its id. Unknown channels are refused (0).
  int Send(const Notification& n, const std::string& channelId, const LocalDateTime& fireTime);
  const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }

  // Shows, once each, the notifications that are due by `now` while permission is granted.
  void Pump(const LocalDateTime& now);
  void SetPoster(Poster poster) { poster_ = std::move(poster); }
  // The desktop's notification daemon through notify-send, else gdbus on the session bus; none when
  // neither is there.
  static Poster DesktopPoster();

  static std::string FormatTime(const LocalDateTime& t);
  static bool ParseTime(const std::string& text, LocalDateTime& out);

 private:
  bool Save() const;
  std::filesystem::path file_;
  Permission permission_ = Permission::NotAsked;
  bool refused_ = false;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  int nextId_ = 1;
  Poster poster_;
};

}  // namespace ridgeline
