/*
 * Finds or adds the vehicle's rigid body, keeps its settings applied, and damps roll and pitch by
 * steering its spin. initialize must run first: FixedUpdate does nothing until it has set
 * wasInitialized. Each fixed step then reapplies the settings, reads the spin in body axes, blends
 * the roll and pitch parts towards a correcting spin and writes the result back. The query and
 * move methods share carBody and fall back to zero, the object's transform or no action while it
 * is empty. Contacts come in through RovanBodyCollider.
 */
#include "vehicle/rovan_body.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

RovanBody::RovanBody() { ReceiveHooks(kHookFixedUpdate); }

// Degrees between two vectors of any length, from 0 to 180. A zero vector gives 0 instead of a
// division by zero.
float RovanBody::Angle(const Vec3& a, const Vec3& b) {
  double root = std::sqrt(static_cast<double>(glm::dot(a, a)) * glm::dot(b, b));
  if (root < 1e-15) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN, hence
  // the clamp.
  double c = std::clamp(glm::dot(a, b) / root, -1.0, 1.0);
  return static_cast<float>(std::acos(c)) * 57.29578f;
}

// 270 becomes -90 and -180 becomes 180, so the result lies in (-180, 180].
float RovanBody::WrapAngle(float x) {
  float r = x - 360.0f * std::floor(x / 360.0f);
  // A tiny negative x rounds up to 360 here; the clamp bounds such rounding and the next line
  // turns 360 into 0.
  r = std::clamp(r, 0.0f, 360.0f);
  if (r > 180.0f) r -= 360.0f;
  return r;
}

void RovanBody::initialize(RovanPlayer* parent) {
  parentPlayer = parent;
  RigidBody* rb = getPhysicsBody();
  if (!rb) {
    rb = Object().AddComponent<RigidBody>();
    carBody = rb;
  }
  // Needs carBody, so it comes after the lookup. Only this call passes true: drag, gravity and the
  // kinematic flag are set once, and later changes to them survive refresh.
  applyBodySettings(true);
  auto* relay = Object().AddComponent<RovanBodyCollider>();
  relay->initialize(this);
  internalCollider = relay;
  // Set last, so that FixedUpdate starts only once the body and the relay exist.
  wasInitialized = true;
}

RigidBody* RovanBody::getPhysicsBody() {
  if (!carBody) carBody = Object().GetComponentInChildren<RigidBody>();
  return carBody.get();
}

// Without a body this does nothing. The part outside the full block runs on each refresh, so a new
// bodyMass or centerOfMass takes effect at the next fixed step.
void RovanBody::applyBodySettings(bool full) {
  RigidBody* rb = carBody.get();
  if (!rb) return;
  rb->SetCenterOfMass(centerOfMass);
  rb->SetMass(bodyMass);
  rb->SetAngularDrag(0.0f);
  rb->SetInterpolation(static_cast<RigidbodyInterpolation>(rigidbodyInterpolation));
  rb->SetDetectionMode(static_cast<CollisionDetectionMode>(collisionDetectionMode));
  if (full) {
    rb->SetDrag(0.0f);
    rb->SetUseGravity(true);
    rb->SetKinematic(false);
  }
}

void RovanBody::FixedUpdate() {
  if (wasInitialized) refresh(GetEngine().GetTime().fixedDeltaTime);
}

void RovanBody::refresh(float deltaTime) {
  applyBodySettings(false);
  if (!carBody) return;
  RovanPlayer* player = parentPlayer.get();
  float ratio = player ? player->getForwardVelocityDelta() : 0.0f;
  // Both counters edit this one copy, which is written back at the end; yaw, w.y, passes through
  // unchanged.
  Vec3 w = getForwardAngularVelocity();
  // Moves one spin axis towards a spin against the tilt. With angle 10, target 0, force 1 and a
  // curve value of 1, the goal is -1 rad/s; smoothing 5 over a 0.02 s step gives t = 0.1, so a
  // spin of 0 becomes -0.1.
  auto counter = [&](float& axis, float angle, float target, float force, float smoothing,
                     const AnimationCurve& curve) {
    float k = curve.Evaluate(ratio);
    float d = angle - target;
    float direction = d >= 0.0f ? -1.0f : 1.0f;
    float e = WrapAngle(target - angle);
    float magnitude = std::min(std::fabs(e), force);
    float t = smoothing == 0.0f ? 1.0f : smoothing * deltaTime;
    // Keeps a long step from overshooting the goal: t = 1 lands on it exactly.
    t = std::clamp(t, 0.0f, 1.0f);
    axis = axis + (k * direction * magnitude - axis) * t;
  };
  if (rollCounterForce != 0.0f && canCounterRotation(rollCounterMode))
    counter(w.z, getRollAngle(), rollCounterTargetAngle, rollCounterForce, rollCounterSmoothing,
            rollCounterOverSpeed);
  if (pitchCounterForce != 0.0f && canCounterRotation(pitchCounterMode))
    counter(w.x, getPitchAngle(), pitchCounterTargetAngle, pitchCounterForce, pitchCounterSmoothing,
            pitchCounterOverSpeed);
  setForwardAngularVelocity(w);
}

float RovanBody::getPitchAngle() const {
  // The nose is 90 degrees from straight up when level, so subtracting 90 makes level read 0.
  return WrapAngle(Angle(Forward(getRotation()), Vec3(0, 1, 0)) - 90.0f);
}

