#pragma once
// Today's date and the time of day as everything that depends on them reads it (daily rewards, the
// coin multiplier, the prize wheel's daily spins), and the one text form those moments are stored in.
// Tests and tools set the time by handing the engine a clock of their own.

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/localization.h"

namespace ridgeline {

class Clock {
 public:
  virtual ~Clock() = default;
  // The device's local time, to the second.
  virtual LocalDateTime Now() const { return LocalDateTime::Now(); }
  // Today at local midnight.
  LocalDateTime Today() const { return Now().Date(); }
};

// Stands where it is set until moved.
class ManualClock : public Clock {
 public:
  explicit ManualClock(LocalDateTime at = {2026, 1, 1, 12, 0, 0}) : now(at) {}
  LocalDateTime now;
  LocalDateTime Now() const override { return now; }
  void Advance(long long seconds) { now = now.AddSeconds(seconds); }
};

// "2026-12-24 16:05:09": local time with whole seconds, the same whatever the device's language, so a
// stored moment reads back after the language changed.
std::string DateTimeText(const LocalDateTime& t);
// Nothing for any other text, including impossible dates.
std::optional<LocalDateTime> ParseDateTimeText(std::string_view text);

}  // namespace ridgeline
