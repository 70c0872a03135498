/*
 * Builds a physical wheel as a chain of jointed rigid bodies and drives it: vehicle body, spring,
 * steering, then axle with a sphere as the tyre. initialize creates the chain once and reset poses
 * and configures it. Each FixedUpdate then reapplies the tunable values, moves the tyre's spin
 * towards the motor command and aims the steering spring. Velocities are read in the steering
 * body's frame, where x is the axle and z points forward. The visible wheel only copies the axle's
 * pose, and contacts arrive through the relay component on the axle.
 */
#include "vehicle/rovan_wheel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

RovanWheel::RovanWheel() { ReceiveHooks(kHookFixedUpdate | kHookUpdate); }

// A `t` of 0 passes the motor value through; otherwise steering speeds up one side and slows the
// other. With value 1 and steering 1, `t` = 1 gives 1 and `t` = -1 gives 0. Standing still (value
// 0), the same steering gives 0.5 and -0.5, which turns the vehicle on the spot. Straight ahead
// gives half the value, leaving room for the faster side.
float RovanWheel::TankMix(float t, float value, float steeringValue) {
  if (t == 0.0f) return value;
  if (value == 0.0f) return t * steeringValue * 0.5f;
  if (steeringValue == 0.0f) return value * 0.5f;
  return value * (t * steeringValue * 0.5f + 0.5f);
}

// The first entry with the name wins; an unlisted material gives -1.
int FloorKinds::Of(const std::string& materialName) const {
  for (const auto& [name, kind] : byMaterial)
    if (name == materialName) return kind;
  return -1;
}

int RovanWheel::FloorTypeOf(const std::string& name) const { return floorKinds ? floorKinds->Of(name) : -1; }

void RovanWheel::setMotor(float value, float steeringValue) {
  inputMotor = TankMix(tankControl, value, steeringValue);
  MOTOR = inputMotor;
}

// The player's body must be initialized before this call, since its rigid body is fetched here and
// becomes the suspension's anchor.
void RovanWheel::initialize(RovanPlayer* parent) {
  SceneObject& self = Object();
  // Taken now because Update later overwrites this transform with the axle's pose, and the
  // suspension needs the rest position.
  initialAnchor = self.LocalPosition();
  parentPlayer = parent;
  RovanBody* body = parent ? parent->getCarBody() : nullptr;
  carBody = body ? body->getPhysicsBody() : nullptr;
  Quat carLocal = carBody ? carBody->Object().LocalRotation() : IdentityQuat();
  // Divides the body's rotation out on the right so that reset can multiply the current one back
  // in; while the body has not turned, that returns the wheel's original rotation.
  initialRotation = self.LocalRotation() * glm::inverse(carLocal);

  Engine& engine = GetEngine();
  SceneObject* holder = parent ? &parent->Object() : self.Parent();
  const std::string& name = self.Name();
  SceneObject* root = engine.CreateObject(name + " wheel collider", holder);
  wheelRootObject = root;
  SceneObject* spring = engine.CreateObject(name + " spring", root);
  springObject = spring;
  springBody = spring->AddComponent<RigidBody>();
  springJoint = spring->AddComponent<ConfigurableJoint>();
  SceneObject* steering = engine.CreateObject(name + " steering", root);
  steeringObject = steering;
  steeringBody = steering->AddComponent<RigidBody>();
  steeringHinge = steering->AddComponent<HingeJoint>();
  SceneObject* axle = engine.CreateObject(name + " axle", root);
  axleObject = axle;
  axleBody = axle->AddComponent<RigidBody>();
  axleCollider = axle->AddComponent<SphereCollider>();
  axleJoint = axle->AddComponent<ConfigurableJoint>();
  // Physics callbacks reach components on the colliding object, and the tyre is on the axle, not
  // on this wheel's object, so a relay there passes them on.
  auto* relay = axle->AddComponent<RovanWheelCollider>();
  relay->initialize(this);
  internalCollider = relay;

  // Set before reset, which returns at once while this is false.
  wasInitialized = true;
  reset();
}

