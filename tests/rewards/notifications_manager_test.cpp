/*
 * Checks the reminder that the notifications manager schedules when it is created, against an
 * in-memory store, a clock set by hand and a notification service that records what it is given.
 * StartAt sets the clock and creates a manager, which does its whole work during that call, so
 * results are read right after it without running frames. Store and notification service live
 * through a test, so a second StartAt meets what the first one left behind.
 */
#include "rewards/notifications_manager.h"

#include <gtest/gtest.h>

#include "core/stored_keys.h"
#include "platform/scene/engine.h"
#include "platform/services/clock.h"
#include "platform/services/localization.h"
#include "platform/services/notifications.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline {
namespace {

LocalDateTime At(int y, int mo, int d, int h, int mi) { return {y, mo, d, h, mi, 0}; }

// Each Start is one creation of the manager (one start of the menu) at the clock's time.
class ReminderTest : public ::testing::Test {
 protected:
  ReminderTest() : store(KeyValueStore::InMemory()) {
    // The services are wired up before any manager exists, because a manager uses them while it is
    // being created. Localization stays unset here, so tests that don't set it get the English
    // texts.
    services.store = store.get();
    services.notifications = &notifications;
    services.clock = &clock;
    engine.SetServices(&services);
  }
  void StartAt(LocalDateTime now) {
    // The clock has to be set first: the fire time is worked out inside AddComponent.
    clock.now = now;
    engine.CreateObject("Notifications")->AddComponent<NotificationsManager>();
  }
  std::vector<std::string> Scheduled() const {
    std::vector<std::string> out;
    for (auto& s : notifications.Scheduled()) out.push_back(s.fireTime);
    return out;
  }
  Engine engine;
  Services services;
  std::unique_ptr<KeyValueStore> store;
  NotificationService notifications;
  ManualClock clock;
};

// Calendar days are counted, not 48 hours. A start at 23:59 on the 21st leads to 15:00 on the
// 23rd, about 39 hours later; two minutes on, the date has changed and the reminder moves a day.
// The other rows cross the end of a year and a 29 February.
TEST_F(ReminderTest, TheReminderIsAt1500TwoDaysAfterTheDayOfTheStart) {
  struct Case {
    LocalDateTime now;
    const char* expected;
  };
  // 2026-12-21 is a Monday.
  for (Case c : {Case{At(2026, 12, 21, 23, 59), "2026-12-23 15:00:00"},
                 Case{At(2026, 12, 22, 0, 1), "2026-12-24 15:00:00"},
                 Case{At(2026, 12, 31, 16, 0), "2027-01-02 15:00:00"},
                 Case{At(2028, 2, 28, 9, 0), "2028-03-01 15:00:00"}}) {
    StartAt(c.now);
    EXPECT_EQ(Scheduled(), std::vector<std::string>{c.expected}) << "the earlier reminder is withdrawn first";
  }
  const auto& s = notifications.Scheduled().front();
  EXPECT_EQ(s.channel, "reminder");
  EXPECT_EQ(s.title, "Earn Your Daily Reward");
  EXPECT_EQ(s.text, "Get coins, gems and spins.");
  EXPECT_TRUE(s.showTimestamp);
  EXPECT_FALSE(s.autoCancel);
}

// The reminder speaks the player's language; a language without the texts falls back to English, and so
// does a game without string tables.
TEST_F(ReminderTest, TheReminderIsInThePlayersLanguage) {
  Localization l;
  l.AddTable("en",
             {{"reminderTitle", "Earn Your Daily Reward"}, {"reminderText", "Get coins, gems and spins."}});
  l.AddTable("de", {{"reminderTitle", "Hol dir deine Belohnung"}, {"reminderText", "Münzen warten."}});
  // This language is known but has neither text, which is a different case from having no tables
  // at all.
  l.AddTable("fr", {});
  services.localization = &l;
  struct Case {
    const char* language;
    const char* title;
    const char* text;
  };
  for (Case c : {Case{"de", "Hol dir deine Belohnung", "Münzen warten."},
                 Case{"fr", "Earn Your Daily Reward", "Get coins, gems and spins."}}) {
    l.SetLanguage(c.language);
    StartAt(At(2026, 12, 21, 10, 0));
    // Stops the test before front() is called on an empty list.
    ASSERT_EQ(notifications.Scheduled().size(), 1u);
    EXPECT_EQ(notifications.Scheduled().front().title, c.title) << c.language;
    EXPECT_EQ(notifications.Scheduled().front().text, c.text) << c.language;
  }
}

TEST_F(ReminderTest, NotificationsSwitchedOffLeaveNothingScheduled) {
  StartAt(At(2026, 12, 21, 10, 0));
  ASSERT_EQ(Scheduled().size(), 1u);
  // A store without this key counts as switched on, as the first start shows. The second start
  // must also withdraw the reminder that is already waiting, not merely skip a new one.
  store->SetInt(keys::NOTIFICATIONS, 0);
  StartAt(At(2026, 12, 22, 10, 0));
  EXPECT_TRUE(Scheduled().empty());
}

TEST_F(ReminderTest, TheChannelAndPermissionAreSetUp) {
  StartAt(At(2026, 12, 21, 10, 0));
  EXPECT_TRUE(notifications.HasPermission("android.permission.POST_NOTIFICATIONS")) << "granted on a desktop";
  ASSERT_EQ(notifications.Channels().size(), 1u);
  const auto& c = notifications.Channels().front();
  // The id has to match the channel named in the reminder, since Android does not show a
  // notification posted to a channel that doesn't exist.
  EXPECT_EQ(c.id, "reminder");
  EXPECT_EQ(c.name, "reminder");
  EXPECT_EQ(c.description, "reminder");
  EXPECT_EQ(c.importance, 3);
  EXPECT_EQ(c.lockScreenVisibility, 0);
  // One check covers all four flags: it fails if any of them is on, without telling which.
  EXPECT_FALSE(c.canBypassDnd || c.canShowBadge || c.enableLights || c.enableVibration);
}

TEST_F(ReminderTest, ARefusedPermissionChangesNothingInTheGame) {
  // Has to come before the start, since the permission is requested while the manager is created.
  // Channel and fire time must come out the same as with the permission granted.
  notifications.SetRefused(true);
  StartAt(At(2026, 12, 21, 10, 0));
  EXPECT_FALSE(notifications.HasPermission("android.permission.POST_NOTIFICATIONS"));
  EXPECT_EQ(notifications.Channels().size(), 1u);
  EXPECT_EQ(Scheduled(), std::vector<std::string>{"2026-12-23 15:00:00"});
}

}  // namespace
}  // namespace ridgeline
