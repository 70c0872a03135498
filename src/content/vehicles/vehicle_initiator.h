#pragma once
// Spawns the chosen vehicle at the world's spawn point, hands it to the camera, starts its ghost
// recording, sets the world's gravity and writes the upgrade levels into the wheels, the tank and the
// air control.
//
// Order against the wheel-size customization: that customization writes the wheels' suspensionOffset
// when the vehicle is created (its creation step), and ApplyUpgrades runs later, at this component's
// start. So the suspension upgrade always decides the attachment height (y); the customization's x
// and z stay.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "vehicle/vehicle_assembly.h"

namespace ridgeline {

class JumpController;
class RovanCamera;

class VehicleInitiator : public Component {
 public:
  static constexpr float kGravity = -9.81f;
  static constexpr float kMoonGravity = -4.0f;
  static constexpr int kMoon = 3;

  Ref<RovanCamera> rovanCamera;
  Ref<SceneObject> spawnPoint;
  std::vector<VehicleUpgrades> upgrades;         // by vehicle index
  std::vector<ObjectTemplate> vehicleTemplates;  // by vehicle index
  Ref<JumpController> jumpController;
  Ref<SceneObject> vehicleObject;
  float moonStrengthInAir = 2.0f;  // the air control's strength in the Moon's low gravity
  float moonDelayInAir = 1.0f;     // ... and its wait before it spins the body there

  void ApplyUpgrades();
  void Awake() override;
  void Start() override;

  // The selected vehicle and world (the scene flow's, or vehicle 0 in the Forest without one).
  static int SelectedVehicle();
  static int ActiveMap();
  // Which of n wheels (in hierarchy order) count as rear wheels for the rear acceleration factor.
  static bool IsRearWheel(size_t index, size_t count);
};

}  // namespace ridgeline
