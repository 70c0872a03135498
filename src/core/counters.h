#pragma once
// Counts the game keeps (coins, gems, sessions) stop at the largest value their type holds instead of
// wrapping round to a negative one.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ridgeline {

inline int32_t SaturatingAdd(int32_t value, int64_t delta) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // Clamping the delta first keeps the sum itself inside 64 bits.
  int64_t sum = static_cast<int64_t>(value) + std::clamp<int64_t>(delta, 2 * lo, 2 * hi);
  return static_cast<int32_t>(std::clamp(sum, lo, hi));
}

}  // namespace ridgeline
