/*
 * Creates the selected vehicle in Awake and tunes it in Start, when the other objects of the scene
 * have had their Awake. One vehicle number selects the template, the upgrade table and the saved
 * vehicle, so those lists must share an order. ApplyUpgrades turns the saved level of each track
 * into a table row and writes that row's values over the current ones, without adding to them.
 */
#include "content/vehicles/vehicle_initiator.h"

#include <algorithm>

#include "core/data_manager.h"
#include "core/partners.h"
#include "core/scene_management.h"
#include "platform/physics/physics.h"
#include "run/fuel_tank.h"
#include "run/ghost.h"
#include "vehicle/ground_detector.h"
#include "vehicle/jump_controller.h"
#include "vehicle/rovan_camera.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

int VehicleInitiator::SelectedVehicle() {
  const SceneManagement* s = SceneManagement::instance.get();
  return s ? s->vehicle : 0;
}

int VehicleInitiator::ActiveMap() {
  const SceneManagement* s = SceneManagement::instance.get();
  return s ? static_cast<int>(s->activeMap) : 0;
}

// Assumes front wheels come first: of four wheels 2 and 3 are rear, of three only 2, of two only
// 1. A single wheel gets no rear factor.
bool VehicleInitiator::IsRearWheel(size_t index, size_t count) {
  if (count >= 3) return index >= 2;
  if (count == 2) return index == 1;
  return false;
}

void VehicleInitiator::Awake() {
  const int v = SelectedVehicle();
  // Also covers an empty template in the list. vehicleObject then stays null, which ApplyUpgrades
  // and the code waiting for the spawn check for.
  if (v < 0 || v >= static_cast<int>(vehicleTemplates.size()) || !vehicleTemplates[static_cast<size_t>(v)])
    return;  // a world without this vehicle's template spawns nothing
  Vec3 at(0.0f);
  Quat rot = IdentityQuat();
  if (spawnPoint) {
    at = spawnPoint->Position();
    rot = spawnPoint->Rotation();
  }
  SceneObject* car = GetEngine().Instantiate(vehicleTemplates[static_cast<size_t>(v)], "Vehicle", at, rot);
  // Setting this marks the spawn as done: WhenVehicleSpawned tests it to choose between acting now
  // and waiting.
  vehicleObject = car;
  if (GhostRecorder* g = car->GetComponentInChildren<GhostRecorder>()) g->isRecording = true;
  if (rovanCamera) rovanCamera->carController = car->GetComponent<RovanPlayer>();
  if (SoundPlayer* sound = SoundPlayer::current.get()) sound->Stop("menuMusic");
}

void VehicleInitiator::Start() {
  if (PhysicsSystem* ps = PhysicsSystem::Of(*this))
    ps->SetGravity(Vec3(0, ActiveMap() == kMoon ? kMoonGravity : kGravity, 0));
  // Must precede ApplyUpgrades, which writes the air and ground strengths through this reference.
  jumpController = GetEngine().FindComponent<JumpController>();
  ApplyUpgrades();
}

void VehicleInitiator::ApplyUpgrades() {
  SceneObject* car = vehicleObject.get();
  const int v = SelectedVehicle();
  if (!car || v < 0 || v >= static_cast<int>(upgrades.size())) return;
  const VehicleUpgrades& table = upgrades[static_cast<size_t>(v)];
  // Saved levels outside the table (an older save, a hand-edited one) use the nearest level.
  auto level = [&](Upgrade track, size_t entries) -> size_t {
    // Level 0 stands when there is no DataManager, or when the save has no entry for this vehicle
    // or track.
    int l = 0;
    const DataManager* dm = DataManager::instance.get();
    if (dm && v < static_cast<int>(dm->data.vehicles.size())) {
      const auto& ups = dm->data.vehicles[static_cast<size_t>(v)].upgrades;
      size_t t = static_cast<size_t>(track);
      if (t < ups.size()) l = ups[t].activeLevel;
    }
    if (entries == 0) return 0;
    // With 5 entries, a saved 7 gives row 4 and a saved -1 gives row 0.
    return static_cast<size_t>(std::clamp(l, 0, static_cast<int>(entries) - 1));
  };
  // One empty track stops the whole upgrade before anything is written, since the lookups below
  // need at least one row in each.
  if (table.engine.empty() || table.fuel.empty() || table.suspension.empty() || table.wheels.empty()) return;
  const auto& e = table.engine[level(Upgrade::Engine, table.engine.size())];
  const auto& f = table.fuel[level(Upgrade::Fuel, table.fuel.size())];
  const auto& s = table.suspension[level(Upgrade::Suspension, table.suspension.size())];
  const auto& w = table.wheels[level(Upgrade::Tires, table.wheels.size())];

  if (JumpController* jc = jumpController.get()) {
    // On the Moon the wheels' ground rotation is switched off. Elsewhere the tyre level sets it
    // and the air values stay as the scene set them.
    if (ActiveMap() == kMoon) {
      jc->strengthInAir = moonStrengthInAir;
      jc->delayInAir = moonDelayInAir;
      jc->strengthOnGround = 0.0f;
    } else {
      jc->strengthOnGround = w.rotationOnGroundStrength;
    }
  }
  // The order of this list decides which wheels IsRearWheel picks below.
  const auto wheels = car->GetComponentsInChildren<GroundDetectingWheel>();
  for (size_t i = 0; i < wheels.size(); ++i) {
    GroundDetectingWheel* wheel = wheels[i];
    wheel->suspensionSpring = s.suspensionSpring;
    wheel->suspensionDamper = s.suspensionDamper;
    wheel->suspensionOffset.y = s.suspensionDistance;
    if (wheel->wheelMaterial) {
      wheel->wheelMaterial->dynamicFriction = w.friction;
      wheel->wheelMaterial->staticFriction = w.friction;
    }
    wheel->motorMaxSpeed = e.motorMaxSpeed;
    // With acceleration 10 and a rear multiplier of 1.5, a four-wheeled vehicle gets 10 on wheels
    // 0 and 1 and 15 on 2 and 3.
    wheel->motorAcceleration =
        table.acceleration * (IsRearWheel(i, wheels.size()) ? s.rearAccelMultiplier : 1.0f);
  }
  // Replaces the first-level amount the template put in and fills the tank, so applying upgrades
  // again also refuels.
  if (FuelTank* tank = car->GetComponent<FuelTank>()) {
    tank->fuel = static_cast<float>(f.maxFuel);
    tank->maxFuel = static_cast<float>(f.maxFuel);
  }
}

}  // namespace ridgeline
