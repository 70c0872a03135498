#pragma once
// The game's one source of chance (coin changer, obstacle layouts, prize wheel). Seeded once per
// process, so the same inputs and the same seed play out the same run. Draws are mapped here rather
// than by the standard library's distributions, whose results differ between library versions.

#include <cstdint>

namespace ridgeline {

class GameRandom {
 public:
  static constexpr uint32_t kDefaultSeed = 20261223u;
  using result_type = uint32_t;

  explicit GameRandom(uint32_t seed = kDefaultSeed) { Seed(seed); }
  // Restarts the sequence; the same seed gives the same draws.
  void Seed(uint32_t seed);
  uint32_t SeedValue() const { return seed_; }

  // A uniform whole number from lo up to but not including hi; lo when the range is empty.
  int32_t Range(int32_t lo, int32_t hi);
  // A uniform number in [0, 1).
  float Value();

  // The raw 32-bit draws, so standard algorithms can take the generator too.
  uint32_t operator()();
  static constexpr uint32_t min() { return 0; }
  static constexpr uint32_t max() { return 0xffffffffu; }

 private:
  uint32_t seed_ = 0;
  uint64_t state_ = 0;
};

}  // namespace ridgeline
