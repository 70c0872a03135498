#pragma once
// Localized texts, number formats and the date-time text of the current culture.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ridgeline {

// A local date and time, to the second.
struct LocalDateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 reads the defaulted comparison as a 0 pointer
  auto operator<=>(const LocalDateTime&) const = default;
  static LocalDateTime Now();
  // Days since 0001-01-01 (for day comparisons and arithmetic).
  long DayNumber() const;
  LocalDateTime AddMinutes(long minutes) const { return AddSeconds(minutes * 60LL); }
  LocalDateTime AddSeconds(long long seconds) const;
  LocalDateTime Date() const { return {year, month, day, 0, 0, 0}; }
  // Seconds from this to `other` (negative when `other` is earlier).
  long long SecondsUntil(const LocalDateTime& other) const;
};

// Formats of one culture: "en-US" (1,234,567 and 12/23/2026 3:04:05 PM) or "de-DE" (1.234.567 and
// 23.12.2026 15:04:05).
struct Culture {
  std::string name = "en-US";
  char thousandsSeparator = ',';
  bool dayFirst = false;  // d.M.yyyy instead of M/d/yyyy
  bool twelveHour = true;
  static Culture Named(const std::string& name);  // unknown names give en-US
};

class Localization {
 public:
  // Reads every "<language>.json" string table in `folder` (an object of key → text). English ("en") is
  // the fallback for keys a language lacks. Broken tables are logged and skipped.
  bool LoadTables(const std::filesystem::path& folder);
  void AddTable(const std::string& language, std::map<std::string, std::string> table);
  void SetLanguage(const std::string& language) { language_ = language; }
  bool HasTable(const std::string& language) const { return tables_.count(language) != 0; }
  // The language of a locale name such as "de_DE.UTF-8" or "pt-BR" ("de", "pt"); empty for "C",
  // "POSIX" or nothing.
  static std::string LanguageOfLocale(const std::string& locale);
  // The system's language from LC_ALL, LC_MESSAGES or LANG, the first one set; empty when none says.
  static std::string SystemLanguage();
  const std::string& Language() const { return language_; }

  // Answers in a later frame (on the next Pump), as a localization service does.
  void GetLocalizedStringAsync(const std::string& key, std::function<void(const std::string&)> done);
  // Immediate lookup for code that cannot wait; the key itself when no table has it.
  std::string Text(const std::string& key) const;
  bool HasKey(const std::string& key) const;
  // Delivers the answers asked for before this call.
  void Pump();
  size_t Pending() const { return pending_.size(); }

  void SetCulture(Culture c) { culture_ = std::move(c); }
  const Culture& CurrentCulture() const { return culture_; }
  // "N0": whole number with thousands separators.
  std::string FormatN0(long long value) const;
  // The culture's default date-time text, and its inverse. Parsing fails on anything else.
  std::string FormatDateTime(const LocalDateTime& t) const;
  std::optional<LocalDateTime> ParseDateTime(const std::string& text) const;
  // The text of the zero date-time (0001-01-01 00:00:00).
  std::string ZeroDateTimeText() const { return FormatDateTime(LocalDateTime{}); }

 private:
  std::map<std::string, std::map<std::string, std::string>> tables_;
  std::string language_ = "en";
  Culture culture_;
  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> pending_;
};

}  // namespace ridgeline
