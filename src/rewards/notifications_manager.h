#pragma once
// The reminder: each time the menu is created, the permission is asked for, the channel made, the old
// reminder withdrawn and, unless the player switched notifications off, a new one scheduled for 15:00
// two days on. Playing at least every other day keeps pushing it ahead.

#include "platform/scene/component.h"
#include "platform/services/localization.h"

namespace ridgeline {

class NotificationService;

class NotificationsManager : public Component {
 public:
  static constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
  static constexpr const char* kChannel = "reminder";

  void Awake() override;
  void ScheduleReminder(const LocalDateTime& time);

  // Today at local midnight + 2 days + 15 hours.
  static LocalDateTime ReminderTime(const LocalDateTime& now);

 private:
  NotificationService* Service() const;
};

}  // namespace ridgeline
