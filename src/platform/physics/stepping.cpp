// One physics step: forces, sub-steps, fault recovery, and the poses written back to the objects
// (interpolated where a body asks for it).

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>

#include "platform/base/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace ridgeline::physics_detail {

namespace {

bool Finite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// A body that sleeps, as opposed to a static collider (which Bullet also files as asleep).
RigidBody* Sleeper(const btCollisionObject* o) {
  if (o->isStaticOrKinematicObject() || o->getActivationState() != ISLAND_SLEEPING) return nullptr;
  const auto* link = static_cast<const Link*>(o->getUserPointer());
  return link ? link->body : nullptr;
}

// Kinetic energy per kilogram: what a body's sleep threshold is measured against.
float Energy(const btRigidBody& b) {
  btVector3 w = b.getWorldTransform().getBasis().transpose() * b.getAngularVelocity();
  btVector3 inv = b.getInvInertiaDiagLocal();
  float turning = 0.0f;
  for (int k = 0; k < 3; ++k)
    if (inv[k] > 0.0f) turning += w[k] * w[k] / inv[k];
  return 0.5f * (b.getLinearVelocity().length2() + turning * b.getInvMass());
}

}  // namespace

void DynamicsWorld::calculateSimulationIslands() {
  // A woken body wakes what rests on it in the same sub-step, so a stack comes down together.
  for (bool woke = true; woke;) {
    woke = false;
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
      btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
      RigidBody* s0 = Sleeper(m->getBody0());
      RigidBody* s1 = Sleeper(m->getBody1());
      if (!s0 == !s1) continue;
      const btCollisionObject* awake = s0 ? m->getBody1() : m->getBody0();
      if (awake->isStaticObject() || !awake->isActive()) continue;
      // Only a body that moves wakes another: two calm neighbours, asleep one after the other, would
      // otherwise wake each other for ever.
      RigidBody* sleeper = s0 ? s0 : s1;
      const btRigidBody* mover = btRigidBody::upcast(awake);
      if (!mover || Energy(*mover) < sleeper->SleepThreshold()) continue;
      if (!m_dispatcher1->needsResponse(m->getBody0(), m->getBody1())) continue;
      bool touching = false;
      for (int k = 0; k < m->getNumContacts() && !touching; ++k)
        touching = m->getContactPoint(k).getDistance() <= touching_;
      if (!touching) continue;
      World::Wake(*sleeper);
      // This sub-step's gravity was handed out before it woke.
      static_cast<btRigidBody*>(const_cast<btCollisionObject*>(s0 ? m->getBody0() : m->getBody1()))
          ->applyGravity();
      woke = true;
    }
  }
}

void World::SetAsleep(btRigidBody& b, bool asleep) {
  if (asleep) {
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.clearForces();
    b.setDeactivationTime(1.0f);
    b.forceActivationState(ISLAND_SLEEPING);
  } else {
    b.forceActivationState(DISABLE_DEACTIVATION);
    b.setDeactivationTime(0.0f);
  }
}

void World::Sleep(RigidBody& rb) {
  BodyState& st = *rb.state_;
  if (rb.kinematic_ || !st.joints.empty()) return;
  rb.asleep_ = true;
  st.calm = 0.0f;
  st.force = st.torque = st.angularAcceleration = Vec3(0.0f);
  if (st.inWorld) SetAsleep(*st.body, true);
}

void World::Wake(RigidBody& rb) {
  if (!rb.asleep_) return;
  rb.asleep_ = false;
  if (!rb.state_) return;
  rb.state_->calm = 0.0f;
  if (rb.state_->inWorld) SetAsleep(*rb.state_->body, false);
}

void World::Settle(float dt) {
  for (RigidBody* rb : bodies) {
    BodyState& st = *rb->state_;
    if (rb->sleepThreshold_ <= 0.0f || rb->asleep_ || rb->kinematic_ || !st.inWorld || !st.joints.empty()) {
      st.calm = 0.0f;
      continue;
    }
    if (Energy(*st.body) >= rb->sleepThreshold_) {
      st.calm = 0.0f;
      continue;
    }
    st.calm += dt;
    if (st.calm >= sys.settings_.sleepDelaySeconds) Sleep(*rb);
  }
}

