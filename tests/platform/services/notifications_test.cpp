/*
 * Drives the notification service from channel to delivery: a notification is sent for a local
 * date and time, and a pump given the current time hands the due ones to a poster. Times are
 * passed in as plain values, so no test waits for a clock. The storage tests open a second service
 * on the same file, so what they check has gone through the disk rather than the first object's
 * memory.
 */
#include "platform/services/notifications.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "support/temp_dir.h"

namespace ridgeline {
namespace {

constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";

struct Posted {
  std::vector<std::string> titles;
  NotificationService::Poster Poster() {
    // The callback holds a pointer to this object, so a Posted must stay in place as long as a
    // service may call it.
    return [this](const std::string& title, const std::string&) {
      titles.push_back(title);
      return true;
    };
  }
};

NotificationService WithChannel(const std::filesystem::path& file = {}) {
  NotificationService s(file);
  s.RegisterChannel({"reminder", "reminder", "reminder"});
  return s;
}

TEST(NotificationServiceTest, TheScheduleSurvivesTheProcessInTheDataFolder) {
  test::TempDir dir;
  auto file = dir.path() / "notifications.json";
  {
    // The block destroys this service before the next one opens the file, as the end of a process
    // would.
    auto s = WithChannel(file);
    s.RequestPermission(kPermission);
    EXPECT_GT(s.Send({"Come back", "Spins wait"}, "reminder", {2026, 12, 26, 15, 0, 0}), 0);
  }
  NotificationService again(file);
  ASSERT_EQ(again.Scheduled().size(), 1u);
  EXPECT_EQ(again.Scheduled()[0].fireTime, "2026-12-26 15:00:00");
  EXPECT_EQ(again.Scheduled()[0].title, "Come back");
  EXPECT_TRUE(again.HasPermission(kPermission));
  again.CancelAll();
  EXPECT_TRUE(NotificationService(file).Scheduled().empty());
}

TEST(NotificationServiceTest, ABrokenFileStartsAfreshInsteadOfFailing) {
  test::TempDir dir;
  auto file = dir.path() / "notifications.json";
  // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
  // before the service reads it.
  std::ofstream(file) << "{\"scheduled\": [ {\"id\": ";
  NotificationService s(file);
  EXPECT_TRUE(s.Scheduled().empty());
  s.RegisterChannel({"reminder", "reminder", "reminder"});
  s.Send({"A", "B"}, "reminder", {2026, 1, 1, 15, 0, 0});
  EXPECT_EQ(NotificationService(file).Scheduled().size(), 1u);
}

// A data folder the game may not look into (here a name the system refuses as too long) left the
// service throwing from its constructor, which ended the game.
TEST(NotificationServiceTest, AFileThatCannotBeLookedForStartsAfresh) {
  test::TempDir dir;
  auto file = dir.path() / std::string(300, 'x') / "notifications.json";
  std::unique_ptr<NotificationService> s;
  // Declared outside the macro because the assertion runs its statement in a scope of its own.
  ASSERT_NO_THROW(s = std::make_unique<NotificationService>(file));
  EXPECT_TRUE(s->Scheduled().empty());
  s->RegisterChannel({"reminder", "reminder", "reminder"});
  s->RequestPermission(kPermission);
  EXPECT_GT(s->Send({"A", "B"}, "reminder", {2026, 1, 1, 15, 0, 0}), 0) << "still scheduled, in memory";
}

TEST(NotificationServiceTest, ANotificationOnAChannelNeverMadeIsRefused) {
  NotificationService s;
  EXPECT_EQ(s.Send({"A", "B"}, "reminder", {2026, 1, 1, 15, 0, 0}), 0);
  EXPECT_TRUE(s.Scheduled().empty());
}

TEST(NotificationServiceTest, ADueNotificationIsShownOnceAndOnlyWithPermission) {
  auto s = WithChannel();
  Posted posted;
  s.SetPoster(posted.Poster());
  // Sent before permission is asked for: scheduling does not depend on it, showing does.
  s.Send({"Reminder", "text"}, "reminder", {2026, 12, 26, 15, 0, 0});
  s.RequestPermission(kPermission);
  s.Pump({2026, 12, 26, 14, 59, 59});
  EXPECT_TRUE(posted.titles.empty()) << "not due yet";
  // The due time is inclusive: nothing at 14:59:59, shown at 15:00:00, not repeated the next day.
  s.Pump({2026, 12, 26, 15, 0, 0});
  s.Pump({2026, 12, 27, 9, 0, 0});
  EXPECT_EQ(posted.titles, std::vector<std::string>{"Reminder"});

  auto refused = WithChannel();
  refused.SetRefused(true);
  refused.RequestPermission(kPermission);
  refused.SetPoster(posted.Poster());
  refused.Send({"Other", "text"}, "reminder", {2026, 12, 26, 15, 0, 0});
  refused.Pump({2026, 12, 30, 0, 0, 0});
  // Both services share one Posted, so the single title is still the first service's.
  EXPECT_EQ(posted.titles.size(), 1u);
  EXPECT_FALSE(refused.HasPermission(kPermission));
}

TEST(NotificationServiceTest, TimesReadBackOnlyInTheirOwnForm) {
  LocalDateTime t;
  EXPECT_TRUE(NotificationService::ParseTime("2026-12-26 15:00:00", t));
  EXPECT_EQ(t, (LocalDateTime{2026, 12, 26, 15, 0, 0}));
  // Month 13 shows that ranges are checked, the trailing x that the whole text must match.
  for (const char* bad :
       {"", "2026-12-26", "2026-13-01 15:00:00", "2026-12-26 15:00:00x", "12/26/2026 3:00 PM"})
    EXPECT_FALSE(NotificationService::ParseTime(bad, t)) << bad;
}

}  // namespace
}  // namespace ridgeline
