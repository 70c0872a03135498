// The Bullet world behind PhysicsSystem: building bodies and shapes from components, keeping poses in
// sync, stepping, fault recovery and contact reports.

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace ridgeline::physics_detail {

namespace {

const btTransform kIdentity = btTransform::getIdentity();

btTransform Translation(const Vec3& v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

float MaxAbs(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

const PhysicsMaterial& MaterialOf(const Collider* c) {
  static const PhysicsMaterial kDefault;
  return c && c->SharedMaterial() ? *c->SharedMaterial() : kDefault;
}

float Combine(float a, float b, PhysicsMaterialCombine mode) {
  switch (mode) {
    case PhysicsMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicsMaterialCombine::Multiply:
      return a * b;
    case PhysicsMaterialCombine::Maximum:
      return std::max(a, b);
    case PhysicsMaterialCombine::Average:
      break;
  }
  return (a + b) * 0.5f;
}

const Link* LinkOf(const btCollisionObject* o) {
  return o ? static_cast<const Link*>(o->getUserPointer()) : nullptr;
}

// Bullet has one Coulomb coefficient per contact: it gets the larger of static and dynamic friction
// (the grip a rolling tyre has), combined as the materials ask.
void CombineMaterials(btManifoldPoint& cp, const Collider* c0, const Collider* c1) {
  const PhysicsMaterial& m0 = MaterialOf(c0);
  const PhysicsMaterial& m1 = MaterialOf(c1);
  float f0 = std::max(m0.staticFriction, m0.dynamicFriction),
        f1 = std::max(m1.staticFriction, m1.dynamicFriction);
  cp.m_combinedFriction = Combine(f0, f1, std::max(m0.frictionCombine, m1.frictionCombine));
  cp.m_combinedRestitution =
      Combine(m0.bounciness, m1.bounciness, std::max(m0.bounceCombine, m1.bounceCombine));
}

// Triggers push nothing, so only the last sub-step's overlaps matter (the step reports contacts once).
thread_local bool tTriggersThisSubStep = true;

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (!tTriggersThisSubStep) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
  const Link* l0 = LinkOf(w0->getCollisionObject());
  const Link* l1 = LinkOf(w1->getCollisionObject());
  CombineMaterials(cp, l0 ? l0->At(index0) : nullptr, l1 ? l1->At(index1) : nullptr);
  return true;
}

int Depth(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
  return d;
}

bool Finite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

std::pair<int, int> Key(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

}  // namespace

btTransform ObjectTransform(const SceneObject& o) {
  return btTransform(ToBt(o.Rotation()), ToBt(o.Position()));
}

btTransform BodyTransform(const SceneObject& o, const Vec3& com) {
  return ObjectTransform(o) * Translation(com);
}

bool BuildShape(const Collider& c, const Vec3& scale, bool dynamic, Shape& out) {
  out = Shape();
  Vec3 s = glm::abs(scale);
  switch (c.Kind()) {
    case ColliderKind::Sphere: {
      auto& sc = static_cast<const SphereCollider&>(c);
      out.shape = std::make_unique<btSphereShape>(sc.Radius() * MaxAbs(s));
      out.offset = Translation(sc.Center() * s);
      return true;
    }
    case ColliderKind::Box: {
      auto& bc = static_cast<const BoxCollider&>(c);
      out.shape = std::make_unique<btBoxShape>(ToBt(bc.Size() * s * 0.5f));
      out.offset = Translation(bc.Center() * s);
      return true;
    }
    case ColliderKind::Capsule: {
      auto& cc = static_cast<const CapsuleCollider&>(c);
      int d = cc.Direction();
      float axisScale = s[d], radial = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
      float r = cc.Radius() * radial;
      float cylinder = std::max(cc.Height() * axisScale - 2.0f * r, 0.0f);
      if (d == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (d == 1)
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      out.offset = Translation(cc.Center() * s);
      return true;
    }
    case ColliderKind::Mesh: {
      auto& mc = static_cast<const MeshCollider&>(c);
      if (!mc.Mesh() || mc.Mesh()->vertices.empty()) return false;
      out.mesh = mc.Mesh();
      bool triangles = !mc.Convex() && !dynamic && out.mesh->indices.size() >= 3;
      if (!mc.Convex() && dynamic)
        log::Warning("physics: triangle mesh on moving body \"", c.Object().Name(),
                     "\" collides as its convex hull");
      if (triangles) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(out.mesh->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = static_cast<int>(out.mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.mesh->vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        out.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        out.meshArray->addIndexedMesh(part, PHY_INTEGER);
        auto tri = std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true);
        tri->setLocalScaling(ToBt(s));
        out.shape = std::move(tri);
      } else {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : out.mesh->vertices) hull->addPoint(ToBt(v), false);
        hull->recalcLocalAabb();
        hull->setLocalScaling(ToBt(s));
        out.shape = std::move(hull);
      }
      return true;
    }
    case ColliderKind::Terrain: {
      auto& tc = static_cast<const TerrainCollider&>(c);
      if (!tc.Field()) return false;
      out.field = tc.Field();
      const HeightField& f = *out.field;
      auto [lo, hi] = std::minmax_element(f.heights.begin(), f.heights.end());
      float minH = *lo, maxH = *hi;
      if (maxH - minH < 1e-4f) maxH = minH + 1e-4f;
      auto hf = std::make_unique<btHeightfieldTerrainShape>(f.columns, f.rows, f.heights.data(), minH, maxH,
                                                            1, false);
      hf->setLocalScaling(btVector3(f.cellSizeX * s.x, s.y, f.cellSizeZ * s.z));
      out.shape = std::move(hf);
      // Bullet centres the field on its bounds; ours starts at the object.
      out.offset = Translation(Vec3((f.columns - 1) * f.cellSizeX * 0.5f * s.x, (minH + maxH) * 0.5f * s.y,
                                    (f.rows - 1) * f.cellSizeZ * 0.5f * s.z));
      return true;
    }
  }
  return false;
}

// --- World ------------------------------------------------------------------------------------------

World::World(PhysicsSystem& s) : sys(s) {
  gContactAddedCallback = &ContactAdded;
  dispatcher.setNearCallback(&NearCallback);
  terrainSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE, &sphereTerrain);
  dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &terrainSphere);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.getSolverInfo().m_numIterations = s.Settings().solverIterations;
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

void World::ResolveAttachments() {
  if (!attachDirty) return;
  attachDirty = false;
  for (Collider* c : colliders) {
    ColliderState& st = *c->state_;
    RigidBody* want = nullptr;
    for (const SceneObject* o = &c->Object(); o && !want; o = o->Parent())
      if (auto* rb = o->GetComponent<RigidBody>(); rb && rb->state_) want = rb;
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

void World::RebuildBody(RigidBody& rb) {
  BodyState& st = *rb.state_;
  st.shapeDirty = false;
  if (st.inWorld) world.removeRigidBody(st.body.get());
  st.inWorld = false;
  st.root.reset();
  st.shapes.clear();
  st.link.single = nullptr;
  st.link.children.clear();

  SceneObject& bodyObject = rb.Object();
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
      c->state_->onBody = toBody * ObjectTransform(c->Object());
    }
  ApplyMass(rb);
  st.settingsDirty = true;
  ignoresDirty = true;
}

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
  st.body->updateInertiaTensor();
  btVector3 lin(rb.constraints_ & kFreezePositionX ? 0 : 1, rb.constraints_ & kFreezePositionY ? 0 : 1,
                rb.constraints_ & kFreezePositionZ ? 0 : 1);
  st.body->setLinearFactor(lin);
}

void World::ApplySettings(RigidBody& rb) {
  BodyState& st = *rb.state_;
  st.settingsDirty = false;
  btRigidBody& b = *st.body;
  bool wasKinematic = b.isKinematicObject();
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
  b.setDamping(1.0f - std::exp(-rb.drag_), 1.0f - std::exp(-rb.angularDrag_));
  if (rb.detection_ != CollisionDetectionMode::Discrete && b.getCollisionShape() != &st.empty) {
    btVector3 c;
    btScalar r;
    b.getCollisionShape()->getBoundingSphere(c, r);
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
    b.setActivationState(DISABLE_DEACTIVATION);
  }
  int bflags = b.getFlags();
  if (rb.useGravity_) {
    b.setFlags(bflags & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(world.getGravity());
  } else {
    b.setFlags(bflags | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
}

void World::RebuildColliderObject(Collider& c) {
  ColliderState& st = *c.state_;
  st.dirty = false;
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
  if (rb) st.object->setIgnoreCollisionCheck(rb->state_->body.get(), true);
  ignoresDirty = true;
}

void World::TeleportToObject(RigidBody& rb) {
  BodyState& st = *rb.state_;
  SceneObject& o = rb.Object();
  btTransform t = BodyTransform(o, rb.centerOfMass_);
  st.body->setWorldTransform(t);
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

void World::Prepare(RigidBody& rb) {
  ResolveAttachments();
  BodyState& st = *rb.state_;
  if (st.shapeDirty) RebuildBody(rb);
  if (st.massDirty) ApplyMass(rb);
  if (st.settingsDirty) ApplySettings(rb);
}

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
    if (joints) listsAt = colliderChanges;
  }
  collidersSeen = colliderChanges;
  if (!joints) return;
  for (Joint* j : this->joints) SyncJoint(*j);
  if (ignoresDirty) ApplyIgnores();
}

// --- Joints -----------------------------------------------------------------------------------------

namespace {

Quat BasisFrom(const Vec3& axis, const Vec3& secondary) {
  Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
  Vec3 y = secondary - x * glm::dot(x, secondary);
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
      c.setLimit(i, 1, -1);
      break;
    case ConfigurableJointMotion::Limited:
      c.setLimit(i, lo, hi);
      c.setBounce(i, bounce);
      break;
  }
}

}  // namespace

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
    st.recapture = true;
  }
  if (!ownReady || !otherReady || other == own) return;
  Vec3 secondary = SecondaryOf(j);
  if (!st.constraint || st.rebuild || st.appliedAxis != j.axis || st.appliedSecondary != secondary ||
      st.appliedCollision != j.enableCollision) {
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

void World::BuildJoint(Joint& j) {
  JointState& st = *j.state_;
  if (st.constraint) ReleaseJoint(j);
  RigidBody* own = j.Object().GetComponent<RigidBody>();
  RigidBody* other = j.connectedBody.get();
  st.bodyB = own;
  st.bodyA = other;
  st.appliedConnected = other;
  st.rbB = own->state_->body.get();
  st.rbA = other ? other->state_->body.get() : &btTypedConstraint::getFixedBody();
  st.basis = BasisFrom(j.axis, SecondaryOf(j));
  if (st.recapture || !st.hasRest) {
    Quat rb = own->Object().Rotation();
    Quat ra = other ? other->Object().Rotation() : IdentityQuat();
    st.restBInA = glm::inverse(ra) * rb;
    st.recapture = false;
    st.hasRest = true;
  }
  btTransform identity = kIdentity;
  // Bullet's angles read as the rotation of its body A relative to B, so A is this joint's own body.
  st.constraint =
      std::make_unique<btGeneric6DofSpring2Constraint>(*st.rbB, *st.rbA, identity, identity, RO_XYZ);
  st.appliedAxis = j.axis;
  st.appliedSecondary = SecondaryOf(j);
  st.appliedCollision = j.enableCollision;
  ApplyJointFrames(j);
  ApplyJointParams(j);
  for (int i = 0; i < 6; ++i) st.constraint->setParam(BT_CONSTRAINT_STOP_ERP, sys.settings_.jointErp, i);
  world.addConstraint(st.constraint.get(), !j.enableCollision);
  own->state_->joints.push_back(&j);
  if (other) other->state_->joints.push_back(&j);
  st.rebuild = false;
}

void World::ApplyJointFrames(Joint& j) {
  JointState& st = *j.state_;
  RigidBody* own = st.bodyB.get();
  RigidBody* other = st.bodyA.get();
  btTransform frameB(ToBt(st.basis), ToBt(j.anchor - own->centerOfMass_));
  btTransform frameA;
  Quat rotA = st.restBInA * st.basis;
  if (j.autoConfigureConnectedAnchor) {
    Vec3 world = own->Object().TransformPoint(j.anchor);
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
        c.setLimit(i, 1, -1);
        c.enableSpring(i, true);
        c.setStiffness(i, ls.spring, false);
        c.setDamping(i, ls.damper, false);
        c.setEquilibriumPoint(i, 0.0f);
      } else {
        ApplyMotion(c, i, lin[i], -ll.limit, ll.limit, ll.bounciness);
      }
    }
    ApplyMotion(c, 3, cj->angularXMotion, cj->lowAngularXLimit.limit * kDeg2Rad,
                cj->highAngularXLimit.limit * kDeg2Rad, cj->lowAngularXLimit.bounciness);
    ApplyMotion(c, 4, cj->angularYMotion, -cj->angularYLimit.limit * kDeg2Rad,
                cj->angularYLimit.limit * kDeg2Rad, cj->angularYLimit.bounciness);
    ApplyMotion(c, 5, cj->angularZMotion, -cj->angularZLimit.limit * kDeg2Rad,
                cj->angularZLimit.limit * kDeg2Rad, cj->angularZLimit.bounciness);
  } else if (auto* h = dynamic_cast<HingeJoint*>(&j)) {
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
      c.setEquilibriumPoint(3, h->spring.targetPosition * kDeg2Rad);
    }
    if (h->useMotor) {
      c.enableMotor(3, true);
      c.setTargetVelocity(3, h->motor.targetVelocity * kDeg2Rad);
      c.setMaxMotorForce(3, h->motor.force);
    }
  }
  ParamsInto(j, st.appliedParams);
}