float RovanBody::getRollAngle() const {
  return WrapAngle(Angle(Right(getRotation()), Vec3(0, -1, 0)) - 90.0f);
}

// Grounding comes from the player's wheels, not from this body's isGrounded. Without a player only
// Always returns true.
bool RovanBody::canCounterRotation(CounterMode m) const {
  RovanPlayer* p = parentPlayer.get();
  switch (m) {
    case CounterMode::Always:
      return true;
    case CounterMode::InAir:
      return p && !p->isGrounded();
    case CounterMode::FullyGrounded:
      return p && p->isFullyGrounded();
    case CounterMode::PartiallyGrounded:
      return p && p->isPartiallyGrounded();
    case CounterMode::PartiallyOrFullyGrounded:
      return p && p->isGrounded();
    case CounterMode::Never:
      break;
  }
  return false;
}

Vec3 RovanBody::getForwardAngularVelocity() const {
  RigidBody* rb = carBody.get();
  // The inverse rotation turns world spin into body axes; setForwardAngularVelocity applies the
  // opposite turn.
  return rb ? glm::inverse(rb->Rotation()) * rb->AngularVelocity() : Vec3(0.0f);
}

void RovanBody::setForwardAngularVelocity(const Vec3& v) {
  if (RigidBody* rb = carBody.get()) rb->SetAngularVelocity(rb->Rotation() * v);
}

// Acceleration mode leaves mass out, so a heavy body gains as much speed as a light one. A force
// of 600 in a 0.02 s frame is passed on as 12.
void RovanBody::addForceAcceleration(float force) {
  if (RigidBody* rb = carBody.get())
    rb->AddForce(Forward(rb->Rotation()) * GetEngine().GetTime().deltaTime * force, ForceMode::Acceleration);
}

float RovanBody::getForwardVelocity() const {
  RigidBody* rb = carBody.get();
  return rb ? glm::dot(rb->Velocity(), Forward(rb->Rotation())) : 0.0f;
}
// Signed like the other axis queries: positive means moving to the body's right. getVelocity alone
// gives an unsigned speed.
float RovanBody::getLateralVelocity() const {
  RigidBody* rb = carBody.get();
  return rb ? glm::dot(rb->Velocity(), Right(rb->Rotation())) : 0.0f;
}
float RovanBody::getVerticalVelocity() const {
  RigidBody* rb = carBody.get();
  return rb ? glm::dot(rb->Velocity(), Up(rb->Rotation())) : 0.0f;
}
float RovanBody::getVelocity() const {
  RigidBody* rb = carBody.get();
  return rb ? glm::length(rb->Velocity()) : 0.0f;
}

Vec3 RovanBody::getPosition() const {
  RigidBody* rb = carBody.get();
  return rb ? rb->Position() : Object().Position();
}
Quat RovanBody::getRotation() const {
  RigidBody* rb = carBody.get();
  return rb ? rb->Rotation() : Object().Rotation();
}
void RovanBody::setPosition(const Vec3& p) {
  if (RigidBody* rb = carBody.get()) rb->SetPosition(p);
}
void RovanBody::setRotation(const Quat& r) {
  if (RigidBody* rb = carBody.get()) rb->SetRotation(r);
}
// The offset is in world axes, while rotate multiplies on the right and so turns about the body's
// own axes.
void RovanBody::translate(const Vec3& offset) {
  if (RigidBody* rb = carBody.get()) rb->SetPosition(rb->Position() + offset);
}
void RovanBody::rotate(const Quat& r) {
  if (RigidBody* rb = carBody.get()) rb->SetRotation(rb->Rotation() * r);
}
// Clears the present motion only; later forces can move the body again.
void RovanBody::immobilize() {
  if (RigidBody* rb = carBody.get()) {
    rb->SetVelocity(Vec3(0.0f));
    rb->SetAngularVelocity(Vec3(0.0f));
  }
}
void RovanBody::setParent(SceneObject* parent) {
  // Moves the object that holds the rigid body, which may be a descendant of this component's
  // object.
  if (RigidBody* rb = carBody.get()) rb->Object().SetParent(parent, true);
}

void RovanBody::onCollisionStay(const Collision&) { isGrounded = true; }
void RovanBody::onCollisionEnter(const Collision&) {}
void RovanBody::onCollisionExit(const Collision&) { isGrounded = false; }
void RovanBody::onTriggerStay(Collider&) {}
void RovanBody::onTriggerEnter(Collider&) {}
void RovanBody::onTriggerExit(Collider&) {}

// RovanBody seals its own engine contact hooks as empty, so contacts reach it only through this
// relay. The calls go to virtual methods, which a subclass can override.
void RovanBodyCollider::OnCollisionEnter(const Collision& c) {
  if (body) body->onCollisionEnter(c);
}
void RovanBodyCollider::OnCollisionStay(const Collision& c) {
  if (body) body->onCollisionStay(c);
}
void RovanBodyCollider::OnCollisionExit(const Collision& c) {
  if (body) body->onCollisionExit(c);
}
void RovanBodyCollider::OnTriggerEnter(Collider& o) {
  if (body) body->onTriggerEnter(o);
}
void RovanBodyCollider::OnTriggerStay(Collider& o) {
  if (body) body->onTriggerStay(o);
}
void RovanBodyCollider::OnTriggerExit(Collider& o) {
  if (body) body->onTriggerExit(o);
}

}  // namespace ridgeline
