#pragma once
// The radar gadget's arrow on the vehicle, always pointing at the nearest fuel can known when the
// radar was switched on.

#include <vector>

#include "platform/scene/component.h"

namespace ridgeline {

class FuelRadar : public Component {
 public:
  FuelRadar() { ReceiveHooks(kHookUpdate); }
  Ref<SceneObject> radarObject;  // the arrow, hidden until the radar is on
  std::vector<Ref<SceneObject>> fuels;
  Ref<SceneObject> nearestFuel;

  void OnEnable() override;
  void Update() override;
};

}  // namespace ridgeline