// --- Stepping ---------------------------------------------------------------------------------------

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
      if (rb->kinematic_ || !st.inWorld) continue;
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
    tTriggersThisSubStep = s == n - 1;
    world.stepSimulation(h, 0);
  }
  tTriggersThisSubStep = true;
  world.riding = nullptr;
  for (RigidBody* rb : bodies) {
    BodyState& st = *rb->state_;
    st.force = st.torque = st.angularAcceleration = Vec3(0.0f);
  }
  if (CheckFaults()) ++sys.faults_;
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
    if (rb->kinematic_ || !st.inWorld || rb->interpolation_ != RigidbodyInterpolation::None) continue;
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

// --- Contacts ---------------------------------------------------------------------------------------

void World::Contacts() {
  for (auto& [key, p] : pairs) {
    p.wasTouching = p.touching;
    p.touching = false;
    p.forA.contacts.clear();
    p.forB.contacts.clear();
    p.forA.impulse = p.forB.impulse = Vec3(0.0f);
  }
  const float threshold = sys.settings_.contactDistance;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
    const int n = man->getNumContacts();
    if (n == 0) continue;
    const Link* l0 = LinkOf(man->getBody0());
    const Link* l1 = LinkOf(man->getBody1());
    if (!l0 || !l1) continue;
    for (int i = 0; i < n; ++i) {
      btManifoldPoint& pt = man->getContactPoint(i);
      Collider* c0 = l0->At(pt.m_index0);
      Collider* c1 = l1->At(pt.m_index1);
      // Persistent points keep what they were given when added: refresh it, so material edits (a
      // tyre upgrade) take effect at the next step.
      CombineMaterials(pt, c0, c1);
      if (pt.getDistance() > threshold) continue;
      if (!c0 || !c1 || c0 == c1 || !c0->state_ || !c1->state_) continue;
      int id0 = c0->state_->id, id1 = c1->state_->id;
      auto key = Key(id0, id1);
      if (!ignored.empty() && ignored.count(key)) continue;
      auto [it, fresh] = pairs.try_emplace(key);
      PairState& p = it->second;
      if (fresh || !p.a || !p.b) {
        p.a = id0 < id1 ? c0 : c1;
        p.b = id0 < id1 ? c1 : c0;
        p.trigger = c0->IsTrigger() || c1->IsTrigger();
      }
      p.touching = true;
      // Bullet's normal points from body1 toward body0.
      bool zeroIsA = p.a.get() == c0;
      Vec3 normalToward0 = FromBt(pt.m_normalWorldOnB);
      Vec3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      Vec3 impulse = normalToward0 * pt.getAppliedImpulse();
      ContactPoint cpA{point, zeroIsA ? normalToward0 : -normalToward0, pt.getDistance(), p.a.get(),
                       p.b.get()};
      ContactPoint cpB{point, -cpA.normal, pt.getDistance(), p.b.get(), p.a.get()};
      p.forA.contacts.push_back(cpA);
      p.forB.contacts.push_back(cpB);
      p.forA.impulse += zeroIsA ? impulse : -impulse;
      p.forB.impulse -= zeroIsA ? impulse : -impulse;
    }
  }

  enum Kind { Enter, Stay, Exit };
  struct Event {
    std::pair<int, int> key;
    Kind kind;
  };
  std::vector<Event> events;
  for (auto& [key, p] : pairs) {
    if (!p.a || !p.b) continue;
    if (p.touching)
      events.push_back({key, p.wasTouching ? Stay : Enter});
    else if (p.wasTouching)
      events.push_back({key, Exit});
  }
  // Forget pairs that ended or whose colliders are gone.
  auto fill = [](Collision& c, Collider& other, Collider& self) {
    c.collider = &other;
    c.object = &other.Object();
    c.rigidbody = other.AttachedRigidbody();
    c.tag = other.Object().Tag();
    c.material = other.SharedMaterial();
    RigidBody* mine = self.AttachedRigidbody();
    Vec3 v0 = mine ? mine->Velocity() : Vec3(0.0f);
    Vec3 v1 = c.rigidbody ? c.rigidbody->Velocity() : Vec3(0.0f);
    c.relativeVelocity = v0 - v1;
  };
  std::vector<Ref<Component>> targets;
  auto deliver = [&](Collider& self, Kind kind, bool trigger, const Collision* collision, Collider& other) {
    targets.clear();
    auto collect = [&](SceneObject& o) {
      for (auto& comp : o.Components()) targets.emplace_back(comp.get());
    };
    collect(self.Object());
    if (RigidBody* rb = self.AttachedRigidbody(); rb && &rb->Object() != &self.Object())
      collect(rb->Object());
    for (auto& ref : targets) {
      Component* comp = ref.get();
      if (!comp || !comp->IsActiveAndEnabled()) continue;
      if (trigger) {
        if (kind == Enter)
          comp->OnTriggerEnter(other);
        else if (kind == Stay)
          comp->OnTriggerStay(other);
        else
          comp->OnTriggerExit(other);
      } else {
        if (kind == Enter)
          comp->OnCollisionEnter(*collision);
        else if (kind == Stay)
          comp->OnCollisionStay(*collision);
        else
          comp->OnCollisionExit(*collision);
      }
    }
  };
  for (const Event& e : events) {
    auto it = pairs.find(e.key);
    if (it == pairs.end()) continue;
    PairState& p = it->second;
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) continue;
    if (!p.trigger) {
      fill(p.forA, *b, *a);
      fill(p.forB, *a, *b);
    }
    deliver(*a, e.kind, p.trigger, &p.forA, *b);
    if (Collider* b2 = p.b.get(); b2 && p.a) deliver(*b2, e.kind, p.trigger, &p.forB, *p.a.get());
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (!it->second.touching || !it->second.a || !it->second.b)
      it = pairs.erase(it);
    else
      ++it;
  }
}

}  // namespace ridgeline::physics_detail
