/*
 * Turns a built world and its vehicle into a playable run. AttachRunExtras reads marker components
 * under the world root and adds stage controllers, obstacle bodies and falling rocks beside them,
 * then creates the stunt detectors. AttachVehicleExtras equips a vehicle with a stage detector, a
 * rocket launcher, the fuel radar and the nitro, and passes on the skid thresholds. The radar and
 * the nitro are left disabled for the gadget effects to enable.
 */
#include "content/run/run_extras.h"

#include "content/run/weapon_models.h"
#include "content/sounds/sound_library.h"
#include "content/worlds/world_scene.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "run/fuel_radar.h"
#include "run/hazards.h"
#include "run/rockets.h"
#include "run/stages.h"
#include "run/tricks.h"
#include "vehicle/nitro.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_effects.h"
#include "vehicle/rovan_player.h"

namespace ridgeline::content {

namespace {

// A world without a "Stages" child simply has no gates. Without sounds, or without the clip, the
// gates still work but play no fanfare.
void StageGates(Engine& e, SceneObject& root, const SoundLibrary* sounds) {
  SceneObject* parent = root.FindChild("Stages");
  if (!parent) return;
  AudioClipPtr fanfare = sounds ? sounds->Clip("fanfare") : nullptr;
  const EffectLooks looks = LoadGameEffectLooks();
  const ParticleSettings fireworks[] = {looks.Particles("gateFireworksRed"),
                                        looks.Particles("gateFireworksBlue")};
  for (auto* spot : parent->GetComponentsInChildren<StageGateSpot>()) {
    SceneObject& gate = spot->Object();
    auto* c = gate.AddComponent<StageController>();
    c->id = spot->id;
    c->reward = spot->reward;
    // A gate 10 wide gets its emitters at -5 and 5, each 5.4 up. The counter restarts for each
    // gate, so the negative side takes the red look and the positive side the blue.
    const float half = spot->widthM * 0.5f;
    int k = 0;
    for (float side : {-1.0f, 1.0f}) {
      SceneObject* o = e.CreateObject("Fireworks", &gate);
      o->SetLocalPosition(Vec3(side * half, 5.4f, 0.0f));
      // Turns the emitter's +Z axis to point straight up.
      o->SetLocalRotation(AngleAxisDegrees(-90, Vec3(1, 0, 0)));
      c->particles.emplace_back(o->AddComponent<ParticleEmitter>(fireworks[k++ % 2], false));
    }
    // Created even when there is no clip, so the controller has a sound object either way.
    auto* sound = e.CreateObject("Fanfare", &gate)->AddComponent<AudioEmitter>();
    if (fanfare) sound->Source().SetClip(fanfare);
    c->soundFx = sound;
  }
}

// Obstacles and rocks are independent groups, and a world may lack either of them.
void Hazards(SceneObject& root) {
  if (SceneObject* obstacles = root.FindChild("Obstacles")) {
    for (auto* site : obstacles->GetComponentsInChildren<ObstacleSpot>(true))
      site->Object().AddComponent<ObstaclePack>();
    for (auto* piece : obstacles->GetComponentsInChildren<ObstaclePieceSpot>(true)) {
      const float mass = piece->massKg;
      // A mass of zero or less marks a piece that gets no rigid body here.
      if (mass <= 0.0f) continue;
      auto* body = piece->Object().AddComponent<RigidBody>();
      body->SetMass(mass);
      body->SetAngularDrag(piece->angularDrag);
      // Asleep where they were placed until something reaches them: resting on the terrain, dozens of
      // them along the road cost most of a step's collision work.
      body->SetSleepThreshold(RigidBody::kSleepThreshold);
      body->Sleep();
    }
  }
  if (SceneObject* rocks = root.FindChild("Rocks"))
    for (auto* spot : rocks->GetComponentsInChildren<FallingRockSpot>()) {
      auto* rock = spot->Object().AddComponent<FallingRock>();
      // Unlike the obstacle pieces, a rock is not given a body here: one already on the marker's
      // object is looked up, and it may be missing.
      rock->rigidbody = spot->Object().GetComponent<RigidBody>();
      // Once it has rolled to a stop.
      if (rock->rigidbody) rock->rigidbody->SetSleepThreshold(RigidBody::kSleepThreshold);
      rock->force = spot->force;
      rock->torque = spot->torque;
    }
}

// All four detectors share one object. The flip and the barrel roll need only their award lists,
// while air time and drift also take time limits, and drift its speed limits.
void Stunts(Engine& e, const TricksTuning& t) {
  SceneObject* o = e.CreateObject("Stunts");
  o->AddComponent<FlipTrick>()->moneyIncreaseValues = t.flip.awards;
  o->AddComponent<BarrelRollTrick>()->moneyIncreaseValues = t.barrelRoll.awards;
  auto* air = o->AddComponent<InAirTrick>();
  air->moneyIncreaseValues = t.inAir.awards;
  air->minimumTime = t.inAir.minimumTimeS;
  air->increaseTime = t.inAir.increaseTimeS;
  auto* drift = o->AddComponent<DriftTrick>();
  drift->moneyIncreaseMultiplier = t.drift.multiplier;
  drift->minimumForwardSpeed = t.drift.minimumForwardSpeedMS;
  drift->minimumLateralSpeed = t.drift.minimumLateralSpeedMS;
  drift->maximumLateralSpeed = t.drift.maximumLateralSpeedMS;
  drift->minimumTime = t.drift.minimumTimeS;
  drift->increaseTime = t.drift.increaseTimeS;
}

}  // namespace

// Call this once the body is in the vehicle's tree, since the lookups below search that tree.
void AttachVehicleExtras(Engine& e, RovanPlayer& vehicle, const RunTuning& t) {
  SceneObject& root = vehicle.Object();
  // The controller finds its body when it starts; the body is already in its tree.
  RovanBody* body = vehicle.getCarBody() ? vehicle.getCarBody() : root.GetComponentInChildren<RovanBody>();
  // A vehicle without a body falls back to its root, so the launch point, the arrow and the flames
  // still have a parent.
  SceneObject* bodyObject = body ? &body->Object() : &root;
  bodyObject->AddComponent<StageDetector>();

  // Every vehicle carries a launcher: a weapon bought in the menu arms any of them.
  SceneObject* launch = bodyObject->FindChild("RocketLaunchPoint");
  // A launch point supplied by the model wins; otherwise one is made 0.9 above and 1.0 ahead of
  // the body's origin.
  if (!launch) {
    launch = e.CreateObject("RocketLaunchPoint", bodyObject);
    launch->SetLocalPosition(Vec3(0, 0.9f, 1.0f));
  }
  auto* spawner = root.AddComponent<RocketSpawner>();
  spawner->spawnPoint = launch;
  const EffectLooks looks = LoadGameEffectLooks();
  // These are recipes, not objects: nothing is built until a template is run on a root.
  spawner->rocketObject = RocketTemplate(t.weapons.rocket, looks);
  spawner->bombObject = BombTemplate(t.weapons.bomb, looks);
  spawner->shootParticles = MuzzleFlashTemplate(looks);

  // The radar's arrow floats over the roof, hidden until the gadget switches the radar on.
  SceneObject* arrow = e.CreateObject("FuelRadarArrow", bodyObject);
  arrow->SetLocalPosition(Vec3(0, 1.6f, 0));
  BuildRadarArrow(*arrow, t.radarArrowColor);
  arrow->SetActive(false);
  // The radar lives on its own object because the arrow is inactive, and a component placed on the
  // arrow would be inactive with it.
  auto* radar = e.CreateObject("FuelRadar")->AddComponent<FuelRadar>();
  radar->radarObject = arrow;
  radar->SetEnabled(false);

  // Two flames out of the back, for the nitro.
  auto* nitro = e.CreateObject("Nitro")->AddComponent<Nitro>();
  // May be null when no body was found.
  nitro->body = body;
  nitro->time = t.nitro.timeS;
  nitro->force = t.nitro.force;
  for (float side : {-0.35f, 0.35f}) {
    SceneObject* f = e.CreateObject("NitroFlame", bodyObject);
    f->SetLocalPosition(Vec3(side, 0.1f, -1.7f));
    // Turned half round so that the flames point behind the vehicle, 0.35 to each side of its
    // middle.
    f->SetLocalRotation(AngleAxisDegrees(180, Vec3(0, 1, 0)));
    nitro->nitroParticles.emplace_back(
        f->AddComponent<ParticleEmitter>(looks.Particles("nitroFlame"), false));
  }
  nitro->SetEnabled(false);

  // Both kinds of effect component get the same limits, so they agree on when a wheel is skidding.
  SkidThresholds skid{t.skid.minVelocity, t.skid.spinVelocityDifference, t.skid.minLateralDelta};
  for (auto* fx : root.GetComponentsInChildren<RovanEffects>(true)) fx->thresholds = skid;
  for (auto* fx : root.GetComponentsInChildren<RovanBasicEffects>(true)) fx->thresholds = skid;
}

// `sounds` may be null, and only the gates use it.
void AttachRunExtras(Engine& engine, SceneObject& worldRoot, const RunTuning& tuning,
                     const SoundLibrary* sounds) {
  StageGates(engine, worldRoot, sounds);
  Hazards(worldRoot);
  Stunts(engine, tuning.tricks);
}

}  // namespace ridgeline::content
