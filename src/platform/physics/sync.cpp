// Bringing Bullet up to date with the components: which body each collider rides on, rebuilt bodies
// and collider objects, mass and settings, objects moved by code, ignored pairs.

#include <algorithm>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace ridgeline::physics_detail {

// Carries component changes into Bullet, driven by dirty flags, pose versions and a change
// counter. Sync first settles which body each collider belongs to, then brings each body's shape,
// mass, settings and pose up to date in that order, since a rebuilt shape changes the mass and
// marks the settings dirty. Solid colliders on a body become part of its shape, while triggers and
// colliders without a body get collision objects of their own. Joints and ignored pairs come last,
// because they need the finished objects.
void World::ResolveAttachments() {
  if (!attachDirty) return;
  attachDirty = false;
  for (Collider* c : colliders) {
    ColliderState& st = *c->state_;
    RigidBody* want = nullptr;
    // The nearest body wins, starting at the collider's own object. A RigidBody without state is
    // passed over and the search goes on upward.
    for (const SceneObject* o = &c->Object(); o && !want; o = o->Parent())
      if (auto* rb = o->GetComponent<RigidBody>(); rb && rb->state_) want = rb;
    // A null attachment can mean "no body" or "not looked up yet"; attachedValid tells them apart,
    // so a new static collider still gets marked dirty.
    if (st.attachedValid && st.attached.get() == want) continue;
    DetachFromBody(*c);
    st.attached = want;
    st.attachedValid = true;
    st.dirty = true;
    ++colliderChanges;
    if (want) {
      want->state_->colliders.push_back(c);
      want->state_->shapeDirty = true;
    }
    ignoresDirty = true;
  }
}

// Leaves the body outside the world: settingsDirty makes ApplySettings add it again, so that call
// has to follow before the next step.
void World::RebuildBody(RigidBody& rb) {
  BodyState& st = *rb.state_;
  st.shapeDirty = false;
  // Has to come before the old shapes are freed below, as the world still uses them while the body
  // is in it.
  if (st.inWorld) world.removeRigidBody(st.body.get());
  st.inWorld = false;
  st.root.reset();
  st.shapes.clear();
  st.link.single = nullptr;
  st.link.children.clear();

  SceneObject& bodyObject = rb.Object();
  // The inverse of BodyTransform, taking world space to the body's frame around its centre of
  // mass. With a centre of mass at (0, 1, 0), a collider on the body's own object lands at (0, -1,
  // 0).
  btTransform toBody = Translation(rb.centerOfMass_).inverse() * ObjectTransform(bodyObject).inverse();
  std::vector<Collider*> solids;
  for (Collider* c : st.colliders)
    if (!c->IsTrigger()) solids.push_back(c);

  btCollisionShape* shape = &st.empty;
  if (solids.size() == 1) {
    Shape s;
    Collider* c = solids[0];
    if (BuildShape(*c, c->Object().LossyScale(), !rb.kinematic_, s)) {
      btTransform local = toBody * ObjectTransform(c->Object()) * s.offset;
      // A bare shape has no offset of its own, so it can serve as the body's shape only when it
      // sits exactly on the body's origin, unturned. A box centred at (0, 0.5, 0) goes into a
      // compound instead.
      bool plain = &c->Object() == &bodyObject && rb.centerOfMass_ == Vec3(0.0f) &&
                   local.getOrigin().length2() < 1e-12f && local.getRotation().getAngle() < 1e-6f;
      if (plain) {
        shape = s.shape.get();
        st.link.single = c;
        st.shapes.push_back(std::move(s));
      } else {
        solids = {c};
      }
    } else {
      // Nothing could be built, so the compound step is skipped and the body keeps its empty
      // shape.
      solids.clear();
    }
  }
  if (!st.link.single && !solids.empty()) {
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solids.size()));
    for (Collider* c : solids) {
      Shape s;
      if (!BuildShape(*c, c->Object().LossyScale(), !rb.kinematic_, s)) continue;
      btTransform local = toBody * ObjectTransform(c->Object()) * s.offset;
      compound->addChildShape(local, s.shape.get());
      // Pushed only for shapes that were built, so index i here matches child i of the compound.
      st.link.children.push_back(c);
      st.shapes.push_back(std::move(s));
    }
    if (!st.link.children.empty()) {
      shape = compound.get();
      st.root = std::move(compound);
    }
  }
  st.body->setCollisionShape(shape);
  if (shape != &st.empty)
    st.body->setCollisionFlags(st.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  // Riding triggers: their frame relative to the body.
  for (Collider* c : st.colliders)
    if (c->IsTrigger()) {
      c->state_->dirty = true;
      ++colliderChanges;
      // RideAlong multiplies this by the body's current pose. Both frames are taken from the scene
      // objects, so it holds even if the Bullet body has not been teleported yet.
      c->state_->onBody = toBody * ObjectTransform(c->Object());
    }
  ApplyMass(rb);
  st.settingsDirty = true;
  ignoresDirty = true;
}

