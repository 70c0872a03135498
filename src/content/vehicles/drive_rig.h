#pragma once
// What a world scene puts around the driving vehicle: the chase camera (with its speed lines and the
// slope tilt), the air control, the driving controls and the spawner, which creates the chosen
// vehicle with its upgrades and gives it its engine sound.

#include <functional>

#include "content/run/run_tuning.h"
#include "content/style/ui_style.h"
#include "content/vehicles/drive_controls.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/scene/engine.h"

namespace ridgeline {
class CameraAngleFix;
class JumpController;
class RovanCamera;
class RovanPlayer;
class VehicleInitiator;
}  // namespace ridgeline

namespace ridgeline::content {

struct DriveRig {
  RovanCamera* camera = nullptr;
  CameraAngleFix* angleFix = nullptr;
  JumpController* jump = nullptr;
  DriveControls controls;
  VehicleInitiator* initiator = nullptr;
  RovanPlayer* vehicle = nullptr;  // null when the selected vehicle has no template
};

// Runs `action` on the spawned vehicle as soon as it exists: at once when the spawner has already run,
// else right after it, when the held wake-ups of the scene being built are released.
class AfterVehicleSpawn : public Component {
 public:
  Ref<VehicleInitiator> initiator;
  std::function<void(RovanPlayer&)> action;
  void Awake() override;
};
void WhenVehicleSpawned(Engine& engine, VehicleInitiator* initiator,
                        std::function<void(RovanPlayer&)> action);

// Call while building the world scene; `spawnPoint` places the vehicle, `air` sets the air control.
DriveRig BuildDriveRig(Engine& engine, const GameVehicles& vehicles, SceneObject* spawnPoint,
                       const UiStyle& style, const AirControlTuning& air = {});

}  // namespace ridgeline::content
