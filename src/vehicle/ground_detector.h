#pragma once
// Ground feedback: wheels learn what the terrain piece they land on is made of, and the detector
// cross-fades one effects set per ground kind.

#include <vector>

#include "core/ground.h"
#include "platform/scene/component.h"
#include "vehicle/rovan_wheel.h"

namespace ridgeline {

class RovanBasicEffects;

// Every wheel of the game's vehicles is one of these (the spawner finds the wheels by this type).
class GroundDetectingWheel : public RovanWheel {
 public:
  GroundType groundType = GroundType::Dirt;
  // Only the start of a contact with a piece tagged "Ground" changes the kind, so a jump keeps it.
  void onCollisionEnter(const Collision& collision) override;
};

class GroundDetector : public Component {
 public:
  GroundDetector() { ReceiveHooks(kHookUpdate); }
  float soundTransitionSpeed = 1.0f;              // volume change per second
  std::vector<Ref<RovanBasicEffects>> effects;    // indexed by GroundType
  std::vector<Ref<GroundDetectingWheel>> wheels;  // only the first counts
  void Update() override;
};

}  // namespace ridgeline
