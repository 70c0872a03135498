#pragma once
// Evaluation curves: keyframes with in and out tangents, cubic Hermite between keys, constant beyond
// the first and last key. Used for the tuning curves (steering over speed, acceleration over speed).

#include <cstddef>
#include <vector>

namespace ridgeline {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key (value per unit of time)
  float outTangent = 0.0f;  // slope leaving the key; an infinite tangent holds the value (a step)
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are sorted by time. Keys at the same time keep their given order.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // The usual defaults: the flat curve through (t0, v) and (t1, v), and the straight line.
  static AnimationCurve Constant(float t0, float t1, float value);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  // 0 with no keys; the only key's value with one key.
  float Evaluate(float time) const;

  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  size_t Length() const { return keys_.size(); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace ridgeline
