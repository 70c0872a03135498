/*
 * Converts local date-times to and from one fixed 19-character text form that does not depend on
 * the culture.
 */
#include "platform/services/clock.h"

#include <cstdio>

namespace ridgeline {

std::string DateTimeText(const LocalDateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

std::optional<LocalDateTime> ParseDateTimeText(std::string_view text) {
  // Exactly "yyyy-MM-dd HH:mm:ss": digits where digits belong, nothing before or after.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < kShape.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    // A 'd' in the shape stands for a digit; other characters must match as they are.
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto number = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = 0; i < n; ++i) v = v * 10 + (text[at + i] - '0');
    return v;
  };
  // In "2026-12-24 16:05:09" the month starts at offset 5 and the hour at 11.
  LocalDateTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
  // Month and day must be valid before the next check, which steps day - 1 days from the first of
  // the month and expects to stay in it.
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  // A day past the month's end (February 30) is not a date.
  if (LocalDateTime{t.year, t.month, 1}.AddSeconds(static_cast<long long>(t.day - 1) * 86400).month !=
      t.month)
    return std::nullopt;
  return t;
}

}  // namespace ridgeline
