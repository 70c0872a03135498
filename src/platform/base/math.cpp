/*
 * Builds rotations from Euler angles and moves values smoothly towards a target. The scalar and
 * vector SmoothDamp share the same decay factors and differ in how they limit the distance and
 * detect overshoot.
 */
#include "platform/base/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ridgeline {

Quat EulerDegrees(float x, float y, float z) {
  Quat qx = glm::angleAxis(x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
struct DampFactors {
  float omega;
  float e;
};
// e approximates exp(-omega * dt) with a polynomial. For smoothTime 0.2 and dt 0.02, omega is 10,
// x is 0.2 and e is about 0.819. The lower bound on the time keeps omega finite.
DampFactors Factors(float smoothTime, float dt) {
  float t = std::max(0.0001f, smoothTime);
  float omega = 2.0f / t;
  float x = omega * dt;
  return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  auto [omega, e] = Factors(smoothTime, dt);
  float original = target;
  float change = current - target;
  // Limits speed by limiting the gap: maxSpeed 10 and smoothTime 0.5 allow a gap of 5. An infinite
  // maxSpeed skips the clamp.
  float maxChange = maxSpeed * std::max(0.0001f, smoothTime);
  if (std::isfinite(maxChange)) change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  float tmp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * tmp) * e;
  float result = target + (change + tmp) * e;
  // If the step passed the caller's target, it lands there and stops: going from 0 to 10, a result
  // of 10.2 becomes 10.
  if ((original - current > 0.0f) == (result > original)) {
    result = original;
    velocity = 0.0f;
  }
  return result;
}

template <typename V>
static V SmoothDampVec(V current, V target, V& velocity, float smoothTime, float maxSpeed, float dt) {
  auto [omega, e] = Factors(smoothTime, dt);
  V original = target;
  V change = current - target;
  float maxChange = maxSpeed * std::max(0.0001f, smoothTime);
  float len = glm::length(change);
  // Shortens the whole vector rather than each component, so the direction is kept.
  if (std::isfinite(maxChange) && len > maxChange && len > 0.0f) change = change / len * maxChange;
  target = current - change;
  V tmp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * tmp) * e;
  V result = target + (change + tmp) * e;
  // Positive when the result lies beyond the target along the direction of approach.
  if (glm::dot(original - current, result - original) > 0.0f) {
    result = original;
    velocity = V(0.0f);
  }
  return result;
}

Vec2 SmoothDamp(Vec2 c, Vec2 t, Vec2& v, float st, float ms, float dt) {
  return SmoothDampVec(c, t, v, st, ms, dt);
}
Vec3 SmoothDamp(Vec3 c, Vec3 t, Vec3& v, float st, float ms, float dt) {
  return SmoothDampVec(c, t, v, st, ms, dt);
}

}  // namespace ridgeline