void RovanWheel::applyBodySettings(RigidBody& rb) {
  rb.SetMass(wheelMass);
  rb.SetDrag(0.0f);
  rb.SetAngularDrag(0.0f);
  rb.SetUseGravity(true);
  rb.SetKinematic(false);
  rb.SetInterpolation(static_cast<RigidbodyInterpolation>(rigidbodyInterpolation));
  rb.SetDetectionMode(static_cast<CollisionDetectionMode>(collisionDetectionMode));
}

// Serves both the first setup and every later enabling: links return to zero offset under the root
// and the joint settings are written afresh.
void RovanWheel::reset() {
  SceneObject* root = wheelRootObject.get();
  if (!wasInitialized || !root || !springObject || !steeringObject || !axleObject) return;
  SceneObject& self = Object();
  // 1. The visible wheel's rest rotation relative to the body.
  Quat carLocal = carBody ? carBody->Object().LocalRotation() : IdentityQuat();
  self.SetLocalRotation(initialRotation * carLocal);
  // 2. The chain's root sits where the wheel sits under the controller.
  if (RovanPlayer* p = parentPlayer.get()) root->SetParent(&p->Object(), true);
  // Copies the visible wheel's pose, so step 1 must already have restored its rotation.
  root->SetLocalPosition(self.LocalPosition());
  root->SetLocalRotation(self.LocalRotation());
  // 3-4. Suspension: slides along the body's up axis against a spring-loaded limit at the anchor.
  springObject->SetParent(root, true);
  springObject->SetLocalPosition(Vec3(0.0f));
  springObject->SetLocalRotation(IdentityQuat());
  applyBodySettings(*springBody);
  ConfigurableJoint& sj = *springJoint;
  sj.connectedBody = carBody;
  sj.anchor = Vec3(0.0f);
  sj.axis = Vec3(1, 0, 0);
  sj.secondaryAxis = Vec3(0, 1, 0);
  // With automatic configuration the joint would work out this anchor itself, and suspensionOffset
  // would have no effect.
  sj.autoConfigureConnectedAnchor = false;
  sj.connectedAnchor = initialAnchor + suspensionOffset;
  sj.enableCollision = false;
  sj.enablePreprocessing = true;
  sj.xMotion = ConfigurableJointMotion::Locked;
  sj.yMotion = ConfigurableJointMotion::Limited;
  sj.zMotion = ConfigurableJointMotion::Locked;
  // With the angles locked the spring body turns with the vehicle, leaving travel along y as its
  // one freedom.
  sj.angularXMotion = sj.angularYMotion = sj.angularZMotion = ConfigurableJointMotion::Locked;
  springLimitSpring = {suspensionSpring, suspensionDamper};
  sj.linearLimitSpring = springLimitSpring;
  springLimit = {0.00001f, 0.0f, 1000.0f};
  sj.linearLimit = springLimit;
  // 5-6. Steering hinge about up.
  steeringObject->SetParent(root, true);
  steeringObject->SetLocalPosition(Vec3(0.0f));
  steeringObject->SetLocalRotation(IdentityQuat());
  applyBodySettings(*steeringBody);
  HingeJoint& h = *steeringHinge;
  h.connectedBody = springBody;
  h.anchor = Vec3(0.0f);
  h.axis = Vec3(0, 1, 0);
  h.autoConfigureConnectedAnchor = false;
  h.connectedAnchor = Vec3(0.0f);
  // The hinge is passive here; FixedUpdate switches its spring on and gives it a target angle.
  h.useLimits = h.useMotor = h.useSpring = false;
  h.enableCollision = false;
  h.enablePreprocessing = true;
  // 7. Axle.
  axleObject->SetParent(root, true);
  axleObject->SetLocalPosition(Vec3(0.0f));
  axleObject->SetLocalRotation(IdentityQuat());
  // A cap on angular speed would also cap driving speed: a tyre of radius 0.4 must turn at 50
  // rad/s to roll at 20 m/s.
  axleBody->SetMaxAngularVelocity(std::numeric_limits<float>::max());
  applyBodySettings(*axleBody);
  // 8. The visible wheel does not collide.
  for (Collider* c : self.GetComponentsInChildren<Collider>()) c->SetEnabled(false);
  // 9. Tyre.
  SphereCollider& tyre = *axleCollider;
  tyre.SetTrigger(false);
  tyre.SetSharedMaterial(wheelMaterial);
  tyre.SetCenter(Vec3(0.0f));
  tyre.SetRadius(wheelRadius);
  // 10. The tyre never touches its own vehicle's body. Triggers riding on the body (the pickup
  // volumes) never push anything, so there is nothing to ignore there.
  if (carBody)
    if (PhysicsSystem* physics = PhysicsSystem::Of(*this))
      for (Collider* c : carBody->Object().GetComponentsInChildren<Collider>())
        if (!c->IsTrigger()) physics->IgnoreCollision(tyre, *c);
  // 11. Axle joint: only the spin about the lateral axis is free.
  ConfigurableJoint& aj = *axleJoint;
  // Hanging from the steering body makes the axle turn with the steering, so x there stays the
  // spin axis that getForwardAngularVelocity reads.
  aj.connectedBody = steeringBody;
  aj.anchor = Vec3(0.0f);
  aj.axis = Vec3(1, 0, 0);
  aj.secondaryAxis = Vec3(0, 1, 0);
  aj.autoConfigureConnectedAnchor = false;
  aj.connectedAnchor = Vec3(0.0f);
  aj.enableCollision = false;
  aj.enablePreprocessing = true;
  aj.xMotion = aj.yMotion = aj.zMotion = ConfigurableJointMotion::Locked;
  aj.angularXMotion = ConfigurableJointMotion::Free;
  aj.angularYMotion = aj.angularZMotion = ConfigurableJointMotion::Locked;
}

