/*
 * Provides calendar arithmetic, text lookup by language, and number and date formatting by
 * culture. Date-times are turned into a day number plus seconds of the day, changed there and
 * turned back. Lookups try the current language, then "en", then fall back to the key itself.
 * Asynchronous lookups are queued and answered from Pump.
 */
#include "platform/services/localization.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"
#include "platform/base/text_file.h"
#include "platform/json/json.h"

namespace ridgeline {

namespace {
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}
// Days from 0001-01-01 to y-m-d (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
  long years = y - 1;
  // Leap days of the full years before y: for 2001 that is 500 - 20 + 5 = 485 on top of 2000 *
  // 365.
  long n = years * 365 + years / 4 - years / 100 + years / 400;
  for (int i = 1; i < m; ++i) n += DaysInMonth(y, i);
  return n + d - 1;
}
LocalDateTime FromDayNumber(long days, long secondsOfDay) {
  LocalDateTime t;
  // 400-year cycles have 146097 days.
  long cycles = days / 146097;
  // Fewer than 400 years remain, which bounds the year loop below.
  days -= cycles * 146097;
  int y = 1 + static_cast<int>(cycles) * 400;
  while (days >= (IsLeap(y) ? 366 : 365)) {
    days -= IsLeap(y) ? 366 : 365;
    ++y;
  }
  int m = 1;
  while (days >= DaysInMonth(y, m)) {
    days -= DaysInMonth(y, m);
    ++m;
  }
  t.year = y;
  t.month = m;
  t.day = static_cast<int>(days) + 1;
  // For example, 57909 seconds give 16 hours, 965 % 60 = 5 minutes and 9 seconds.
  t.hour = static_cast<int>(secondsOfDay / 3600);
  t.minute = static_cast<int>(secondsOfDay / 60 % 60);
  t.second = static_cast<int>(secondsOfDay % 60);
  return t;
}
}  // namespace

LocalDateTime LocalDateTime::Now() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

long LocalDateTime::DayNumber() const { return DaysFromCivil(year, month, day); }

LocalDateTime LocalDateTime::AddSeconds(long long seconds) const {
  long long total =
      static_cast<long long>(DayNumber()) * 86400 + hour * 3600 + minute * 60 + second + seconds;
  // Results before 0001-01-01 00:00:00 stop there; a negative total would break the division and
  // remainder below.
  if (total < 0) total = 0;
  return FromDayNumber(static_cast<long>(total / 86400), static_cast<long>(total % 86400));
}

// Positive when o is the later one. It compares calendar fields alone, so clock changes for
// daylight saving are not accounted for.
long long LocalDateTime::SecondsUntil(const LocalDateTime& o) const {
  auto secs = [](const LocalDateTime& t) {
    return static_cast<long long>(t.DayNumber()) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  };
  return secs(o) - secs(*this);
}

// Names other than "de-DE" get the default culture unchanged, including its own name.
Culture Culture::Named(const std::string& name) {
  Culture c;
  if (name == "de-DE") {
    c.name = name;
    c.thousandsSeparator = '.';
    c.dayFirst = true;
    c.twelveHour = false;
  }
  return c;
}

// "de_DE.UTF-8" gives "de". "C", "POSIX" and anything that does not start with a two or three
// letter code give an empty string.
std::string Localization::LanguageOfLocale(const std::string& locale) {
  std::string lang;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    if (c < 'A' || (c > 'Z' && c < 'a') || c > 'z') return {};
    lang += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (lang == "c" || lang == "posix" || lang.size() < 2 || lang.size() > 3) return {};
  return lang;
}

std::string Localization::SystemLanguage() {
  // The first variable that is set and not empty decides, even if it yields no language: LC_ALL=C
  // hides LANG=de_DE.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return LanguageOfLocale(v);
  return {};
}

