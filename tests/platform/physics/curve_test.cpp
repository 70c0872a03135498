/*
 * Checks what AnimationCurve::Evaluate returns at, between and beyond its keys. A key is written
 * as time, value, in tangent, out tangent; between two keys the curve is a cubic Hermite, and
 * outside them it holds the end value. The expected numbers are worked out by hand from that
 * cubic.
 */
#include "platform/base/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ridgeline {
namespace {

TEST(AnimationCurve, EmptyAndSingleKey) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  AnimationCurve one({{2.0f, 7.0f, 5.0f, 5.0f}});
  EXPECT_EQ(one.Evaluate(-10.0f), 7.0f);
  EXPECT_EQ(one.Evaluate(2.0f), 7.0f);
  EXPECT_EQ(one.Evaluate(10.0f), 7.0f);
}

TEST(AnimationCurve, ConstantBeyondTheEndsWhateverTheTangents) {
  AnimationCurve c({{0.0f, 1.0f, 10.0f, 10.0f}, {1.0f, 3.0f, -10.0f, -10.0f}});
  EXPECT_EQ(c.Evaluate(-0.5f), 1.0f);
  EXPECT_EQ(c.Evaluate(1.5f), 3.0f);
}

struct HermiteCase {
  float t, expected;
};

TEST(AnimationCurve, HermiteBetweenKeys) {
  // Flat tangents: smoothstep between the values.
  AnimationCurve flat({{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 0.0f, 0.0f}});
  // With u = t / 2 the value is 4(3u² - 2u³): t = 0.5 gives u = 0.25 and 4 × 0.15625 = 0.625.
  for (HermiteCase c : {HermiteCase{0.0f, 0.0f}, {0.5f, 0.625f}, {1.0f, 2.0f}, {1.5f, 3.375f}, {2.0f, 4.0f}})
    EXPECT_NEAR(flat.Evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;
  // Tangents equal to the chord's slope give the straight line.
  AnimationCurve line = AnimationCurve::Linear(1.0f, 2.0f, 3.0f, 6.0f);
  // The slope is (6 - 2) / (3 - 1) = 2, so t = 2.75 gives 2 + 1.75 × 2 = 5.5.
  for (HermiteCase c : {HermiteCase{1.0f, 2.0f}, {1.5f, 3.0f}, {2.0f, 4.0f}, {2.75f, 5.5f}})
    EXPECT_NEAR(line.Evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;
  // The out tangent of the first key shapes the start: slope 4 over a unit span at s=0.25.
  AnimationCurve bent({{0.0f, 0.0f, 0.0f, 4.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  EXPECT_NEAR(bent.Evaluate(0.25f), 4.0f * (0.015625f - 0.125f + 0.25f), 1e-5f);
}

TEST(AnimationCurve, UnsortedKeysAndThreeSegments) {
  AnimationCurve c({{2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
  EXPECT_NEAR(c.Evaluate(1.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(c.Evaluate(1.5f), 0.5f, 1e-6f);
  // The new key lies past the old end and opens a segment from 0 to 2, whose midpoint with flat
  // tangents is 1.
  c.AddKey({3.0f, 2.0f, 0.0f, 0.0f});
  EXPECT_NEAR(c.Evaluate(2.5f), 1.0f, 1e-6f);
  EXPECT_EQ(c.Length(), 4u);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheValue) {
  float inf = std::numeric_limits<float>::infinity();
  // An infinite slope put into the cubic would give no finite value, so the segment holds its
  // first value and jumps at the next key's time.
  AnimationCurve step({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 5.0f, 0.0f, 0.0f}});
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
  EXPECT_EQ(AnimationCurve::Constant(0.0f, 1.0f, 1.0f).Evaluate(std::nanf("")), 1.0f);
}

}  // namespace
}  // namespace ridgeline
