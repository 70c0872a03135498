#pragma once
// Bullet-side state behind the physics components. Only the physics .cpp files include this.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/contact_pairs.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_terrain.h"

namespace ridgeline::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// What one Bullet collision object stands for: a body (with one collider, or a compound whose child
// index names the collider), or a lone collider (static, or a trigger riding on a body).
struct Link {
  RigidBody* body = nullptr;
  Collider* single = nullptr;
  std::vector<Collider*> children;
  Collider* At(int index) const {
    if (single || children.empty()) return single;
    return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : nullptr;
  }
};

struct Shape {
  std::unique_ptr<btCollisionShape> shape;
  // Keeps what Bullet shapes point into alive.
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::shared_ptr<const PhysicsMesh> mesh;
  std::shared_ptr<const HeightField> field;
  btTransform offset = btTransform::getIdentity();  // shape origin in the collider's frame
};

struct BodyState {
  Ref<PhysicsSystem> system;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> root;  // compound, when one is needed
  std::vector<Shape> shapes;
  btEmptyShape empty;
  Link link;
  std::vector<Collider*> colliders;  // every collider attached (triggers too)
  std::vector<Joint*> joints;        // joints on either side of this body
  bool shapeDirty = true;
  bool massDirty = true;
  bool settingsDirty = true;
  bool inWorld = false;
  unsigned long poseVersion = 0;
  int depth = 0;
  Vec3 force{0.0f}, torque{0.0f}, angularAcceleration{0.0f};
  btTransform lastGood = btTransform::getIdentity();
  btTransform previous = btTransform::getIdentity();
  btVector3 localInertia{1, 1, 1};
  float calm = 0.0f;  // seconds below the sleep threshold
};

struct ColliderState {
  Ref<PhysicsSystem> system;
  int id = 0;
  Ref<RigidBody> attached;
  bool attachedValid = false;  // attached was decided (a null Ref may mean static)
  // Own collision object: static colliders, and triggers that ride on a body.
  std::unique_ptr<btCollisionObject> object;
  Shape shape;
  Link link;
  bool dirty = true;
  bool inWorld = false;
  unsigned long poseVersion = 0;
  btTransform onBody = btTransform::getIdentity();  // riding trigger: its frame in the body's frame
};

struct JointState {
  Ref<PhysicsSystem> system;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  Ref<RigidBody> bodyA, bodyB;  // connected, own
  btRigidBody* rbA = nullptr;
  btRigidBody* rbB = nullptr;
  Quat restBInA = IdentityQuat();  // own object's rotation in the connected object's frame at rest
  Quat basis = IdentityQuat();     // joint frame in the own object's frame
  bool rebuild = true;
  bool recapture = true;
  bool hasRest = false;
  // What was applied last, to notice field writes.
  RigidBody* appliedConnected = nullptr;
  Vec3 appliedAnchor{NAN}, appliedConnectedAnchor{NAN}, appliedAxis{NAN}, appliedSecondary{NAN};
  bool appliedAuto = false, appliedCollision = false;
  Vec3 appliedComA{NAN}, appliedComB{NAN};
  std::vector<float> appliedParams;
};

using ColliderPairs = ContactPairs<Collider, Collision>;

// Only what can move between sub-steps has its bounds refreshed: the bodies, and the colliders riding
// on them (listed by the step's sync). Static colliders are refreshed by the sync when their object
// moves. Bodies that carry no collider (the links of a wheel chain) never meet anything (mask 0).
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  // Set only while a step runs; outside one every object is considered.
  const std::vector<ColliderState*>* riding = nullptr;

  // Manifold points this close count as touching (PhysicsSettings::contactDistance).
  float touching_ = 0.01f;

  // One group solves as well as many, so the union-find over every collision object (a world's coins
  // included) each sub-step is skipped: all awake bodies, touching manifolds and joints go to the
  // solver together. Instead, a sleeping body touched by an awake one wakes here, before the solve.
  void calculateSimulationIslands() override;
  // Only bodies can be kinematic: Bullet's own pass walks every collision object, a world's coins too.
  void saveKinematicState(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING)
        b->saveKinematicState(timeStep);
    }
  }
  // Sleeping bodies stay where they are: only awake ones get damped and a predicted pose.
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->isStaticOrKinematicObject() || !b->isActive()) continue;
      b->applyDamping(timeStep);
      b->predictIntegratedTransform(timeStep, b->getInterpolationWorldTransform());
    }
  }
  void solveConstraints(btContactSolverInfo& info) override {
    bodies_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (m_nonStaticRigidBodies[i]->isActive()) bodies_.push_back(m_nonStaticRigidBodies[i]);
    manifolds_.clear();
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
      btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
      if (m_dispatcher1->needsResponse(m->getBody0(), m->getBody1())) manifolds_.push_back(m);
    }
    constraints_.clear();
    for (int i = 0; i < m_constraints.size(); ++i)
      if (m_constraints[i]->isEnabled()) constraints_.push_back(m_constraints[i]);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    if (!bodies_.empty())
      m_constraintSolver->solveGroup(bodies_.data(), static_cast<int>(bodies_.size()), manifolds_.data(),
                                     static_cast<int>(manifolds_.size()), constraints_.data(),
                                     static_cast<int>(constraints_.size()), info, m_debugDrawer,
                                     m_dispatcher1);
    m_constraintSolver->allSolved(info, m_debugDrawer);
  }

  void updateAabbs() override {
    if (!riding) {
      for (int i = 0; i < m_collisionObjects.size(); ++i) Refresh(m_collisionObjects[i]);
      return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) Refresh(m_nonStaticRigidBodies[i]);
    for (ColliderState* st : *riding) Refresh(st->object.get());
  }

 private:
  std::vector<btCollisionObject*> bodies_;
  std::vector<btPersistentManifold*> manifolds_;
  std::vector<btTypedConstraint*> constraints_;

  void Refresh(btCollisionObject* o) {
    if (!m_forceUpdateAllAabbs && !o->isActive()) return;
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || proxy->m_collisionFilterMask == 0) return;
    updateSingleAabb(o);
  }
};

