#pragma once
// The worlds' scripted hazards: rocks that hang still and then fall, and obstacle sites that show one
// of their alternative layouts, chosen by the game's seeded generator.

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace ridgeline {

class RigidBody;

class FallingRock : public Component {
 public:
  static constexpr float kHoldSeconds = 7.0f;  // after the world starts
  Ref<RigidBody> rigidbody;                    // kinematic until pushed
  Vec3 force{0.0f};                            // impulse
  Vec3 torque{0.0f};                           // angular impulse
  bool pushed = false;

  void Start() override;
  void Push();
};

// A parent whose children are alternative layouts, all inactive in the content.
class ObstaclePack : public Component {
 public:
  int chosen = -1;  // the child shown
  void Start() override;
};

}  // namespace ridgeline
