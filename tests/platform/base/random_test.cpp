/*
 * Checks the seeded generator through what it hands out: raw draws, half-open integer ranges and
 * unit floats. The seeds are fixed, so a failure repeats exactly. Two generators with one seed
 * serve as a yardstick for each other, both in sequence and in how many draws were consumed.
 */
#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace ridgeline {
namespace {

std::vector<uint32_t> Draws(GameRandom& r, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r());
  return out;
}

TEST(GameRandomTest, ASeedRepeatsItsSequenceAndReseedingRestartsIt) {
  GameRandom a(11), b(11), c(12);
  auto first = Draws(a, 64);
  EXPECT_EQ(first, Draws(b, 64));
  EXPECT_NE(first, Draws(c, 64));
  a.Seed(11);
  EXPECT_EQ(a.SeedValue(), 11u);
  EXPECT_EQ(Draws(a, 64), first);
}

TEST(GameRandomTest, RangesStayInsideAndReachEveryValueEvenly) {
  struct Case {
    int32_t lo, hi;
  };
  for (Case c : {Case{0, 1}, Case{0, 3}, Case{-5, 5}, Case{7, 13}, Case{-2147483647 - 1, -2147483647 + 2}}) {
    GameRandom r(3);
    // hi is exclusive, so -5..5 has 10 values; the last case starts at the lowest int32_t and has
    // 3.
    const int span = static_cast<int>(static_cast<int64_t>(c.hi) - c.lo);
    std::vector<int> hits(span, 0);
    const int n = 2000 * span;
    for (int i = 0; i < n; ++i) {
      int32_t v = r.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      ++hits[static_cast<size_t>(static_cast<int64_t>(v) - c.lo)];
    }
    // Each value is expected 2000 times; the standard deviation is at most about 45, so 200 leaves
    // over four deviations.
    for (int h : hits) EXPECT_NEAR(h, 2000, 200) << c.lo << ".." << c.hi;
  }
}

TEST(GameRandomTest, AnEmptyRangeGivesItsLowEndWithoutDrawing) {
  GameRandom a(5), b(5);
  EXPECT_EQ(a.Range(4, 4), 4);
  EXPECT_EQ(a.Range(9, 2), 9);
  EXPECT_EQ(a(), b());  // nothing was used up
}

TEST(GameRandomTest, ValuesFillTheUnitInterval) {
  GameRandom r(8);
  float lo = 1, hi = 0, sum = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
  EXPECT_NEAR(sum / 20000, 0.5f, 0.01f);
}

}  // namespace
}  // namespace ridgeline
