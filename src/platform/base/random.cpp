#include "platform/base/random.h"

namespace ridgeline {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;
}  // namespace

// PCG32 (permuted linear congruential generator): small state, good statistics, cheap to seed.
void GameRandom::Seed(uint32_t seed) {
  seed_ = seed;
  state_ = 0;
  (*this)();
  state_ += seed;
  (*this)();
}

uint32_t GameRandom::operator()() {
  uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int32_t GameRandom::Range(int32_t lo, int32_t hi) {
  if (hi <= lo) return lo;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
  // Reject the top sliver of draws that would make the low results more likely than the high ones.
  const uint32_t limit = static_cast<uint32_t>(-span) % span;
  uint64_t m;
  do {
    m = static_cast<uint64_t>((*this)()) * span;
  } while (static_cast<uint32_t>(m) < limit);
  return static_cast<int32_t>(static_cast<int64_t>(lo) + static_cast<int64_t>(m >> 32));
}

float GameRandom::Value() { return static_cast<float>((*this)() >> 8) * (1.0f / 16777216.0f); }

}  // namespace ridgeline
