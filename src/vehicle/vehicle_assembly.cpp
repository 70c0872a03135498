/*
 * Builds the object tree of a vehicle from its tuning and copies the tuning's values into the new
 * components. One entry point creates and places the root, then hands it to the other, which adds
 * the controller, the body child and one child per wheel. No joints are made here: the result is a
 * set of components with their fields filled in, and the returned pointer is the controller on the
 * root.
 */
#include "vehicle/vehicle_assembly.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/ground_detector.h"
#include "vehicle/rovan_player.h"
#include "vehicle/rovan_wheel.h"

namespace ridgeline {

RovanPlayer* AssembleVehicle(Engine& engine, const VehicleTuning& t, const Vec3& position,
                             const Quat& rotation, SceneObject* parent) {
  // The hold begins before the root exists and ends after the call below has filled it, so the
  // inner hold and release nest inside this pair.
  engine.HoldWake();
  SceneObject* root = engine.CreateObject(t.name, parent);
  root->SetPositionAndRotation(position, rotation);
  RovanPlayer* player = AssembleVehicleInto(*root, t);
  engine.ReleaseWake();
  return player;
}

RovanPlayer* AssembleVehicleInto(SceneObject& rootObject, const VehicleTuning& t) {
  Engine& engine = rootObject.GetEngine();
  // Components are added before their fields are written, so the hold covers the assembly up to
  // the last wheel.
  engine.HoldWake();
  SceneObject* root = &rootObject;
  auto* player = root->AddComponent<RovanPlayer>();
  player->id = t.id;
  SceneObject* bodyObject = engine.CreateObject("Body", root);
  auto* body = bodyObject->AddComponent<RovanBody>();
  body->bodyMass = t.bodyMass;
  body->centerOfMass = t.centerOfMass;
  body->rollCounterMode = t.roll.mode;
  body->rollCounterTargetAngle = t.roll.targetAngle;
  body->rollCounterForce = t.roll.force;
  body->rollCounterSmoothing = t.roll.smoothing;
  body->pitchCounterMode = t.pitch.mode;
  body->pitchCounterTargetAngle = t.pitch.targetAngle;
  body->pitchCounterForce = t.pitch.force;
  body->pitchCounterSmoothing = t.pitch.smoothing;
  // An absent curve leaves the component's own default in place.
  if (t.roll.overSpeed) body->rollCounterOverSpeed = *t.roll.overSpeed;
  if (t.pitch.overSpeed) body->pitchCounterOverSpeed = *t.pitch.overSpeed;
  bodyObject->AddComponent<BoxCollider>()->SetSize(t.bodySize);
  for (const WheelTuning& wt : t.wheels) {
    SceneObject* wo = engine.CreateObject(wt.name, root);
    wo->SetLocalPosition(wt.position);
    auto* w = wo->AddComponent<GroundDetectingWheel>();
    w->wheelRadius = wt.radius;
    w->wheelMass = wt.mass;
    // The one friction value fills both friction arguments, and each wheel gets a material of its
    // own.
    w->wheelMaterial = PhysicsMaterial::Make(t.name + " tyre", wt.friction, wt.friction);
    w->suspensionSpring = wt.suspensionSpring;
    w->suspensionDamper = wt.suspensionDamper;
    w->tankControl = wt.tankControl;
    w->steeringEnabled = wt.steering;
    w->steeringMaxAngle = wt.steeringMaxAngle;
    w->minDriftSpeed = wt.minDriftSpeed;
    w->steeringSpring = wt.steeringSpring;
    w->steeringDamper = wt.steeringDamper;
    w->invertSteering = wt.invertSteering;
    w->motorEnabled = wt.motor;
    w->motorMaxSpeed = wt.motorMaxSpeed;
    w->motorAcceleration = wt.motorAcceleration;
    w->motorDrag = wt.motorDrag;
    w->brakingForce = wt.brakingForce;
    w->minBrakingSpeed = wt.minBrakingSpeed;
    w->handbrakeEnabled = wt.handbrake;
    w->floorKinds = t.floorKinds;
    if (wt.steeringOverSpeed) w->steeringOverSpeed = *wt.steeringOverSpeed;
    if (wt.steeringOverSpeedDrift) w->steeringOverSpeedDrift = *wt.steeringOverSpeedDrift;
    if (wt.motorAccelerationOverSpeed) w->motorAccelerationOverSpeed = *wt.motorAccelerationOverSpeed;
  }
  engine.ReleaseWake();
  return player;
}

}  // namespace ridgeline
