// The Bullet world behind PhysicsSystem and the registration of the components with it. Its other
// rooms: shapes.cpp (collider shapes), sync.cpp (components to Bullet), joints.cpp, stepping.cpp (the
// step, fault recovery, poses back to the objects) and contacts.cpp (contact reports).

#include <algorithm>

#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace ridgeline::physics_detail {

int Depth(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
  return d;
}

World::World(PhysicsSystem& s) : sys(s) {
  InstallContactCallbacks(dispatcher);
  terrainSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE, &sphereTerrain);
  dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &terrainSphere);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getSolverInfo().m_numIterations = s.Settings().solverIterations;
  world.touching_ = s.Settings().contactDistance;
  // Static colliders (terrain chunks, every coin) would otherwise have their bounds recomputed on every
  // sub-step; Sync refreshes one when its object moves.
  world.setForceUpdateAllAabbs(false);
  // New pairs found once per sub-step, tree against tree, instead of one lookup per moving object.
  broadphase.m_deferedcollide = true;
  // Two friction directions per contact: with one, a parked car on a 20° slope crept ~0.1 m/s (the
  // second direction is otherwise only approximated by the solver's iterations).
  world.getSolverInfo().m_solverMode |=
      SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
}

World::~World() {
  // Components outlive the system only in teardown; leave them inert.
  for (Joint* j : std::vector<Joint*>(joints)) RemoveJoint(*j);
  for (Collider* c : std::vector<Collider*>(colliders)) RemoveCollider(*c);
  for (RigidBody* b : std::vector<RigidBody*>(bodies)) RemoveBody(*b);
}

void World::AddBody(RigidBody& rb) {
  if (rb.state_) return;
  auto st = std::make_unique<BodyState>();
  st->system = &sys;
  SceneObject& o = rb.Object();
  btTransform t = BodyTransform(o, rb.centerOfMass_);
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &st->empty, st->localInertia);
  st->body = std::make_unique<btRigidBody>(info);
  st->body->setWorldTransform(t);
  st->body->setInterpolationWorldTransform(t);
  st->body->setActivationState(DISABLE_DEACTIVATION);
  st->body->setFlags(st->body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  st->link.body = &rb;
  st->body->setUserPointer(&st->link);
  st->lastGood = st->previous = t;
  st->poseVersion = o.PoseVersion();
  st->depth = Depth(o);
  rb.state_ = std::move(st);
  bodies.push_back(&rb);
  attachDirty = true;
}

void World::RemoveBody(RigidBody& rb) {
  if (!rb.state_) return;
  BodyState& st = *rb.state_;
  for (Joint* j : std::vector<Joint*>(st.joints)) ReleaseJoint(*j);
  for (Collider* c : std::vector<Collider*>(st.colliders)) {
    DetachFromBody(*c);
    if (c->state_) c->state_->attachedValid = false;
  }
  if (st.inWorld) world.removeRigidBody(st.body.get());
  bodies.erase(std::remove(bodies.begin(), bodies.end(), &rb), bodies.end());
  rb.state_.reset();
  attachDirty = true;
  ignoresDirty = true;
}

void World::AddCollider(Collider& c) {
  if (c.state_) return;
  auto st = std::make_unique<ColliderState>();
  st->system = &sys;
  st->id = nextColliderId++;
  st->link.single = &c;
  c.state_ = std::move(st);
  colliders.push_back(&c);
  attachDirty = true;
  ignoresDirty = true;
  ++colliderChanges;
}

void World::RemoveCollider(Collider& c) {
  if (!c.state_) return;
  DetachFromBody(c);
  if (c.state_->object && c.state_->inWorld) world.removeCollisionObject(c.state_->object.get());
  colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
  c.state_.reset();
}

void World::DetachFromBody(Collider& c) {
  if (!c.state_) return;
  ColliderState& st = *c.state_;
  if (RigidBody* rb = st.attached.get(); rb && rb->state_) {
    BodyState& bs = *rb->state_;
    bs.colliders.erase(std::remove(bs.colliders.begin(), bs.colliders.end(), &c), bs.colliders.end());
    // Never leave a dangling collider where contact code could read it before the rebuild.
    for (Collider*& child : bs.link.children)
      if (child == &c) child = nullptr;
    if (bs.link.single == &c) bs.link.single = nullptr;
    bs.shapeDirty = true;
  }
  st.attached.reset();
  if (st.object && st.inWorld) {
    world.removeCollisionObject(st.object.get());
    st.inWorld = false;
  }
  st.object.reset();
  st.dirty = true;
  ++colliderChanges;
}

void World::AddJoint(Joint& j) {
  if (j.state_) return;
  j.state_ = std::make_unique<JointState>();
  j.state_->system = &sys;
  joints.push_back(&j);
}

void World::RemoveJoint(Joint& j) {
  if (!j.state_) return;
  ReleaseJoint(j);
  joints.erase(std::remove(joints.begin(), joints.end(), &j), joints.end());
  j.state_.reset();
}

// Takes the constraint out of the world (a body it joins is going away); it is rebuilt when both
// bodies are there again.
void World::ReleaseJoint(Joint& j) {
  JointState& st = *j.state_;
  if (st.constraint) world.removeConstraint(st.constraint.get());
  st.constraint.reset();
  for (RigidBody* rb : {st.bodyA.get(), st.bodyB.get()})
    if (rb && rb->state_) {
      auto& list = rb->state_->joints;
      list.erase(std::remove(list.begin(), list.end(), &j), list.end());
    }
  st.bodyA.reset();
  st.bodyB.reset();
  st.rbA = st.rbB = nullptr;
  st.rebuild = true;
}

btCollisionObject* World::ObjectOf(const Collider& c) const {
  if (!c.state_) return nullptr;
  if (c.state_->object) return c.state_->inWorld ? c.state_->object.get() : nullptr;
  RigidBody* rb = c.state_->attached.get();
  return rb && rb->state_ && rb->state_->inWorld ? rb->state_->body.get() : nullptr;
}

}  // namespace ridgeline::physics_detail