// Needs the collision shape to be set already, as the inertia is computed from it. Mass 0 makes a
// kinematic body immovable to the solver. A 10 kg body without colliders gets 0.4 * 10 = 4 about
// each axis.
void World::ApplyMass(RigidBody& rb) {
  BodyState& st = *rb.state_;
  st.massDirty = false;
  btCollisionShape* shape = st.body->getCollisionShape();
  float mass = rb.kinematic_ ? 0.0f : rb.mass_;
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    // A body without colliders gets the inertia of a solid unit sphere of its mass.
    if (shape == &st.empty)
      inertia = btVector3(0.4f, 0.4f, 0.4f) * mass;
    else
      shape->calculateLocalInertia(mass, inertia);
  }
  st.localInertia = inertia;
  st.body->setMassProps(mass, inertia);
  if (rb.constraints_ & kFreezeRotation) {
    // Infinite inertia about a frozen local axis: the solver can no longer turn the body about it.
    btVector3 inv = st.body->getInvInertiaDiagLocal();
    if (rb.constraints_ & kFreezeRotationX) inv.setX(0);
    if (rb.constraints_ & kFreezeRotationY) inv.setY(0);
    if (rb.constraints_ & kFreezeRotationZ) inv.setZ(0);
    st.body->setInvInertiaDiagLocal(inv);
  }
  // The world-space tensor is derived from the local inverse inertia, so this must follow the
  // frozen axes above.
  st.body->updateInertiaTensor();
  // Position freezes act along world axes, unlike the rotation freezes, which follow the body.
  btVector3 lin(rb.constraints_ & kFreezePositionX ? 0 : 1, rb.constraints_ & kFreezePositionY ? 0 : 1,
                rb.constraints_ & kFreezePositionZ ? 0 : 1);
  st.body->setLinearFactor(lin);
}

