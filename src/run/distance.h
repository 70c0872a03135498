#pragma once
// The score of a run is the distance driven: along the checkpoint chain where a world has one, else the
// horizontal path length of the body.

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

// Marks the checkpoints: the children of one parent, in road order.
class Checkpoint : public Component {};

class CheckpointDistanceCounter : public Component {
 public:
  CheckpointDistanceCounter() { ReceiveHooks(kHookUpdate); }
  float Distance() const { return distance_; }
  Ref<SceneObject> checkpoints;

  void Start() override;
  void Update() override;

 private:
  float distance_ = 0.0f;
  // The leading checkpoints already passed and their summed lengths, so a long run does not re-measure
  // every passed segment each frame (checkpoints never move). Trusted only while all of them stay passed.
  size_t passedCount_ = 0;
  float passedSum_ = 0.0f;
  const SceneObject* passedChain_ = nullptr;
};

// Counts the horizontal path of a point that moves with the vehicle body, every physics step.
class SimpleDistanceCounter : public Component {
 public:
  SimpleDistanceCounter() { ReceiveHooks(kHookFixedUpdate); }
  float Distance() const { return distance_; }
  // The point measured; the vehicle body's object by default (set by the vehicle's assembly).
  Ref<SceneObject> body;
  Vec2 previous{0.0f};

  void Start() override;
  void FixedUpdate() override;

 private:
  float distance_ = 0.0f;
};

// Keeper of the world's best score.
class ScoreCounter : public Component {
 public:
  void Count(int32_t distance);
};

}  // namespace ridgeline
