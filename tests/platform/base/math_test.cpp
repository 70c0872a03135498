/*
 * Checks the engine's smoothing and rotation helpers against values worked out by hand, carrying
 * the velocity w from call to call by reference and passing infinity so that no cap enters the
 * sums.
 */
#include "platform/base/math.h"

#include <gtest/gtest.h>

#include <limits>

namespace ridgeline {
namespace {

TEST(SmoothDampTest, FollowsTheClosedFormAndNeverOvershoots) {
  // One step by hand: T = 0.3, dt = 0.02, from 0 toward 10 at rest.
  float w = 0.0f;
  float omega = 2.0f / 0.3f, x = omega * 0.02f;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Here x is 0.1333, e about 0.8753 and tmp -1.3333, so the first step lands near 0.0796 and
  // leaves w near 7.78.
  float tmp = (0.0f + omega * -10.0f) * 0.02f;
  float expected = 10.0f + (-10.0f + tmp) * e;
  float got = SmoothDamp(0.0f, 10.0f, w, 0.3f, std::numeric_limits<float>::infinity(), 0.02f);
  EXPECT_NEAR(got, expected, 1e-5f);
  EXPECT_NEAR(w, (0.0f - omega * tmp) * e, 1e-4f);

  float c = 0.0f;
  w = 0.0f;
  for (int i = 0; i < 500; ++i) {
    c = SmoothDamp(c, 10.0f, w, 0.3f, std::numeric_limits<float>::infinity(), 0.02f);
    ASSERT_LE(c, 10.0f);
  }
  EXPECT_NEAR(c, 10.0f, 1e-3f);
}

TEST(SmoothDampTest, VectorFormStopsAtTheTarget) {
  Vec2 w(0.0f);
  Vec2 c(0.0f);
  for (int i = 0; i < 300; ++i)
    c = SmoothDamp(c, Vec2(3, -4), w, 0.1f, std::numeric_limits<float>::infinity(), 0.05f);
  EXPECT_NEAR(c.x, 3.0f, 1e-4f);
  EXPECT_NEAR(c.y, -4.0f, 1e-4f);
}

TEST(MathTest, AxesFollowTheEngineConvention) {
  Quat yaw = EulerDegrees(0, 90, 0);
  // A yaw of 90 degrees points forward along +x, with nothing left on z.
  Vec3 f = Forward(yaw);
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);
  EXPECT_NEAR(f.z, 0.0f, 1e-5f);
  Quat pitchDown = EulerDegrees(90, 0, 0);
  EXPECT_NEAR(Forward(pitchDown).y, -1.0f, 1e-5f);  // +x pitch tips the nose down
}

}  // namespace
}  // namespace ridgeline
