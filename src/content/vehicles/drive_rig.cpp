/*
 * Assembles the scene objects around the vehicle under one wake-up hold, then releases it so the
 * spawner wakes with its camera, spawn point and templates already set. Anything that needs the
 * vehicle itself goes through WhenVehicleSpawned, which acts at once or leaves an
 * AfterVehicleSpawn on the spawner's object. BuildDriveRig uses it after the release to start the
 * engine and screech loops, then stores the vehicle in the rig.
 */
#include "content/vehicles/drive_rig.h"

#include <algorithm>

#include "content/effects/effect_looks.h"
#include "content/sounds/sound_library.h"
#include "content/vehicles/vehicle_initiator.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "run/custom_post_processing.h"
#include "vehicle/jump_controller.h"
#include "vehicle/rovan_camera.h"
#include "vehicle/rovan_effects.h"
#include "vehicle/rovan_player.h"

namespace ridgeline::content {

// Relies on the spawner's Awake having run first, which is why it is added to the same object
// after it. If nothing was spawned, the action is dropped; either way the component removes
// itself.
void AfterVehicleSpawn::Awake() {
  SceneObject* car = initiator ? initiator->vehicleObject.get() : nullptr;
  RovanPlayer* player = car ? car->GetComponent<RovanPlayer>() : nullptr;
  if (player && action) action(*player);
  GetEngine().Destroy(this);
}

void WhenVehicleSpawned(Engine& engine, VehicleInitiator* initiator,
                        std::function<void(RovanPlayer&)> action) {
  if (!initiator) return;
  // Returns even when the object has no RovanPlayer, so the action runs at most once and no
  // waiting component is left behind.
  if (SceneObject* car = initiator->vehicleObject.get()) {
    if (auto* player = car->GetComponent<RovanPlayer>(); player && action) action(*player);
    return;
  }
  // Both fields are set after AddComponent, which works while wake-ups are held. An Awake run
  // inside AddComponent would find no initiator and drop the action.
  auto* after = initiator->Object().AddComponent<AfterVehicleSpawn>();
  after->initiator = initiator;
  after->action = std::move(action);
  (void)engine;
}

DriveRig BuildDriveRig(Engine& engine, const GameVehicles& vehicles, SceneObject* spawnPoint,
                       const UiStyle& style, const AirControlTuning& air) {
  DriveRig rig;
  engine.HoldWake();
  // The chase camera takes over the world's main camera (the one that shows the road before the
  // vehicle arrives); a world without one gets a new camera.
  SceneObject* cam = nullptr;
  for (Camera* c : engine.FindComponents<Camera>())
    if (c->Object().CompareTag("MainCamera")) {
      cam = &c->Object();
      break;
    }
  if (!cam) {
    cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->farClipPlane = 600.0f;
  }
  auto* lines = cam->AddComponent<CustomPostProcessing>();
  lines->material = content::LoadGameEffectLooks().SpeedLinesMaterial("Speed lines");
  auto* rc = cam->AddComponent<RovanCamera>();
  rc->viewMode = CAMERA_MODE::ThirdPerson;
  // The level's framing; the vehicle's own offsets replace start and end when it starts, and this end
  // z stays the base the speed zoom returns to.
  const ChaseCameraTuning& t = vehicles.camera;
  auto v3 = [](const std::array<float, 3>& a) { return Vec3(a[0], a[1], a[2]); };
  rc->thirdPersonOffsetStart = v3(t.offsetStartM);
  rc->thirdPersonOffsetEnd = v3(t.offsetEndM);
  rc->thirdPersonAngle = v3(t.angleDeg);
  rc->thirdPersonOffsetEndGameOver = v3(t.gameOverOffsetEndM);
  rc->thirdPersonAngleGameOver = v3(t.gameOverAngleDeg);
  rc->interpolationUpToSpeed = t.headingFullFromMS;
  rc->thirdPersonPositionSpeed = t.positionSpeed;
  rc->thirdPersonRotationSpeed = t.rotationSpeed;
  // The chase camera gets the material the post-processing uses, not a second one, so both work on
  // the same speed lines.
  rc->speedLines = lines->material;
  rig.camera = rc;
  auto* fix = engine.CreateObject("Camera angle")->AddComponent<CameraAngleFix>();
  fix->camera = rc;
  rig.angleFix = fix;
  // These values hold for worlds other than the Moon. VehicleInitiator looks this component up in
  // its Start and, on the Moon, replaces them with the moon values passed to it below.
  rig.jump = engine.CreateObject("Air control")->AddComponent<JumpController>();
  rig.jump->strengthInAir = air.strengthInAir;
  rig.jump->delayInAir = air.delayInAirS;
  rig.controls = BuildDriveControls(engine, style);
  auto* init = engine.CreateObject("Vehicle spawner")->AddComponent<VehicleInitiator>();
  init->rovanCamera = rc;
  init->spawnPoint = spawnPoint;
  // Upgrades and templates are parallel lists: the selected vehicle's number picks the entry in
  // both.
  init->upgrades = vehicles.upgrades;
  init->vehicleTemplates = vehicles.vehicles;
  init->moonStrengthInAir = air.moonStrengthInAir;
  init->moonDelayInAir = air.moonDelayInAirS;
  rig.initiator = init;
  engine.ReleaseWake();  // the spawner creates the vehicle now

  WhenVehicleSpawned(engine, init, [](RovanPlayer& car) {
    // The engine hums at half volume; the screech's full volume is what its effect scales.
    if (auto* fx = car.Object().GetComponentInChildren<RovanEffects>(true)) {
      // Loop and volume are set before Play, so the first moment already sounds right. A missing
      // emitter is skipped.
      auto loop = [](AudioEmitter* e, const char* name, float volume) {
        if (!e) return;
        AudioSource& s = e->Source();
        s.SetClip(RenderSound(name));
        s.SetLoop(true);
        s.SetVolume(volume);
        s.Play();
      };
      loop(fx->audioEngine.get(), "engine", 0.5f);
      loop(fx->audioScreeching.get(), "tyreScreech", 1.0f);
    }
  });
  // Has to come after the release, since vehicleObject is empty until the spawner's Awake has run.
  if (SceneObject* car = init->vehicleObject.get()) rig.vehicle = car->GetComponent<RovanPlayer>();
  return rig;
}

}  // namespace ridgeline::content