struct World {
  explicit World(PhysicsSystem& s);
  ~World();

  PhysicsSystem& sys;
  SphereTerrainCreateFunc sphereTerrain, terrainSphere;  // outlive the dispatcher that points at them
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<RigidBody*> bodies;
  std::vector<Collider*> colliders;
  std::vector<Joint*> joints;
  std::set<std::pair<int, int>> ignored;  // collider ids, smaller first
  ColliderPairs pairs;
  std::vector<Ref<Component>> targets;  // the hooks one report goes to, kept for re-use
  int nextColliderId = 1;
  bool attachDirty = true;
  bool ignoresDirty = true;
  // Steps until the broadphase trees are rebuilt after static colliders arrived (0: none pending).
  int treeRebuildIn = 0;
  // Bumped whenever a collider is added, removed, re-attached or reshaped. A query's sync skips the
  // colliders when nothing of theirs changed since the last sync looked at them; a step's sync then
  // walks only the lists below, made when colliderChanges last had the value listsAt.
  unsigned long colliderChanges = 1, collidersSeen = 0, listsAt = 0;
  struct StaticCollider {
    ColliderState* state;
    const SceneObject* object;
  };
  std::vector<ColliderState*> riding;  // colliders on bodies
  std::vector<StaticCollider> statics;

  // Registration (components call these from OnEnable/OnDisable and their destructors).
  void AddBody(RigidBody& rb);
  void RemoveBody(RigidBody& rb);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);

  // Brings Bullet up to date with the components. Queries pass false: joints never change what a ray
  // or an overlap finds, and a static collider moved by code is seen from the next step on (new,
  // removed and reshaped colliders at once).
  void Sync(bool joints = true);
  // Brings one body's shape, mass and settings up to date (its inertia is needed now).
  void Prepare(RigidBody& rb);
  void Step(float dt);
  void Render();
  void WriteInterpolated(float alpha);
  long lastStepFrame = -1;
  std::vector<bool> movedByCode;

  // Pieces of Sync.
  void ResolveAttachments();
  void RebuildBody(RigidBody& rb);
  void ApplyMass(RigidBody& rb);
  void ApplySettings(RigidBody& rb);
  void RebuildColliderObject(Collider& c);
  void SyncJoint(Joint& j);
  void BuildJoint(Joint& j);
  void ApplyJointFrames(Joint& j);
  void ApplyJointParams(Joint& j);
  void ApplyIgnores();

  void TeleportToObject(RigidBody& rb);
  // Bodies that stayed calm long enough go to sleep (once a step).
  void Settle(float dt);
  void Sleep(RigidBody& rb);
  static void Wake(RigidBody& rb);
  // Bullet's side of a body's sleep: not simulated, and left alone by its own deactivation pass.
  static void SetAsleep(btRigidBody& b, bool asleep);
  void MoveRiders();
  static void RideAlong(ColliderState& st);
  void WritePoses();
  bool CheckFaults();
  void Contacts();

  btCollisionObject* ObjectOf(const Collider& c) const;
  void DetachFromBody(Collider& c);
  void ReleaseJoint(Joint& j);
};

inline btTransform Translation(const Vec3& v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }
// How many parents the object has: bodies are synced parents first.
int Depth(const SceneObject& o);
btTransform ObjectTransform(const SceneObject& o);
// Body (centre-of-mass) frame of an object with the given local centre of mass.
btTransform BodyTransform(const SceneObject& o, const Vec3& com);
bool BuildShape(const Collider& c, const Vec3& scale, bool dynamic, Shape& out);
// Materials combined per contact point and triggers looked at only on a step's last sub-step.
void InstallContactCallbacks(btCollisionDispatcher& dispatcher);
// Triggers push nothing, so only the last sub-step's overlaps matter (the step reports contacts once).
void ReportTriggersThisSubStep(bool on);

}  // namespace ridgeline::physics_detail
