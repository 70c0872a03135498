/*
 * Covers the fixed date-time text form, the hand-driven clock and the choice of clock from the
 * services. Parsing is strict: text either has exactly the written form and names a real date and
 * time, or yields no value.
 */
#include "platform/services/clock.h"

#include <gtest/gtest.h>

#include "platform/services/services.h"

namespace ridgeline {
namespace {

TEST(DateTimeTextTest, OneFixedFormReadsBack) {
  // The first sample is the default value, year 1; the last is a real leap day.
  const LocalDateTime samples[] = {
      {}, {2026, 12, 24, 0, 0, 0}, {2026, 12, 24, 23, 59, 59}, {2024, 2, 29, 12, 5, 9}};
  for (const auto& t : samples) {
    auto back = ParseDateTimeText(DateTimeText(t));
    ASSERT_TRUE(back) << DateTimeText(t);
    EXPECT_EQ(*back, t);
  }
  EXPECT_EQ(DateTimeText({2026, 3, 4, 5, 6, 7}), "2026-03-04 05:06:07");
  EXPECT_EQ(DateTimeText(LocalDateTime{}), "0001-01-01 00:00:00");
}

TEST(DateTimeTextTest, AnythingElseIsNoDate) {
  // Some entries have the wrong layout, a missing part or stray blanks. Others have the right
  // layout but an impossible value, such as month 13, hour 24 or year 0.
  const char* bad[] = {"",
                       "31/31/31 99:99",
                       "12/24/2026 3:04:05 PM",
                       "24.12.2026 15:04:05",
                       "2026-12-24",
                       "2026-12-24 15:04",
                       " 2026-12-24 15:04:05",
                       "2026-12-24 15:04:05 ",
                       "2026-12-24T15:04:05",
                       "2026-13-01 00:00:00",
                       "2026-02-29 00:00:00",  // not a leap year
                       "2026-04-31 00:00:00",
                       "2026-12-24 24:00:00",
                       "2026-12-24 23:60:00",
                       "0000-01-01 00:00:00",
                       "2026-1a-24 00:00:00"};
  for (const char* text : bad) EXPECT_FALSE(ParseDateTimeText(text)) << text;
}

TEST(ClockTest, AManualClockMovesOnlyWhenToldAndAcrossDays) {
  ManualClock c({2026, 12, 31, 23, 59, 30});
  EXPECT_EQ(c.Today(), (LocalDateTime{2026, 12, 31}));
  // 23:59:30 plus 45 s is 00:00:15 of the next day, which here also turns the month and year.
  c.Advance(45);
  EXPECT_EQ(c.Now(), (LocalDateTime{2027, 1, 1, 0, 0, 15}));
  EXPECT_EQ(c.Today(), (LocalDateTime{2027, 1, 1}));
  Services none;
  EXPECT_EQ(&ClockOf(nullptr), &ClockOf(&none));  // the device's clock when none is given
  none.clock = &c;
  EXPECT_EQ(&ClockOf(&none), &c);
}

}  // namespace
}  // namespace ridgeline