bool Localization::LoadTables(const std::filesystem::path& folder) {
  std::error_code ec;
  bool any = false;
  // With the error code overload, a folder that cannot be opened gives an empty range, so the
  // method warns and returns false.
  for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".json") continue;
    std::string text, error;
    json::Document doc;
    constexpr size_t kMaxTableBytes = size_t{4} << 20;
    // A bad file is reported and skipped, and the others still load. An empty error is taken to
    // mean that the root was not an object.
    if (!ReadTextFile(entry.path(), text, kMaxTableBytes, &error) || !doc.Parse(text, &error) ||
        !doc.Root().IsObject()) {
      log::Error("string table ", entry.path().string(),
                 " is unreadable: ", error.empty() ? "it must be an object of key to text" : error);
      continue;
    }
    std::map<std::string, std::string> table;
    for (auto& key : doc.Root().MemberNames()) {
      auto v = doc.Root().Member(key.c_str());
      if (v.IsString()) {
        table[key] = v.GetString();
      } else {
        log::Warning("string table ", entry.path().string(), ": \"", key, "\" is not a text; skipped");
      }
    }
    // The file name is the language: "de.json" fills the table "de".
    AddTable(entry.path().stem().string(), std::move(table));
    any = true;
  }
  if (!any) log::Warning("no string tables found in ", folder.string());
  return any;
}

void Localization::AddTable(const std::string& language, std::map<std::string, std::string> table) {
  // Replaces the language's whole table; keys from an earlier one are not merged in.
  tables_[language] = std::move(table);
}

bool Localization::HasKey(const std::string& key) const {
  for (const auto& lang : {language_, std::string("en")}) {
    auto t = tables_.find(lang);
    if (t != tables_.end() && t->second.count(key)) return true;
  }
  return false;
}

std::string Localization::Text(const std::string& key) const {
  for (const auto& lang : {language_, std::string("en")}) {
    auto t = tables_.find(lang);
    if (t == tables_.end()) continue;
    auto it = t->second.find(key);
    // An empty text counts as found, so it does not fall through to "en".
    if (it != t->second.end()) return it->second;
  }
  return key;
}

void Localization::GetLocalizedStringAsync(const std::string& key,
                                           std::function<void(const std::string&)> done) {
  // The text is looked up in Pump, so a language change made before then applies.
  pending_.emplace_back(key, std::move(done));
}

void Localization::Pump() {
  // Moved out first, so a request made from a callback waits for the next Pump.
  auto batch = std::move(pending_);
  pending_.clear();
  for (auto& [key, done] : batch)
    if (done) done(Text(key));
}

std::string Localization::FormatN0(long long value) const {
  bool negative = value < 0;
  // Negated as unsigned because the smallest long long has no positive counterpart.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
  std::string digits = std::to_string(v);
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    int left = n - 1 - i;
    // In 1234567 six digits are left after the 1 and three after the 4, so separators follow both.
    if (left > 0 && left % 3 == 0) out += culture_.thousandsSeparator;
  }
  return negative ? "-" + out : out;
}

std::string Localization::FormatDateTime(const LocalDateTime& t) const {
  char buf[64];
  if (culture_.dayFirst) {
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                  t.second);
  } else {
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", t.month, t.day, t.year, h12, t.minute,
                  t.second, t.hour < 12 ? "AM" : "PM");
  }
  return buf;
}

// Reads the current culture's form only, so text written under a day-first culture fails after
// switching to a month-first one.
std::optional<LocalDateTime> Localization::ParseDateTime(const std::string& text) const {
  LocalDateTime t;
  int consumed = 0;
  if (culture_.dayFirst) {
    if (std::sscanf(text.c_str(), "%d.%d.%d %d:%d:%d%n", &t.day, &t.month, &t.year, &t.hour, &t.minute,
                    &t.second, &consumed) != 6)
      return std::nullopt;
  } else {
    char ampm[2] = {0};
    // %n is not counted among the 7 conversions and is stored only once the M has matched. Without
    // the M, consumed stays 0 and the length check below rejects the text.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %1[AP]M%n", &t.month, &t.day, &t.year, &t.hour,
                    &t.minute, &t.second, ampm, &consumed) != 7)
      return std::nullopt;
    if (t.hour < 1 || t.hour > 12) return std::nullopt;
    // 12 AM becomes 0, 12 PM stays 12 and 4 PM becomes 16.
    t.hour = t.hour % 12 + (ampm[0] == 'P' ? 12 : 0);
  }
  // Rejects trailing characters, which sscanf would ignore.
  if (consumed != static_cast<int>(text.size())) return std::nullopt;
  // The month is checked before DaysInMonth uses it as an index.
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
      t.second < 0 || t.second > 59)
    return std::nullopt;
  return t;
}

}  // namespace ridgeline