// Lets mass, suspension, tyre radius and material be changed during play, taking effect on the
// next physics step. Poses, joint axes and motion locks are not touched here; those need reset.
void RovanWheel::refresh() {
  if (!wasInitialized || !springBody || !steeringBody || !axleBody) return;
  springBody->SetMass(wheelMass);
  springBody->SetInterpolation(static_cast<RigidbodyInterpolation>(rigidbodyInterpolation));
  springBody->SetDetectionMode(static_cast<CollisionDetectionMode>(collisionDetectionMode));
  springLimitSpring = {suspensionSpring, suspensionDamper};
  springJoint->linearLimitSpring = springLimitSpring;
  springJoint->connectedAnchor = initialAnchor + suspensionOffset;
  for (RigidBody* rb : {steeringBody.get(), axleBody.get()}) {
    rb->SetMass(wheelMass);
    rb->SetInterpolation(static_cast<RigidbodyInterpolation>(rigidbodyInterpolation));
    rb->SetDetectionMode(static_cast<CollisionDetectionMode>(collisionDetectionMode));
  }
  axleCollider->SetSharedMaterial(wheelMaterial);
  axleCollider->SetRadius(wheelRadius);
  axleBody->SetAngularDrag(0.0f);
}

// Enabling can come before initialize, when there is no chain to reset yet.
void RovanWheel::OnEnable() {
  if (wasInitialized) reset();
}

