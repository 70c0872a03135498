/*
 * Holds the driver's commands in fields and copies them into the wheels on each physics step, so a
 * value written between steps acts on the next one. Start binds the body, then the wheels, and
 * sets `wasCreated` last, which is what lets FixedUpdate work. The motion queries forward to the
 * body and give 0 without one, while position and rotation fall back to the root object. The root
 * and the body can drift apart; recenter realigns them, and setPosition and setRotation depend on
 * that.
 */
#include "vehicle/rovan_player.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_wheel.h"

namespace ridgeline {

RovanPlayer::RovanPlayer() { ReceiveHooks(kHookFixedUpdate); }

void RovanPlayer::Start() {
  SceneObject& root = Object();
  // The body first: every wheel joins its suspension to the body's rigid body.
  carBody = root.GetComponentInChildren<RovanBody>();
  if (RovanBody* b = carBody.get()) b->initialize(this);
  wheels.clear();
  for (RovanWheel* w : root.GetComponentsInChildren<RovanWheel>()) wheels.emplace_back(w);
  for (auto& w : wheels)
    if (w) w->initialize(this);
  // A sibling of the root, not a child, so it stays put when recenter moves the root.
  SceneObject* temp = GetEngine().CreateObject("temp " + root.Name(), root.Parent());
  tempContainer = temp;
  initialPosition = root.Position();
  initialRotation = root.Rotation();
  wasCreated = true;
}

void RovanPlayer::FixedUpdate() {
  if (!wasCreated) return;
  float b = std::clamp(boostDelta, 0.0f, 1.0f);
  for (auto& ref : wheels) {
    RovanWheel* w = ref.get();
    if (!w) continue;
    // Blends from 1 to the full multiplier: with a multiplier of 2, a boost of 0.5 gives 1.5 and
    // no boost gives 1.
    w->setAccelerationMultiplier(1.0f + b * (boostAccelerationMultiplier - 1.0f));
    // Steering goes in here too, because a tank-steered wheel mixes it into its motor command.
    w->setMotor(motorDelta, steeringDelta);
    w->setSteering(steeringDelta);
    w->setHandbrake(applyHandbrake);
  }
}

RigidBody* RovanPlayer::getPhysicsBody() const { return carBody ? carBody->getPhysicsBody() : nullptr; }

float RovanPlayer::getWheelsMaxSpeed() const {
  float result = 0.0f;
  for (auto& ref : wheels)
    if (RovanWheel* w = ref.get(); w && w->motorMaxSpeed > result)
      result = w->motorMaxSpeed * w->motorMaxSpeedMultiplier;
  return result;
}

// Feeds the wheels' acceleration curve; negative in reverse, and 0 when no wheel has a top speed.
// With one wheel of top speed 20 and multiplier 2, 10 forward gives 10 / 40 * 2 = 0.5, a share of
// the unmultiplied 20.
float RovanPlayer::getForwardVelocityDelta() const {
  float max = getWheelsMaxSpeed();
  if (max == 0.0f) return 0.0f;
  RovanWheel* first = wheels.empty() ? nullptr : wheels.front().get();
  return getForwardVelocity() / max * (first ? first->motorMaxSpeedMultiplier : 1.0f);
}

// For spins of 3 and -5, direction -1 gives -5, 1 gives 3, and 0 gives -5, the largest magnitude
// with its sign kept. Other directions give 0.
float RovanPlayer::getWheelsMaxSpin(int direction) const {
  if (direction < -1 || direction > 1) return 0.0f;
  float result = 0.0f;
  for (auto& ref : wheels) {
    RovanWheel* w = ref.get();
    if (!w) continue;
    float s = w->getForwardSpinVelocity();
    if (direction == -1)
      result = std::min(result, s);
    else if (direction == 1)
      result = std::max(result, s);
    else if (std::fabs(s) > std::fabs(result))
      result = s;
  }
  return result;
}

float RovanPlayer::getPitchAngle() const { return carBody ? carBody->getPitchAngle() : 0.0f; }
float RovanPlayer::getRollAngle() const { return carBody ? carBody->getRollAngle() : 0.0f; }
float RovanPlayer::getVelocity() const { return carBody ? carBody->getVelocity() : 0.0f; }
float RovanPlayer::getForwardVelocity() const { return carBody ? carBody->getForwardVelocity() : 0.0f; }
float RovanPlayer::getLateralVelocity() const { return carBody ? carBody->getLateralVelocity() : 0.0f; }
float RovanPlayer::getVerticalVelocity() const { return carBody ? carBody->getVerticalVelocity() : 0.0f; }

bool RovanPlayer::isGrounded() const {
  for (auto& ref : wheels)
    if (ref && ref->isTouchingGround()) return true;
  return false;
}

// Looks for a wheel off the ground, so with no wheels the answer is true, while isGrounded answers
// false.
bool RovanPlayer::isFullyGrounded() const {
  for (auto& ref : wheels)
    if (ref && !ref->isTouchingGround()) return false;
  return true;
}

bool RovanPlayer::isPartiallyGrounded() const { return isGrounded() && !isFullyGrounded(); }

// A vehicle lying on its roof is not in the air, because the body's own contact counts.
bool RovanPlayer::inAir() const { return !isGrounded() && !(carBody && carBody->isGrounded); }

// The command fields stay as they are, so a motorDelta still set drives the wheels again on the
// next step.
void RovanPlayer::immobilize() {
  for (auto& ref : wheels)
    if (ref) ref->immobilize();
  if (carBody) carBody->immobilize();
}

Vec3 RovanPlayer::getPosition() const { return carBody ? carBody->getPosition() : Object().Position(); }
Quat RovanPlayer::getRotation() const { return carBody ? carBody->getRotation() : Object().Rotation(); }

void RovanPlayer::translate(const Vec3& offset) { setPosition(getPosition() + offset); }
// Multiplying on the right applies `r` about the vehicle's own axes, whereas translate's offset is
// in world axes.
void RovanPlayer::rotate(const Quat& r) { setRotation(getRotation() * r); }

// The first recenter makes moving the root equal to moving the body. With the root at 0 and the
// body at 10, setting 15 directly would carry the body to 25; aligned at 10 first, both land on
// 15.
void RovanPlayer::setPosition(const Vec3& p) {
  recenter();
  Object().SetPosition(p);
  recenter();
}

void RovanPlayer::setRotation(const Quat& r) {
  recenter();
  Object().SetRotation(r);
  recenter();
}

void RovanPlayer::recenter() {
  SceneObject* temp = tempContainer.get();
  if (!temp || !carBody || !carBody->getPhysicsBody()) return;
  temp->SetPositionAndRotation(carBody->getPosition(), carBody->getRotation());
  // The parts hang from the temporary object while the root moves; left under the root, they would
  // be dragged along with it.
  setParent(temp);
  Object().SetPositionAndRotation(temp->Position(), temp->Rotation());
  setParent(&Object());
}

void RovanPlayer::setParent(SceneObject* parent) {
  currentParent = parent;
  if (carBody) carBody->setParent(parent);
  for (auto& ref : wheels)
    if (ref) ref->setParent(parent);
}

}  // namespace ridgeline
