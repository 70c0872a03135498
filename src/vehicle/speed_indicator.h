#pragma once
// The needle of the HUD's speed gauge: 20 degrees at rest, turning clockwise to -200 at the wheels'
// top speed, the same forward and backward.

#include "platform/scene/component.h"

namespace ridgeline {

class RovanPlayer;

class SpeedIndicator : public Component {
 public:
  SpeedIndicator() { ReceiveHooks(kHookUpdate); }
  Ref<SceneObject> pointer;
  Ref<RovanPlayer> vehiclePlayer;
  static float NeedleDegrees(float forwardVelocityDelta);
  void Start() override;
  void Update() override;
};

}  // namespace ridgeline