void RovanWheel::FixedUpdate() {
  if (!wasInitialized || !axleBody || !steeringHinge || !internalCollider) return;
  refresh();
  // Has to be read before resetCollision at the end of this step; OnCollisionStay sets the flag
  // again while contact lasts.
  touchingGroundLastFrame = internalCollider->isTouchingGround();
  RovanPlayer* player = parentPlayer.get();
  float a = motorAccelerationOverSpeed.Evaluate(player ? player->getForwardVelocityDelta() : 0.0f);
  float sign = invertSteering ? -1.0f : 1.0f;
  float spin = getForwardSpinVelocity();
  // Both the permission and the request are needed. The locked wheel skips the motor code
  // entirely, so no spin is written against the freeze.
  if (handbrakeEnabled && usingHandbrake) {
    axleBody->SetConstraints(kFreezeRotationX);
  } else {
    axleBody->SetConstraints(kFreezeNone);
    if (motorEnabled) {
      float maxSpeed = motorMaxSpeed * motorMaxSpeedMultiplier;
      float rate = motorDrag;
      float m = inputMotor;
      float forward = getRelativeVelocity().z;
      // A negative command while rolling forward brakes first: the target becomes 0 at the braking
      // rate, and only once speed is down to minBrakingSpeed does the command drive in reverse.
      // Tank-steered wheels are exempt, since their negative commands also come from turning.
      if (inputMotor < 0.0f && forward > minBrakingSpeed && tankControl == 0.0f) {
        rate = brakingForce;
        m = 0.0f;
      }
      // Above top speed the throttle is dropped, and the spin falls towards 0 at the drag rate.
      if (forward > maxSpeed) m = 0.0f;
      // Slides from the coasting or braking rate to the engine's by the size of the command: with
      // drag 5 and engine 15, half throttle gives 5 + 10 * 0.5 = 10.
      rate =
          rate + (a * motorAcceleration * motorAccelerationMultiplier - rate) * std::min(std::fabs(m), 1.0f);
      float target = maxSpeed * m;
      float step = GetEngine().GetTime().fixedDeltaTime * rate;
      // Within one step of the target the spin lands on it exactly; otherwise it would keep
      // jumping to either side. At rate 10 and a 0.02 s step the change is 0.2, so with target 20
      // a spin of 5 becomes 5.2 and 19.9 becomes 20.
      if (std::fabs(target - spin) <= step)
        spin = target;
      else
        spin = target - spin >= 0.0f ? spin + step : spin - step;
      setForwardSpinVelocity(spin);
    }
  }
  RovanBody* body = player ? player->getCarBody() : nullptr;
  float v = body ? body->getForwardVelocity() : 0.0f;
  // The curves take speed as a share of 50, so 25 reads them at 0.5. Sideways speed above
  // minDriftSpeed, in either direction, switches to the drift curve.
  float f = steeringOverSpeed.Evaluate(v / 50.0f);
  if (std::fabs(getRelativeVelocity().x) > minDriftSpeed) f = steeringOverSpeedDrift.Evaluate(v / 50.0f);
  HingeJoint& h = *steeringHinge;
  h.useLimits = false;
  h.useMotor = false;
  h.useSpring = true;
  // Steering is a spring target, not a set angle, so the wheel swings towards it. A factor of 0.5,
  // full input, inverted steering and a 30 degree maximum aim at -15; disabled steering aims at 0,
  // straight ahead.
  h.spring = {steeringSpring, steeringDamper,
              steeringEnabled ? f * inputSteering * sign * steeringMaxAngle : 0.0f};
  internalCollider->resetCollision();
}

void RovanWheel::Update() {
  if (!wasInitialized || !wheelRootObject || !axleObject) return;
  // Scale flows the other way from the pose: from the visible wheel to the physical chain.
  wheelRootObject->SetLocalScale(Object().LocalScale());
  Object().SetPositionAndRotation(axleObject->Position(), axleObject->Rotation());
}

// Uses the steering body because it does not roll: x is sideways slip and z is speed along the
// tyre. Gives zero before the chain exists.
Vec3 RovanWheel::getRelativeVelocity() const {
  RigidBody* s = steeringBody.get();
  return s ? glm::inverse(s->Rotation()) * s->Velocity() : Vec3(0.0f);
}