void World::Step(float dt) {
  Sync();
  world.riding = &riding;
  // Static colliders reach the broadphase's fixed tree by one-at-a-time insertion, which leaves it
  // so lopsided that every moving body's bounds update walked most of it (a third of the step with a
  // world's coins). A top-down rebuild once they have settled there keeps lookups short.
  if (treeRebuildIn > 0 && --treeRebuildIn == 0) {
    broadphase.m_sets[0].optimizeTopDown(8);
    broadphase.m_sets[1].optimizeTopDown(8);
  }
  const int n = std::max(1, sys.settings_.subSteps);
  const float h = dt / static_cast<float>(n);
  for (RigidBody* rb : bodies) rb->state_->previous = rb->state_->body->getWorldTransform();
  for (int s = 0; s < n; ++s) {
    for (RigidBody* rb : bodies) {
      BodyState& st = *rb->state_;
      if (rb->kinematic_ || rb->asleep_ || !st.inWorld) continue;
      btRigidBody& b = *st.body;
      if (st.force != Vec3(0.0f)) b.applyCentralForce(ToBt(st.force));
      if (st.torque != Vec3(0.0f)) b.applyTorque(ToBt(st.torque));
      btVector3 w = b.getAngularVelocity();
      if (st.angularAcceleration != Vec3(0.0f)) w += ToBt(st.angularAcceleration) * h;
      if (rb->constraints_ & kFreezeRotation) {
        btMatrix3x3 basis = b.getWorldTransform().getBasis();
        btVector3 local = basis.transpose() * w;
        if (rb->constraints_ & kFreezeRotationX) local.setX(0);
        if (rb->constraints_ & kFreezeRotationY) local.setY(0);
        if (rb->constraints_ & kFreezeRotationZ) local.setZ(0);
        w = basis * local;
      }
      btScalar len = w.length();
      if (len > rb->maxAngularVelocity_ && len > 0) w *= rb->maxAngularVelocity_ / len;
      b.setAngularVelocity(w);
    }
    if (s > 0) MoveRiders();
    ReportTriggersThisSubStep(s == n - 1);
    world.stepSimulation(h, 0);
  }
  ReportTriggersThisSubStep(true);
  world.riding = nullptr;
  for (RigidBody* rb : bodies) {
    BodyState& st = *rb->state_;
    st.force = st.torque = st.angularAcceleration = Vec3(0.0f);
  }
  if (CheckFaults()) ++sys.faults_;
  Settle(dt);
  WritePoses();
  {
    const Time& t = sys.engine_.GetTime();
    lastStepFrame = t.frameCount;
    if (t.inFixedStep && t.fixedDeltaTime > 0.0f) {
      double frameEnd =
          t.time + std::min(t.unscaledDeltaTime, t.maximumDeltaTime) * std::max(0.0f, t.timeScale);
      WriteInterpolated(static_cast<float>((frameEnd - t.fixedTime) / t.fixedDeltaTime));
    }
  }
  MoveRiders();
  Contacts();
}

// The step's sync listed them, and nothing adds or removes colliders until the step is over.
void World::MoveRiders() {
  for (ColliderState* st : riding) RideAlong(*st);
}

void World::RideAlong(ColliderState& st) {
  RigidBody* rb = st.attached.get();
  st.object->setWorldTransform(rb->state_->body->getWorldTransform() * st.onBody * st.shape.offset);
}

