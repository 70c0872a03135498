/*
 * Creation runs the whole sequence and ReminderTime supplies the moment to send. The channel is
 * registered before Send names it. Without a notification service both Awake and ScheduleReminder
 * return early.
 */
#include "rewards/notifications_manager.h"

#include "core/prefs.h"
#include "core/stored_keys.h"
#include "platform/services/clock.h"
#include "platform/services/localization.h"
#include "platform/services/notifications.h"

namespace ridgeline {

NotificationService* NotificationsManager::Service() const {
  Services* s = GetEngine().GetServices();
  return s ? s->notifications : nullptr;
}

LocalDateTime NotificationsManager::ReminderTime(const LocalDateTime& now) {
  // Date() drops the time of day, so the 63 hours count from midnight: a menu opened on Monday at
  // 09:00 or at 23:50 gives Wednesday 15:00 either way.
  return now.Date().AddMinutes((2 * 24 + 15) * 60);
}

void NotificationsManager::Awake() {
  NotificationService* service = Service();
  if (!service) return;
  // A refused permission changes nothing here: the channel and the schedule are made all the same.
  if (!service->HasPermission(kPermission)) service->RequestPermission(kPermission);
  NotificationChannel channel;
  channel.id = kChannel;
  channel.name = "reminder";
  channel.description = "reminder";
  channel.importance = 3;
  channel.lockScreenVisibility = 0;
  service->RegisterChannel(channel);
  // Must come before the new reminder is sent, or it would withdraw that one too. It also runs
  // with notifications switched off, which clears a reminder left from earlier.
  service->CancelAll();
  // A setting never stored reads as 1, so reminders are on by default.
  if (Prefs(*this).GetInt(keys::NOTIFICATIONS, 1) != 0)
    ScheduleReminder(ReminderTime(ClockOf(GetEngine().GetServices()).Now()));
}

void NotificationsManager::ScheduleReminder(const LocalDateTime& time) {
  NotificationService* service = Service();
  if (!service) return;
  // In the player's language when the string tables are loaded, the English text otherwise.
  Services* s = GetEngine().GetServices();
  const Localization* l = s ? s->localization : nullptr;
  auto text = [l](const char* key, const char* english) {
    return l && l->HasKey(key) ? l->Text(key) : std::string(english);
  };
  Notification n;
  n.title = text("reminderTitle", "Earn Your Daily Reward");
  n.text = text("reminderText", "Get coins, gems and spins.");
  n.showTimestamp = true;
  n.autoCancel = false;
  service->Send(n, kChannel, time);
}

}  // namespace ridgeline