// Measured against the steering body, as the axle's own frame turns with the tyre.
Vec3 RovanWheel::getForwardAngularVelocity() const {
  RigidBody* s = steeringBody.get();
  RigidBody* a = axleBody.get();
  return s && a ? glm::inverse(s->Rotation()) * a->AngularVelocity() : Vec3(0.0f);
}

void RovanWheel::setForwardAngularVelocity(const Vec3& v) {
  RigidBody* s = steeringBody.get();
  RigidBody* a = axleBody.get();
  if (s && a) a->SetAngularVelocity(s->Rotation() * v);
}

// Angular speed times radius gives the tyre's surface speed, comparable with ground speed: 50
// rad/s at radius 0.4 is 20.
float RovanWheel::getForwardSpinVelocity() const {
  SphereCollider* c = axleCollider.get();
  return c ? getForwardAngularVelocity().x * c->Radius() : 0.0f;
}

// Replaces only the x part, so turning about the other two axes is kept. The radius must not be 0,
// as it is the divisor.
void RovanWheel::setForwardSpinVelocity(float v) {
  SphereCollider* c = axleCollider.get();
  if (!c) return;
  Vec3 w = getForwardAngularVelocity();
  w.x = v / c->Radius();
  setForwardAngularVelocity(w);
}

// Stops all three links together; one left moving would pull the others along through the joints.
// Commands and poses stay as they are.
void RovanWheel::immobilize() {
  for (RigidBody* rb : {axleBody.get(), springBody.get(), steeringBody.get()})
    if (rb) {
      rb->SetVelocity(Vec3(0.0f));
      rb->SetAngularVelocity(Vec3(0.0f));
    }
}

Vec3 RovanWheel::getPosition() const { return axleBody ? axleBody->Position() : Object().Position(); }
Quat RovanWheel::getRotation() const { return axleBody ? axleBody->Rotation() : Object().Rotation(); }

// Moving the chain's root takes the three bodies with it. The visible wheel is not reparented,
// since Update places it from the axle.
void RovanWheel::setParent(SceneObject* parent) {
  if (wheelRootObject) wheelRootObject->SetParent(parent, true);
}

// The value outlives the contact, so an airborne wheel still reports its last floor. If the tyre
// touches two floors in one step, the later callback wins.
void RovanWheel::onCollisionStay(const Collision& collision) {
  floorType = FloorTypeOf(collision.MaterialName());
}
void RovanWheel::onCollisionEnter(const Collision&) {}
void RovanWheel::onCollisionExit(const Collision&) {}
void RovanWheel::onTriggerStay(Collider&) {}
void RovanWheel::onTriggerEnter(Collider&) {}
void RovanWheel::onTriggerExit(Collider&) {}

void RovanWheelCollider::OnCollisionEnter(const Collision& c) {
  if (wheel) wheel->onCollisionEnter(c);
}
// Stay events alone ground the wheel. Exit does not clear the flag, so leaving one of two touched
// floors cannot unground the tyre.
void RovanWheelCollider::OnCollisionStay(const Collision& c) {
  if (wheel) wheel->onCollisionStay(c);
  isGrounded = true;
}
void RovanWheelCollider::OnCollisionExit(const Collision& c) {
  if (wheel) wheel->onCollisionExit(c);
}
void RovanWheelCollider::OnTriggerEnter(Collider& o) {
  if (wheel) wheel->onTriggerEnter(o);
}
// Trigger contact leaves isGrounded alone, so passing through a trigger volume does not count as
// touching ground.
void RovanWheelCollider::OnTriggerStay(Collider& o) {
  if (wheel) wheel->onTriggerStay(o);
}
void RovanWheelCollider::OnTriggerExit(Collider& o) {
  if (wheel) wheel->onTriggerExit(o);
}

}  // namespace ridgeline
