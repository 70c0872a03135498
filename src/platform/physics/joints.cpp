// Joints: the 6-DOF spring constraint behind a configurable joint, its frames and its parameters.

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/transform.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace ridgeline::physics_detail {

namespace {

// The quaternion turns the joint's x onto the axis and its y onto the part of the secondary axis
// at right angles to it. Axis (0,0,2) with secondary (0,1,0) gives x (0,0,1), y (0,1,0), z
// (-1,0,0). A near-zero axis falls back to (1,0,0).
Quat BasisFrom(const Vec3& axis, const Vec3& secondary) {
  Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
  Vec3 y = secondary - x * glm::dot(x, secondary);
  // A zero or parallel secondary leaves nothing to normalize, so a helper that cannot be parallel
  // to x replaces it: for axis (0,1,0), x.y is 1 and the helper is (0,0,1).
  if (glm::length(y) < 1e-6f) {
    Vec3 helper = std::fabs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    y = helper - x * glm::dot(x, helper);
  }
  y = glm::normalize(y);
  Vec3 z = glm::cross(x, y);
  return glm::quat_cast(glm::mat3(x, y, z));
}

Vec3 SecondaryOf(const Joint& j) {
  if (auto* cj = dynamic_cast<const ConfigurableJoint*>(&j)) return cj->secondaryAxis;
  return Vec3(0, 1, 0);
}

void PushMotion(std::vector<float>& p, ConfigurableJointMotion m) { p.push_back(static_cast<float>(m)); }
void PushLimit(std::vector<float>& p, const SoftJointLimit& l) {
  p.push_back(l.limit);
  p.push_back(l.bounciness);
}

// Fills p with what the joint's Bullet limits and drives are built from (reuses p's storage).
void ParamsInto(const Joint& j, std::vector<float>& p) {
  p.clear();
  if (auto* cj = dynamic_cast<const ConfigurableJoint*>(&j)) {
    // The leading 0 or 1 keeps the two kinds' lists apart; a joint of neither kind leaves the list
    // empty.
    p.push_back(0);
    for (auto m :
         {cj->xMotion, cj->yMotion, cj->zMotion, cj->angularXMotion, cj->angularYMotion, cj->angularZMotion})
      PushMotion(p, m);
    PushLimit(p, cj->linearLimit);
    p.push_back(cj->linearLimitSpring.spring);
    p.push_back(cj->linearLimitSpring.damper);
    for (auto* l : {&cj->lowAngularXLimit, &cj->highAngularXLimit, &cj->angularYLimit, &cj->angularZLimit})
      PushLimit(p, *l);
  } else if (auto* h = dynamic_cast<const HingeJoint*>(&j)) {
    p = {1,
         h->useSpring ? 1.0f : 0.0f,
         h->spring.spring,
         h->spring.damper,
         h->spring.targetPosition,
         h->useLimits ? 1.0f : 0.0f,
         h->limits.min,
         h->limits.max,
         h->limits.bounciness,
         h->useMotor ? 1.0f : 0.0f,
         h->motor.targetVelocity,
         h->motor.force};
  }
}

void ApplyMotion(btGeneric6DofSpring2Constraint& c, int i, ConfigurableJointMotion m, float lo, float hi,
                 float bounce) {
  c.enableSpring(i, false);
  switch (m) {
    case ConfigurableJointMotion::Locked:
      c.setLimit(i, 0, 0);
      break;
    case ConfigurableJointMotion::Free:
      // Bullet takes a lower limit above the upper one as no limit at all, and equal limits as a
      // lock.
      c.setLimit(i, 1, -1);
      break;
    case ConfigurableJointMotion::Limited:
      c.setLimit(i, lo, hi);
      c.setBounce(i, bounce);
      break;
  }
}

}  // namespace

// Picks the smallest update that covers what changed: release, full build, frames only or
// parameters only. While a needed body is out of the world the joint has no constraint, and a
// later call builds it.
void World::SyncJoint(Joint& j) {
  JointState& st = *j.state_;
  RigidBody* own = j.Object().GetComponent<RigidBody>();
  RigidBody* other = j.connectedBody.get();
  bool ownReady = own && own->state_ && own->state_->inWorld;
  bool otherReady = !other || (other->state_ && other->state_->inWorld);
  if (st.constraint && (st.bodyB.get() != own || st.appliedConnected != other || !ownReady || !otherReady)) {
    // A new partner means a new rest orientation; a partner that merely went away keeps the old one.
    if (st.bodyB.get() != own || st.appliedConnected != other) st.recapture = true;
    ReleaseJoint(j);
  } else if (!st.constraint && st.hasRest && st.appliedConnected != other) {
    // The partner changed while no constraint existed, so the stored rest orientation is relative
    // to the wrong body.
    st.recapture = true;
  }
  // No connected body counts as ready, since the joint then holds to the world; a joint from a
  // body to itself is never built.
  if (!ownReady || !otherReady || other == own) return;
  Vec3 secondary = SecondaryOf(j);
  if (!st.constraint || st.rebuild || st.appliedAxis != j.axis || st.appliedSecondary != secondary ||
      st.appliedCollision != j.enableCollision) {
    // Only a new axis measures the rest pose again. Toggling collision also rebuilds, but must not
    // turn the joint's current bend into its new zero.
    if (st.appliedAxis != j.axis || st.appliedSecondary != secondary) st.recapture = true;
    BuildJoint(j);
    return;
  }
  if (st.appliedAnchor != j.anchor || st.appliedConnectedAnchor != j.connectedAnchor ||
      st.appliedAuto != j.autoConfigureConnectedAnchor || st.appliedComB != own->centerOfMass_ ||
      (other && st.appliedComA != other->centerOfMass_))
    ApplyJointFrames(j);
  static thread_local std::vector<float> now;
  ParamsInto(j, now);
  if (now != st.appliedParams) ApplyJointParams(j);
}

// Both bodies must already be in the world, as SyncJoint checks, because their Bullet bodies are
// dereferenced here.
void World::BuildJoint(Joint& j) {
  JointState& st = *j.state_;
  if (st.constraint) ReleaseJoint(j);
  RigidBody* own = j.Object().GetComponent<RigidBody>();
  RigidBody* other = j.connectedBody.get();
  st.bodyB = own;
  st.bodyA = other;
  st.appliedConnected = other;
  st.rbB = own->state_->body.get();
  // Bullet's fixed body sits at the origin, so frames against it are in world space.
  st.rbA = other ? other->state_->body.get() : &btTypedConstraint::getFixedBody();
  st.basis = BasisFrom(j.axis, SecondaryOf(j));
  if (st.recapture || !st.hasRest) {
    Quat rb = own->Object().Rotation();
    Quat ra = other ? other->Object().Rotation() : IdentityQuat();
    // The own body's rotation as seen from the partner: 50 degrees against 30 about the same axis
    // gives 20. Without a partner it is the world rotation.
    st.restBInA = glm::inverse(ra) * rb;
    st.recapture = false;
    st.hasRest = true;
  }
  btTransform identity = btTransform::getIdentity();
  // Bullet's angles read as the rotation of its body A relative to B, so A is this joint's own body.
  st.constraint =
      std::make_unique<btGeneric6DofSpring2Constraint>(*st.rbB, *st.rbA, identity, identity, RO_XYZ);
  st.appliedAxis = j.axis;
  st.appliedSecondary = SecondaryOf(j);
  st.appliedCollision = j.enableCollision;
  ApplyJointFrames(j);
  ApplyJointParams(j);
  for (int i = 0; i < 6; ++i) st.constraint->setParam(BT_CONSTRAINT_STOP_ERP, sys.settings_.jointErp, i);
  // Bullet's flag disables collision between the linked bodies, hence the negation. It is read
  // only on adding, so SyncJoint rebuilds when the setting changes.
  world.addConstraint(st.constraint.get(), !j.enableCollision);
  // Joined bodies never sleep: one side asleep would hold the other still.
  Wake(*own);
  own->state_->joints.push_back(&j);
  if (other) {
    Wake(*other);
    other->state_->joints.push_back(&j);
  }
  st.rebuild = false;
}

// Both frames coincide in the rest orientation, because the partner's frame carries the rest
// rotation times the same basis. Joint angles therefore read zero there.
void World::ApplyJointFrames(Joint& j) {
  JointState& st = *j.state_;
  RigidBody* own = st.bodyB.get();
  RigidBody* other = st.bodyA.get();
  // Bullet measures frames from the centre of mass: anchor (0,1,0) with centre (0,0.25,0) gives
  // origin (0,0.75,0). A moved centre therefore needs new frames.
  btTransform frameB(ToBt(st.basis), ToBt(j.anchor - own->centerOfMass_));
  btTransform frameA;
  Quat rotA = st.restBInA * st.basis;
  if (j.autoConfigureConnectedAnchor) {
    Vec3 world = own->Object().TransformPoint(j.anchor);
    // The result is written back to the joint, and recorded below only afterwards, so SyncJoint
    // does not mistake it for an edit.
    j.connectedAnchor = other ? other->Object().InverseTransformPoint(world) : world;
  }
  Vec3 pa = other ? j.connectedAnchor - other->centerOfMass_ : j.connectedAnchor;
  frameA = btTransform(ToBt(rotA), ToBt(pa));
  st.constraint->setFrames(frameB, frameA);
  st.appliedAnchor = j.anchor;
  st.appliedConnectedAnchor = j.connectedAnchor;
  st.appliedAuto = j.autoConfigureConnectedAnchor;
  st.appliedComB = own->centerOfMass_;
  st.appliedComA = other ? other->centerOfMass_ : Vec3(0.0f);
}

void World::ApplyJointParams(Joint& j) {
  JointState& st = *j.state_;
  btGeneric6DofSpring2Constraint& c = *st.constraint;
  // Motors and springs are cleared first because the branches below only switch them on; a hinge
  // whose motor was turned off would otherwise keep driving.
  for (int i = 0; i < 6; ++i) {
    c.enableMotor(i, false);
    c.enableSpring(i, false);
  }
  if (auto* cj = dynamic_cast<ConfigurableJoint*>(&j)) {
    const SoftJointLimit& ll = cj->linearLimit;
    const SoftJointLimitSpring& ls = cj->linearLimitSpring;
    ConfigurableJointMotion lin[3] = {cj->xMotion, cj->yMotion, cj->zMotion};
    for (int i = 0; i < 3; ++i) {
      if (lin[i] == ConfigurableJointMotion::Limited && ls.spring > 0.0f) {
        // With a spring the stops are opened and the axis is pulled toward 0 instead; the limit
        // distance plays no part. Passing false keeps Bullet from reducing the stiffness or
        // damping for stability.
        c.setLimit(i, 1, -1);
        c.enableSpring(i, true);
        c.setStiffness(i, ls.spring, false);
        c.setDamping(i, ls.damper, false);
        c.setEquilibriumPoint(i, 0.0f);
      } else {
        ApplyMotion(c, i, lin[i], -ll.limit, ll.limit, ll.bounciness);
      }
    }
    // X has separate low and high limits, so -30 and 45 degrees become about -0.52 and 0.79
    // radians, with the low limit's bounciness serving both ends. Y and Z use one value as plus
    // and minus.
    ApplyMotion(c, 3, cj->angularXMotion, cj->lowAngularXLimit.limit * kDeg2Rad,
                cj->highAngularXLimit.limit * kDeg2Rad, cj->lowAngularXLimit.bounciness);
    ApplyMotion(c, 4, cj->angularYMotion, -cj->angularYLimit.limit * kDeg2Rad,
                cj->angularYLimit.limit * kDeg2Rad, cj->angularYLimit.bounciness);
    ApplyMotion(c, 5, cj->angularZMotion, -cj->angularZLimit.limit * kDeg2Rad,
                cj->angularZLimit.limit * kDeg2Rad, cj->angularZLimit.bounciness);
  } else if (auto* h = dynamic_cast<HingeJoint*>(&j)) {
    // A hinge locks everything but index 3, the rotation about the joint's x, which BasisFrom laid
    // along the axis.
    for (int i = 0; i < 3; ++i) c.setLimit(i, 0, 0);
    c.setLimit(4, 0, 0);
    c.setLimit(5, 0, 0);
    if (h->useLimits) {
      c.setLimit(3, h->limits.min * kDeg2Rad, h->limits.max * kDeg2Rad);
      c.setBounce(3, h->limits.bounciness);
    } else {
      c.setLimit(3, 1, -1);
    }
    if (h->useSpring) {
      c.enableSpring(3, true);
      c.setStiffness(3, h->spring.spring, false);
      c.setDamping(3, h->spring.damper, false);
      // The target angle counts from the rest orientation, not from the current pose.
      c.setEquilibriumPoint(3, h->spring.targetPosition * kDeg2Rad);
    }
    if (h->useMotor) {
      c.enableMotor(3, true);
      c.setTargetVelocity(3, h->motor.targetVelocity * kDeg2Rad);
      c.setMaxMotorForce(3, h->motor.force);
    }
  }
  // Recorded from the joint as just applied, so SyncJoint skips this work until a value differs.
  ParamsInto(j, st.appliedParams);
}

}  // namespace ridgeline::physics_detail
