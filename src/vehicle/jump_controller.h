#pragma once
// Air control: the driver's motor and steering inputs spin the body. On the ground throttle tips the
// nose; after `delayInAir` seconds off the ground both inputs flip and roll the vehicle.

#include "platform/scene/component.h"

namespace ridgeline {

class FuelSource;
class RigidBody;
class RovanInput;
class RovanPlayer;

class JumpController : public Component {
 public:
  JumpController() { ReceiveHooks(kHookFixedUpdate); }
  float strengthInAir = 0.0f;
  float strengthOnGround = 0.0f;
  float delayInAir = 1.0f;
  Ref<RovanPlayer> player;
  Ref<RigidBody> rb;
  Ref<RovanInput> input;
  bool isGrounded = false;
  float strength = 0.0f;
  Ref<FuelSource> fuelSource;
  float timer = 0.0f;

  void Start() override;
  void FixedUpdate() override;
  void RotateDepth();
  void RotateHorizontal();
};

}  // namespace ridgeline