bool World::CheckFaults() {
  const float maxV = sys.settings_.maxLinearSpeed, maxW = sys.settings_.maxAngularSpeed;
  bool any = false;
  std::unordered_set<RigidBody*> reset;
  for (RigidBody* rb : bodies) {
    BodyState& st = *rb->state_;
    const btRigidBody& b = *st.body;
    const btTransform& t = b.getWorldTransform();
    btQuaternion q = t.getRotation();
    bool ok = Finite(t.getOrigin()) && std::isfinite(q.x() + q.y() + q.z() + q.w()) &&
              Finite(b.getLinearVelocity()) && Finite(b.getAngularVelocity()) &&
              b.getLinearVelocity().length() <= maxV && b.getAngularVelocity().length() <= maxW;
    if (ok || reset.count(rb)) continue;
    any = true;
    // Reset everything joined to the faulty body: half a vehicle at its old pose would tear the joints.
    std::deque<RigidBody*> queue{rb};
    std::vector<RigidBody*> group;
    reset.insert(rb);
    while (!queue.empty()) {
      RigidBody* cur = queue.front();
      queue.pop_front();
      group.push_back(cur);
      for (Joint* j : cur->state_->joints)
        for (RigidBody* next : {j->state_->bodyA.get(), j->state_->bodyB.get()})
          if (next && next->state_ && reset.insert(next).second) queue.push_back(next);
    }
    log::Error("physics: body \"", rb->Object().Name(), "\" went non-finite or ran away; reset it and ",
               group.size() - 1, " joined bodies to their last good pose");
    for (RigidBody* g : group) {
      BodyState& gs = *g->state_;
      btRigidBody& gb = *gs.body;
      gb.setWorldTransform(gs.lastGood);
      gb.setInterpolationWorldTransform(gs.lastGood);
      gb.setLinearVelocity(btVector3(0, 0, 0));
      gb.setAngularVelocity(btVector3(0, 0, 0));
      gb.clearForces();
      gb.forceActivationState(DISABLE_DEACTIVATION);
      gs.previous = gs.lastGood;
      if (gs.inWorld) world.updateSingleAabb(&gb);
    }
  }
  for (RigidBody* rb : bodies) rb->state_->lastGood = rb->state_->body->getWorldTransform();
  return any;
}

void World::WritePoses() {
  for (RigidBody* rb : bodies) {
    BodyState& st = *rb->state_;
    if (rb->kinematic_ || rb->asleep_ || !st.inWorld || rb->interpolation_ != RigidbodyInterpolation::None)
      continue;
    btTransform t = st.body->getWorldTransform() * Translation(-rb->centerOfMass_);
    rb->Object().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
  }
  // After all writes: a parent's write bumps its children's versions too.
  for (RigidBody* rb : bodies) rb->state_->poseVersion = rb->Object().PoseVersion();
}

// The frame's end time is known inside a step (the engine adds the frame's scaled time after its
// steps), so the last step of a frame can blend by the time it leaves over.
void World::Render() {
  const Time& t = sys.engine_.GetTime();
  if (t.frameCount == lastStepFrame || t.fixedDeltaTime <= 0.0f) return;
  WriteInterpolated(static_cast<float>((t.time - t.fixedTime) / t.fixedDeltaTime));
}

void World::WriteInterpolated(float alpha) {
  const Time& time = sys.engine_.GetTime();
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  bool any = false;
  // Objects moved by code since the last sync must still teleport their bodies at the next one.
  movedByCode.clear();
  for (RigidBody* rb : bodies) movedByCode.push_back(rb->Object().PoseVersion() != rb->state_->poseVersion);
  for (RigidBody* rb : bodies) {
    BodyState& st = *rb->state_;
    if (rb->interpolation_ == RigidbodyInterpolation::None || rb->kinematic_ || !st.inWorld) continue;
    if (rb->Object().PoseVersion() != st.poseVersion) continue;
    const btTransform& now = st.body->getWorldTransform();
    btVector3 p;
    btQuaternion q;
    if (rb->interpolation_ == RigidbodyInterpolation::Interpolate) {
      p = st.previous.getOrigin().lerp(now.getOrigin(), alpha);
      q = st.previous.getRotation().slerp(now.getRotation(), alpha);
    } else {
      p = now.getOrigin() + st.body->getLinearVelocity() * alpha * time.fixedDeltaTime;
      q = now.getRotation();
    }
    btTransform t = btTransform(q, p) * Translation(-rb->centerOfMass_);
    rb->Object().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    any = true;
  }
  if (any)
    for (size_t i = 0; i < bodies.size(); ++i)
      if (!movedByCode[i]) bodies[i]->state_->poseVersion = bodies[i]->Object().PoseVersion();
}

}  // namespace ridgeline::physics_detail