void World::ApplySettings(RigidBody& rb) {
  BodyState& st = *rb.state_;
  st.settingsDirty = false;
  btRigidBody& b = *st.body;
  bool wasKinematic = b.isKinematicObject();
  // The collision group and mask are fixed when a body is added, so a switch to or from kinematic
  // takes it out and adds it again below.
  if (wasKinematic != rb.kinematic_ && st.inWorld) {
    world.removeRigidBody(&b);
    st.inWorld = false;
  }
  int flags = b.getCollisionFlags();
  if (rb.kinematic_)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
  b.setCollisionFlags(flags);
  if (wasKinematic != rb.kinematic_) ApplyMass(rb);
  // Bullet scales velocity by (1 - damping) ^ dt, so this form gives a decay of exp(-drag * dt)
  // whatever the sub-step length. Drag 0.5 becomes damping 0.393, leaving about 61% of the speed
  // after one second.
  b.setDamping(1.0f - std::exp(-rb.drag_), 1.0f - std::exp(-rb.angularDrag_));
  if (rb.detection_ != CollisionDetectionMode::Discrete && b.getCollisionShape() != &st.empty) {
    btVector3 c;
    btScalar r;
    b.getCollisionShape()->getBoundingSphere(c, r);
    // Sweeping starts once a sub-step moves the body more than half its bounding radius; a
    // threshold of 0 turns it off.
    b.setCcdMotionThreshold(r * 0.5f);
    b.setCcdSweptSphereRadius(r * 0.4f);
  } else {
    b.setCcdMotionThreshold(0);
  }
  if (!st.inWorld) {
    // Bodies without colliders take part only through their joints.
    bool solid = b.getCollisionShape() != &st.empty;
    int group = rb.kinematic_ ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    int mask = solid ? (rb.kinematic_ ? btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter |
                                                                        btBroadphaseProxy::KinematicFilter)
                                      : btBroadphaseProxy::AllFilter)
                     : 0;
    world.addRigidBody(&b, group, mask);
    st.inWorld = true;
    // Sleep refuses kinematic and jointed bodies, so one that became either while asleep is woken
    // here.
    if (rb.kinematic_ || !st.joints.empty()) rb.asleep_ = false;
    SetAsleep(b, rb.asleep_);
  }
  int bflags = b.getFlags();
  // Comes after the add, because addRigidBody may hand the body the world's gravity according to
  // its old flag.
  if (rb.useGravity_) {
    b.setFlags(bflags & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(world.getGravity());
  } else {
    b.setFlags(bflags | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
}

// Builds the separate object of a trigger or a static collider. When the shape can't be built, no
// object is left and Sync passes over the collider.
void World::RebuildColliderObject(Collider& c) {
  ColliderState& st = *c.state_;
  st.dirty = false;
  // The world must let go of the object before it is destroyed, and the object must be gone before
  // BuildShape replaces the shape it points to.
  if (st.object && st.inWorld) world.removeCollisionObject(st.object.get());
  st.inWorld = false;
  st.object.reset();
  RigidBody* rb = st.attached.get();
  if (rb && !c.IsTrigger()) return;  // part of the body's shape
  if (!BuildShape(c, c.Object().LossyScale(), false, st.shape)) return;
  st.object = std::make_unique<btCollisionObject>();
  st.object->setCollisionShape(st.shape.shape.get());
  st.object->setUserPointer(&st.link);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  int group, mask;
  if (rb) {
    // Rides on its body; moved before every sub-step.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    st.object->setWorldTransform(rb->state_->body->getWorldTransform() * st.onBody * st.shape.offset);
    group = btBroadphaseProxy::KinematicFilter;
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::KinematicFilter;
    st.object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    st.object->setWorldTransform(ObjectTransform(c.Object()) * st.shape.offset);
    group = btBroadphaseProxy::StaticFilter;
    mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    // Static triggers must also meet riding triggers.
    if (c.IsTrigger()) mask = btBroadphaseProxy::AllFilter;
  }
  st.object->setCollisionFlags(flags);
  st.poseVersion = c.Object().PoseVersion();
  world.addCollisionObject(st.object.get(), group, mask);
  // Asleep, a static object is skipped by the per-sub-step bounds update; moving bodies still meet it.
  if (!rb) {
    st.object->setActivationState(ISLAND_SLEEPING);
    treeRebuildIn = 3;  // the broadphase moves a proxy to its fixed tree two updates after it arrives
  }
  st.inWorld = true;
  // A riding trigger usually overlaps its own body and should not report it.
  if (rb) st.object->setIgnoreCollisionCheck(rb->state_->body.get(), true);
  ignoresDirty = true;
}

// Velocities are kept. Moving previous and lastGood as well stops interpolation from sweeping
// across the jump and a fault reset from returning the body to its old place.
void World::TeleportToObject(RigidBody& rb) {
  Wake(rb);
  BodyState& st = *rb.state_;
  SceneObject& o = rb.Object();
  btTransform t = BodyTransform(o, rb.centerOfMass_);
  st.body->setWorldTransform(t);
  // Bullet derives a kinematic body's velocity from the gap between this transform and the new
  // one, so setting it here would make the body seem to stand still.
  if (!rb.kinematic_) st.body->setInterpolationWorldTransform(t);
  st.previous = st.lastGood = t;
  st.poseVersion = o.PoseVersion();
  if (st.inWorld) world.updateSingleAabb(st.body.get());
}

void World::ApplyIgnores() {
  ignoresDirty = false;
  std::unordered_map<int, Collider*> byId;
  for (Collider* c : colliders) byId[c->state_->id] = c;
  for (auto it = ignored.begin(); it != ignored.end();) {
    auto a = byId.find(it->first), b = byId.find(it->second);
    // A pair whose collider is not in the world stays listed and is only skipped.
    if (a == byId.end() || b == byId.end()) {
      ++it;
      continue;
    }
    btCollisionObject* oa = ObjectOf(*a->second);
    btCollisionObject* ob = ObjectOf(*b->second);
    if (oa && ob && oa != ob) {
      oa->setIgnoreCollisionCheck(ob, true);
      ob->setIgnoreCollisionCheck(oa, true);
    }
    ++it;
  }
}

// The body part of Sync for a single body, in the same order, without its pose, collider objects
// or joints.
void World::Prepare(RigidBody& rb) {
  ResolveAttachments();
  BodyState& st = *rb.state_;
  if (st.shapeDirty) RebuildBody(rb);
  if (st.massDirty) ApplyMass(rb);
  if (st.settingsDirty) ApplySettings(rb);
}

// With joints false, bodies and colliders are still updated, but the riding and statics lists,
// joints and ignored pairs wait for a full sync.
void World::Sync(bool joints) {
  ResolveAttachments();
  bool order = false, teleported = false;
  for (RigidBody* rb : bodies) {
    BodyState& st = *rb->state_;
    if (st.shapeDirty) RebuildBody(*rb);
    if (st.massDirty) ApplyMass(*rb);
    if (st.settingsDirty) ApplySettings(*rb);
    unsigned long v = rb->Object().PoseVersion();
    if (v != st.poseVersion) {
      TeleportToObject(*rb);
      teleported = true;
    }
    // Bodies are kept sorted by depth so that WritePoses sets a parent before its children; the
    // other way round, the parent's write would carry the children off their poses.
    int d = Depth(rb->Object());
    if (d != st.depth) {
      st.depth = d;
      order = true;
    }
  }
  if (order)
    std::stable_sort(bodies.begin(), bodies.end(),
                     [](RigidBody* a, RigidBody* b) { return a->state_->depth < b->state_->depth; });
  if (!joints && !teleported && collidersSeen == colliderChanges) return;
  // Static colliders come in runs under one parent (a chunk's coins): walk each parent's chain once.
  const SceneObject* lastParent = nullptr;
  unsigned long lastParentVersion = 0;
  // Gives the newer of the object's own version and its parent chain's, so moving an ancestor
  // counts too. Only the last parent is remembered: 200 coins in a row under one chunk cost one
  // walk.
  auto versionOf = [&](const SceneObject& o) {
    const SceneObject* parent = o.Parent();
    if (!parent) return o.OwnPoseVersion();
    if (parent != lastParent) {
      lastParent = parent;
      lastParentVersion = parent->PoseVersion();
    }
    return std::max(o.OwnPoseVersion(), lastParentVersion);
  };
  auto follow = [&](ColliderState& st, const SceneObject& o) {
    if (unsigned long v = versionOf(o); v != st.poseVersion) {
      st.poseVersion = v;
      st.object->setWorldTransform(ObjectTransform(o) * st.shape.offset);
      // Static objects are filed as asleep and skipped by the regular bounds update, so a moved
      // one needs its bounds refreshed here.
      world.updateSingleAabb(st.object.get());
    }
  };
  if (joints && listsAt == colliderChanges) {
    // Nothing added, removed or reshaped since the lists were made: only poses can have changed.
    MoveRiders();
    for (const StaticCollider& sc : statics) follow(*sc.state, *sc.object);
  } else {
    if (joints) {
      riding.clear();
      statics.clear();
    }
    for (Collider* c : colliders) {
      ColliderState& st = *c->state_;
      // Comes before the check below, since a rebuild can create the object or take it away.
      if (st.dirty) RebuildColliderObject(*c);
      if (!st.object || !st.inWorld) continue;
      if (st.attached.get()) {
        RideAlong(st);
        if (joints) riding.push_back(&st);
      } else {
        follow(st, c->Object());
        if (joints) statics.push_back({&st, &c->Object()});
      }
    }
    // Set only when the lists were refilled. A sync without joints leaves it behind after a
    // change, so the next full one takes this slower path.
    if (joints) listsAt = colliderChanges;
  }
  collidersSeen = colliderChanges;
  if (!joints) return;
  for (Joint* j : this->joints) SyncJoint(*j);
  if (ignoresDirty) ApplyIgnores();
}

}  // namespace ridgeline::physics_detail
