/*
 * Exercises text lookup, table loading, and number and date formats that depend on the culture.
 * Asynchronous lookups are queued and answered by Pump, so callers never get their callback inside
 * the request. The date tests check that formatting and parsing undo each other within one
 * culture, and that day arithmetic follows the calendar.
 */
#include "platform/services/localization.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace ridgeline {
namespace {

TEST(LocalizationTest, AnswersInALaterPumpWithEnglishFallback) {
  Localization l;
  l.AddTable("en", {{"frontFlip", "Front flip!"}, {"drift", "Drift!"}});
  l.AddTable("de", {{"frontFlip", "Salto vorwärts!"}});
  l.SetLanguage("de");
  std::vector<std::string> got;
  l.GetLocalizedStringAsync("frontFlip", [&](const std::string& t) { got.push_back(t); });
  l.GetLocalizedStringAsync("drift", [&](const std::string& t) { got.push_back(t); });
  l.GetLocalizedStringAsync("missingKey", [&](const std::string& t) { got.push_back(t); });
  EXPECT_TRUE(got.empty());  // never within the asking frame
  l.Pump();
  // Answers keep the order of the requests. A key missing from both tables is answered with the
  // key itself.
  EXPECT_EQ(got, (std::vector<std::string>{"Salto vorwärts!", "Drift!", "missingKey"}));
}

TEST(LocalizationTest, BrokenTablesAreSkippedOthersLoad) {
  test::TempDir dir;
  std::ofstream(dir.path() / "en.json") << R"({"a":"A","n":5})";
  // This JSON is cut off, so French gets no usable table and its lookup below falls through to
  // English. Loading still reports success.
  std::ofstream(dir.path() / "fr.json") << R"({"a":)";
  Localization l;
  EXPECT_TRUE(l.LoadTables(dir.path()));
  EXPECT_EQ(l.Text("a"), "A");
  EXPECT_FALSE(l.HasKey("n"));  // not a text
  l.SetLanguage("fr");
  EXPECT_EQ(l.Text("a"), "A");
}

TEST(LocalizationTest, NumbersInTheCultureFormat) {
  Localization l;
  const std::pair<long long, const char*> us[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-45000, "-45,000"}};
  for (auto [v, text] : us) EXPECT_EQ(l.FormatN0(v), text);
  l.SetCulture(Culture::Named("de-DE"));
  EXPECT_EQ(l.FormatN0(1234567), "1.234.567");
}

TEST(LocalizationTest, DateTimeTextReadsBackInTheSameCulture) {
  for (const char* culture : {"en-US", "de-DE"}) {
    Localization l;
    l.SetCulture(Culture::Named(culture));
    // Midnight and noon are included because a 12-hour clock writes both as 12 and only AM or PM
    // tells them apart.
    const LocalDateTime samples[] = {
        {}, {2026, 12, 23, 0, 5, 9}, {2026, 12, 23, 12, 0, 0}, {2024, 2, 29, 23, 59, 59}};
    for (const auto& t : samples) {
      auto back = l.ParseDateTime(l.FormatDateTime(t));
      ASSERT_TRUE(back) << culture << " " << l.FormatDateTime(t);
      EXPECT_EQ(*back, t);
    }
  }
  Localization us;
  EXPECT_EQ(us.FormatDateTime({2026, 12, 23, 15, 4, 5}), "12/23/2026 3:04:05 PM");
  EXPECT_EQ(us.ZeroDateTimeText(), "1/1/0001 12:00:00 AM");
  // Hour 13 does not exist on a 12-hour clock, February has no 30th, and trailing text spoils an
  // otherwise valid date.
  for (const char* bad :
       {"", "garbage", "2/30/2026 1:00:00 PM", "12/23/2026 13:00:00 PM", "12/23/2026 1:00:00 PM x"})
    EXPECT_FALSE(us.ParseDateTime(bad)) << bad;
}

TEST(LocalDateTimeTest, DayArithmeticCrossesMonthsAndYears) {
  LocalDateTime t{2026, 12, 31, 23, 30, 0};
  EXPECT_EQ(t.AddMinutes(45), (LocalDateTime{2027, 1, 1, 0, 15, 0}));
  // The two times are only 45 minutes apart, yet the day number rises by 1: it counts calendar
  // days, not spans of 24 hours.
  EXPECT_EQ(t.AddMinutes(45).DayNumber() - t.DayNumber(), 1);
  EXPECT_EQ(t.SecondsUntil(t.AddMinutes(90)), 5400);
  EXPECT_EQ((LocalDateTime{2024, 2, 28}).AddMinutes(24 * 60), (LocalDateTime{2024, 2, 29}));
}

}  // namespace
}  // namespace ridgeline
