// The physics components: their fields, and the calls that reach the Bullet state behind them.

#include <cmath>

#include "platform/base/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

using namespace physics_detail;

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Null when the reference holds no system; callers then skip the world update.
World* WorldOf(const Ref<PhysicsSystem>& s) { return s ? &s->Internal() : nullptr; }

}  // namespace

// --- Materials and contacts -------------------------------------------------------------------------

std::shared_ptr<PhysicsMaterial> PhysicsMaterial::Make(std::string name, float dynamicFriction,
                                                       float staticFriction, float bounciness) {
  auto m = std::make_shared<PhysicsMaterial>();
  m->name = std::move(name);
  m->dynamicFriction = dynamicFriction;
  m->staticFriction = staticFriction;
  m->bounciness = bounciness;
  return m;
}

std::shared_ptr<PhysicsMaterial> PhysicsMaterial::Instantiate() const {
  // The copy is independent, so editing it leaves the original alone. "Ice" becomes "Ice
  // (Instance)", and copying that one adds the suffix again.
  auto m = std::make_shared<PhysicsMaterial>(*this);
  m->name = name + " (Instance)";
  return m;
}

const std::string& Collision::MaterialName() const {
  // A static empty string, because the function returns a reference and needs something that
  // outlives the call when there is no material.
  static const std::string kNone;
  return material ? material->name : kNone;
}

PhysicsSystem* PhysicsSystem::Of(const Component& c) { return c.GetEngine().FindSystem<PhysicsSystem>(); }

// --- RigidBody --------------------------------------------------------------------------------------

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
  // Covers a body destroyed while it still has state; without state there is nothing to remove.
  if (state_)
    if (World* w = WorldOf(state_->system)) w->RemoveBody(*this);
}

// Without a system the body is never registered here. Calls such as AddForce and SetVelocity check
// for the Bullet body first, so they then do nothing, while setters such as SetMass still store
// their value.
void RigidBody::OnEnable() {
  PhysicsSystem* sys = PhysicsSystem::Of(*this);
  if (!sys) {
    log::Warning("physics: rigid body on \"", Object().Name(),
                 "\" has no PhysicsSystem in its engine; it stays inert");
    return;
  }
  sys->Internal().AddBody(*this);
}

void RigidBody::OnDisable() {
  if (state_)
    if (World* w = WorldOf(state_->system)) w->RemoveBody(*this);
}

namespace {

// Stores the value and raises the dirty flag only on a real change.
template <typename T>
void Change(T& field, const T& value, std::unique_ptr<BodyState>& state, bool BodyState::*flag) {
  // Setting an equal value costs nothing later, since no flag is raised. Without state only the
  // field is stored.
  if (field == value) return;
  field = value;
  if (state) (*state).*flag = true;
}

}  // namespace

void RigidBody::SetMass(float mass) {
  if (!std::isfinite(mass)) {
    log::Warning("physics: ignored non-finite mass for \"", Object().Name(), "\"");
    return;
  }
  // The floor keeps the mass positive, since AddForce divides an impulse by it: 0 and -5 both
  // become 1e-7.
  Change(mass_, std::max(mass, 1e-7f), state_, &BodyState::massDirty);
}
// Bullet places a body by its centre of mass, while the scene places the object by its own origin;
// centerOfMass_ is the offset between them in the object's frame.
void RigidBody::SetCenterOfMass(const Vec3& local) {
  if (!Finite(local)) return;
  if (centerOfMass_ == local) return;
  // Keep the object where it is: the body frame moves instead.
  if (state_ && state_->body) {
    // Recovers the object's pose with the old offset, which is why this must run before
    // centerOfMass_ changes. For an unrotated object at the origin with offset (0, 1, 0) the body
    // sits at (0, 1, 0); a new offset of (0, 0.5, 0) moves the body to (0, 0.5, 0) and leaves the
    // object at the origin.
    btTransform obj =
        state_->body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-centerOfMass_));
    centerOfMass_ = local;
    btTransform t = obj * btTransform(btQuaternion::getIdentity(), ToBt(local));
    state_->body->setWorldTransform(t);
    // The interpolation pose and lastGood follow too, or they would still describe the old body
    // frame and the shift would look like motion.
    state_->body->setInterpolationWorldTransform(t);
    state_->lastGood = t;
    // Collider placement is relative to the body frame, which has just moved.
    state_->shapeDirty = true;
    return;
  }
  centerOfMass_ = local;
}
Vec3 RigidBody::WorldCenterOfMass() const {
  // The origin of the Bullet transform is the centre of mass itself, so no offset is applied.
  if (state_ && state_->body) return FromBt(state_->body->getWorldTransform().getOrigin());
  return Object().TransformPoint(centerOfMass_);
}
void RigidBody::SetDrag(float drag) {
  Change(drag_, std::max(drag, 0.0f), state_, &BodyState::settingsDirty);
}
void RigidBody::SetAngularDrag(float drag) {
  Change(angularDrag_, std::max(drag, 0.0f), state_, &BodyState::settingsDirty);
}
void RigidBody::SetUseGravity(bool on) { Change(useGravity_, on, state_, &BodyState::settingsDirty); }
void RigidBody::SetKinematic(bool on) { Change(kinematic_, on, state_, &BodyState::settingsDirty); }
void RigidBody::SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
void RigidBody::SetDetectionMode(CollisionDetectionMode mode) {
  Change(detection_, mode, state_, &BodyState::settingsDirty);
}
void RigidBody::SetMaxAngularVelocity(float w) {
  // NaN is dropped and the old limit stays; negative values become 0.
  if (std::isnan(w)) return;
  maxAngularVelocity_ = std::max(w, 0.0f);
}
void RigidBody::SetConstraints(unsigned flags) {
  // Bits outside kFreezeAll are dropped, so they can't make equal constraints look different.
  flags &= kFreezeAll;
  if (constraints_ == flags) return;
  constraints_ = flags;
  if (state_) {
    state_->massDirty = true;  // frozen rotation lives in the inverse inertia
    if (state_->body) {
      // Not a no-op: the setters zero the components that are now frozen. That is why constraints_
      // is stored first. For a body that isn't kinematic this also wakes it.
      SetVelocity(Velocity());
      SetAngularVelocity(AngularVelocity());
      // Applies the mass at once, so the new inverse inertia is in place before the next call that
      // reads it.
      if (World* w = WorldOf(state_->system)) w->ApplyMass(*this);
    }
  }
}

void RigidBody::SetSleepThreshold(float energy) {
  if (std::isnan(energy)) return;
  sleepThreshold_ = std::max(energy, 0.0f);
}

void RigidBody::Sleep() {
  // Kinematic bodies ignore the request. A body outside the world only records the wish in
  // asleep_.
  if (kinematic_) return;
  if (state_ && state_->inWorld) {
    if (World* w = WorldOf(state_->system)) w->Sleep(*this);
    return;
  }
  asleep_ = true;
}

void RigidBody::WakeUp() { World::Wake(*this); }

Vec3 RigidBody::Position() const {
  if (!state_ || !state_->body) return Object().Position();
  // A differing pose version means the object was moved through the scene since the body was last
  // matched to it. The body is brought along first, so the getter answers with the new pose; the
  // const_cast is needed because this changes the body inside a const call.
  if (World* w = WorldOf(state_->system); w && Object().PoseVersion() != state_->poseVersion)
    w->TeleportToObject(const_cast<RigidBody&>(*this));
  // Steps back from the centre of mass to the object's origin: a body at (0, 3, 0) with offset (0,
  // 1, 0) and no rotation gives (0, 2, 0).
  btTransform t =
      state_->body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-centerOfMass_));
  return FromBt(t.getOrigin());
}

Quat RigidBody::Rotation() const {
  if (!state_ || !state_->body) return Object().Rotation();
  if (World* w = WorldOf(state_->system); w && Object().PoseVersion() != state_->poseVersion)
    w->TeleportToObject(const_cast<RigidBody&>(*this));
  // The centre of mass offset carries no rotation, so the body's rotation is also the object's.
  return FromBt(state_->body->getWorldTransform().getRotation());
}

void RigidBody::SetPosition(const Vec3& p) {
  if (!Finite(p)) {
    log::Warning("physics: ignored non-finite position for \"", Object().Name(), "\"");
    return;
  }
  // The object moves first because the teleport copies its pose to the body. Without a body only
  // the object moves.
  Object().SetPosition(p);
  if (state_ && state_->body)
    if (World* w = WorldOf(state_->system)) w->TeleportToObject(*this);
}

void RigidBody::SetRotation(const Quat& r) {
  if (!Finite(r)) {
    log::Warning("physics: ignored non-finite rotation for \"", Object().Name(), "\"");
    return;
  }
  Object().SetRotation(r);
  if (state_ && state_->body)
    if (World* w = WorldOf(state_->system)) w->TeleportToObject(*this);
}

Vec3 RigidBody::Velocity() const {
  return state_ && state_->body ? FromBt(state_->body->getLinearVelocity()) : Vec3(0.0f);
}

void RigidBody::SetVelocity(const Vec3& v) {
  // Without a Bullet body the value is dropped, not remembered for later. Kinematic bodies ignore
  // it as well.
  if (!state_ || !state_->body || kinematic_) return;
  if (!Finite(v)) {
    log::Warning("physics: ignored non-finite velocity for \"", Object().Name(), "\"");
    return;
  }
  Vec3 out = v;
  // Position freezes act on world axes: with X frozen, (3, 4, 0) is stored as (0, 4, 0). AddForce
  // impulses pass through here and obey the same rule.
  if (constraints_ & kFreezePositionX) out.x = 0;
  if (constraints_ & kFreezePositionY) out.y = 0;
  if (constraints_ & kFreezePositionZ) out.z = 0;
  state_->body->setLinearVelocity(ToBt(out));
  WakeUp();
}

Vec3 RigidBody::AngularVelocity() const {
  return state_ && state_->body ? FromBt(state_->body->getAngularVelocity()) : Vec3(0.0f);
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
  if (!state_ || !state_->body || kinematic_) return;
  if (!Finite(w)) {
    log::Warning("physics: ignored non-finite angular velocity for \"", Object().Name(), "\"");
    return;
  }
  Vec3 out = w;
  if (constraints_ & kFreezeRotation) {
    Quat r = FromBt(state_->body->getWorldTransform().getRotation());
    // Rotation freezes act on the body's own axes, so the velocity is turned into the body's
    // frame, cleared there and turned back. For a body turned 90 degrees about Y with X frozen, a
    // world spin of (0, 0, 2) is (-2, 0, 0) locally and ends up as zero.
    Vec3 local = glm::inverse(r) * out;
    if (constraints_ & kFreezeRotationX) local.x = 0;
    if (constraints_ & kFreezeRotationY) local.y = 0;
    if (constraints_ & kFreezeRotationZ) local.z = 0;
    out = r * local;
  }
  state_->body->setAngularVelocity(ToBt(out));
  WakeUp();
}

Vec3 RigidBody::PointVelocity(const Vec3& worldPoint) const {
  if (!state_ || !state_->body) return Vec3(0.0f);
  // Bullet's "local point" is an offset from the centre of mass in world axes, not a point in the
  // body's frame. A body spinning at (0, 2, 0) without linear velocity gives (0, 0, -2) for a
  // point 1 m along X.
  btVector3 rel = ToBt(worldPoint) - state_->body->getWorldTransform().getOrigin();
  return FromBt(state_->body->getVelocityInLocalPoint(rel));
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (!state_ || !state_->body || kinematic_) return;
  if (!Finite(force)) {
    log::Warning("physics: ignored non-finite force for \"", Object().Name(), "\"");
    return;
  }
  // The first two modes add to a sum kept in the state; the last two change the velocity at once.
  // For a mass of 2 and a value of 10, Force adds 10 to the sum, Acceleration adds 20, Impulse
  // changes the velocity by 5 and VelocityChange by 10.
  switch (mode) {
    case ForceMode::Force:
      WakeUp();
      state_->force += force;
      break;
    case ForceMode::Acceleration:
      WakeUp();
      state_->force += force * mass_;
      break;
    case ForceMode::Impulse:
      SetVelocity(Velocity() + force / mass_);
      break;
    case ForceMode::VelocityChange:
      SetVelocity(Velocity() + force);
      break;
  }
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (!state_ || !state_->body || kinematic_) return;
  // Both inputs are checked before anything is applied; otherwise a bad point would still let the
  // push through and lose only the spin.
  if (!Finite(force) || !Finite(worldPoint)) return;
  AddForce(force, mode);
  // The turning part is arm x force: (0, 0, 10) applied 2 m along X from the centre of mass gives
  // (0, -20, 0). A force through the centre of mass gives none.
  Vec3 arm = worldPoint - WorldCenterOfMass();
  AddTorque(glm::cross(arm, force), mode == ForceMode::Acceleration ? ForceMode::Force : mode);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!state_ || !state_->body || kinematic_) return;
  if (!Finite(torque)) {
    log::Warning("physics: ignored non-finite torque for \"", Object().Name(), "\"");
    return;
  }
  btRigidBody& b = *state_->body;
  switch (mode) {
    case ForceMode::Force:
      WakeUp();
      state_->torque += torque;
      break;
    case ForceMode::Acceleration:
      WakeUp();
      // Kept in its own sum because no inertia has been applied to it, unlike a torque.
      state_->angularAcceleration += torque;
      break;
    case ForceMode::Impulse:
      // Setters such as SetMass only raise flags, so Bullet's inverse inertia may lag behind them;
      // the world prepares the body before the tensor is read on the next line.
      if (World* w = WorldOf(state_->system)) w->Prepare(*this);
      SetAngularVelocity(AngularVelocity() + FromBt(b.getInvInertiaTensorWorld() * ToBt(torque)));
      break;
    case ForceMode::VelocityChange:
      SetAngularVelocity(AngularVelocity() + torque);
      break;
  }
}

void RigidBody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!state_ || !state_->body || kinematic_) return;
  // Lowering the centre by the modifier tilts the push upwards. The distance below is measured
  // from this lowered point, so the modifier also affects range and strength.
  Vec3 centre = position - Vec3(0.0f, upwardsModifier, 0.0f);
  Vec3 d = WorldCenterOfMass() - centre;
  float dist = glm::length(d);
  if (radius > 0.0f && dist > radius) return;
  // Linear falloff: with radius 10, a body 4 m away gets 0.6 of the force and one at 10 m gets
  // none. A radius of 0 or less means no limit and full force at any distance.
  float falloff = radius > 0.0f ? 1.0f - dist / radius : 1.0f;
  // At the centre itself there is no direction to normalise, so the push goes straight up instead
  // of dividing by zero.
  Vec3 dir = dist > 1e-6f ? d / dist : Vec3(0.0f, 1.0f, 0.0f);
  // Acts on the centre of mass, so an explosion adds no spin.
  AddForce(dir * (force * falloff), mode);
}

// --- Colliders --------------------------------------------------------------------------------------

Collider::Collider(ColliderKind kind) : kind_(kind) {}

Collider::~Collider() {
  if (state_)
    if (World* w = WorldOf(state_->system)) w->RemoveCollider(*this);
}

void Collider::OnEnable() {
  PhysicsSystem* sys = PhysicsSystem::Of(*this);
  if (!sys) {
    log::Warning("physics: collider on \"", Object().Name(),
                 "\" has no PhysicsSystem in its engine; it stays inert");
    return;
  }
  sys->Internal().AddCollider(*this);
}

void Collider::OnDisable() {
  if (state_)
    if (World* w = WorldOf(state_->system)) w->RemoveCollider(*this);
}

// Common last step of the geometry setters, called after the new value is stored. It marks the
// collider, bumps the world's change counter and flags the attached body's shape, which contains
// this collider. Without state only the setter's field has changed.
void Collider::ShapeChanged() {
  if (!state_) return;
  state_->dirty = true;
  if (World* w = WorldOf(state_->system)) ++w->colliderChanges;
  if (RigidBody* rb = state_->attached.get(); rb && rb->state_) rb->state_->shapeDirty = true;
}

void Collider::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  if (state_) {
    // A trigger needs its own collision object; re-decide where this collider lives.
    if (World* w = WorldOf(state_->system)) {
      w->DetachFromBody(*this);
      // Until the world settles the attachment again, AttachedRigidbody ignores the stored body
      // and searches the parents.
      state_->attachedValid = false;
      w->attachDirty = true;
    }
  }
}

void Collider::SetSharedMaterial(PhysicsMaterialRef material) {
  material_ = std::move(material);
  // Marks the material as shared, so a later Material() call makes a copy first and edits through
  // it don't reach other users.
  ownMaterial_ = false;
}

// Copies on first access: the first call replaces the shared material with a private instance and
// later calls return that same one. Even a caller that only reads gets the copy. With no material
// set, a default with both frictions at 0.6 is created.
PhysicsMaterialRef Collider::Material() {
  if (!ownMaterial_) {
    material_ =
        material_ ? material_->Instantiate() : PhysicsMaterial::Make("Default (Instance)", 0.6f, 0.6f);
    ownMaterial_ = true;
  }
  return material_;
}

void Collider::SetMaterial(PhysicsMaterialRef material) {
  material_ = std::move(material);
  // The given material counts as this collider's own, so Material() returns it without copying.
  // After null the flag stays false and Material() creates the default.
  ownMaterial_ = material_ != nullptr;
}

// Once the attachment is settled the stored answer is used, even when it is null. Before that the
// search starts at the collider's own object and climbs, so the nearest body wins; bodies without
// physics state are passed over.
RigidBody* Collider::AttachedRigidbody() const {
  if (state_ && state_->attachedValid) return state_->attached.get();
  // Not registered yet: the body it would join.
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (auto* rb = o->GetComponent<RigidBody>(); rb && rb->state_) return rb;
  return nullptr;
}

void SphereCollider::SetCenter(const Vec3& c) {
  // One test covers all three components, because a NaN or an infinity in any of them makes the
  // sum non-finite.
  if (center_ == c || !std::isfinite(c.x + c.y + c.z)) return;
  center_ = c;
  ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
  if (radius_ == r || !std::isfinite(r)) return;
  // Zero and negative radii become 0.0001, so the shape never collapses to a point.
  radius_ = std::max(r, 1e-4f);
  ShapeChanged();
}
void BoxCollider::SetCenter(const Vec3& c) {
  if (center_ == c || !std::isfinite(c.x + c.y + c.z)) return;
  center_ = c;
  ShapeChanged();
}
void BoxCollider::SetSize(const Vec3& s) {
  if (size_ == s || !std::isfinite(s.x + s.y + s.z)) return;
  // Signs are dropped and flat sides get a minimum thickness: (-2, 0, 3) becomes (2, 0.0001, 3).
  size_ = glm::max(glm::abs(s), Vec3(1e-4f));
  ShapeChanged();
}
void CapsuleCollider::SetCenter(const Vec3& c) {
  if (center_ == c || !std::isfinite(c.x + c.y + c.z)) return;
  center_ = c;
  ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
  if (radius_ == r || !std::isfinite(r)) return;
  radius_ = std::max(r, 1e-4f);
  ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
  if (height_ == h || !std::isfinite(h)) return;
  // Unlike the radius, the height may be exactly 0; negative values become 0.
  height_ = std::max(h, 0.0f);
  ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    log::Warning("physics: capsule direction must be 0, 1 or 2, got ", axis);
    return;
  }
  if (direction_ == axis) return;
  direction_ = axis;
  ShapeChanged();
}
void MeshCollider::SetMesh(std::shared_ptr<const PhysicsMesh> mesh) {
  // Compares pointers, not contents, so passing the same mesh again doesn't rebuild the shape.
  if (mesh_ == mesh) return;
  // The checks run before the mesh is stored, so a refused mesh leaves the previous one in use.
  // Indices must come in threes and each must be below the vertex count: with 4 vertices, index 4
  // is refused. Null passes and clears the mesh.
  if (mesh && mesh->indices.size() % 3 != 0) {
    log::Error("physics: mesh for \"", Object().Name(), "\" has ", mesh->indices.size(),
               " indices, not a multiple of 3; mesh not used");
    return;
  }
  if (mesh)
    for (uint32_t i : mesh->indices)
      if (i >= mesh->vertices.size()) {
        log::Error("physics: mesh for \"", Object().Name(), "\" indexes vertex ", i, " of ",
                   mesh->vertices.size(), "; mesh not used");
        return;
      }
  mesh_ = std::move(mesh);
  ShapeChanged();
}
void MeshCollider::SetConvex(bool convex) {
  if (convex_ == convex) return;
  convex_ = convex;
  ShapeChanged();
}
bool TerrainCollider::SetField(std::shared_ptr<const HeightField> field) {
  // Null is accepted and clears the field. A 3 x 4 grid needs exactly 12 heights; the product is
  // taken in size_t so that large dimensions don't overflow an int. Writing the size tests as !(x
  // > 0) also refuses NaN. On failure the previous field stays.
  if (field && (field->columns < 2 || field->rows < 2 ||
                field->heights.size() != static_cast<size_t>(field->columns) * field->rows ||
                !(field->cellSizeX > 0) || !(field->cellSizeZ > 0))) {
    log::Error("physics: height field for \"", Object().Name(),
               "\" needs at least 2 x 2 samples, rows*columns heights ", "and positive cell sizes (got ",
               field->columns, " x ", field->rows, ", ", field->heights.size(), " heights); field not used");
    return false;
  }
  field_ = std::move(field);
  ShapeChanged();
  return true;
}

// --- Joints -----------------------------------------------------------------------------------------

Joint::Joint() = default;

Joint::~Joint() {
  if (state_)
    if (World* w = WorldOf(state_->system)) w->RemoveJoint(*this);
}

void Joint::OnEnable() {
  PhysicsSystem* sys = PhysicsSystem::Of(*this);
  if (!sys) {
    log::Warning("physics: joint on \"", Object().Name(),
                 "\" has no PhysicsSystem in its engine; it stays inert");
    return;
  }
  sys->Internal().AddJoint(*this);
}

void Joint::OnDisable() {
  if (state_)
    if (World* w = WorldOf(state_->system)) w->RemoveJoint(*this);
}

void Joint::Reconfigure() {
  // Only sets flags on the state, so nothing is rebuilt inside this call; a joint without state
  // has nothing to flag.
  if (state_) state_->rebuild = state_->recapture = true;
}

Vec3 Joint::AnchorOffset() const {
  if (!state_ || !state_->constraint) return Vec3(0.0f);
  // Refreshes the constraint's frames from the current body poses; otherwise the offsets could
  // date from an earlier step.
  state_->constraint->calculateTransforms();
  // Bullet measures the connected side from this one.
  return -Vec3(state_->constraint->getRelativePivotPosition(0),
               state_->constraint->getRelativePivotPosition(1),
               state_->constraint->getRelativePivotPosition(2));
}

Vec3 Joint::AngleOffset() const {
  if (!state_ || !state_->constraint) return Vec3(0.0f);
  state_->constraint->calculateTransforms();
  // Bullet reports radians about the constraint's three axes; the result is in degrees. Without a
  // constraint it is zero.
  return Vec3(state_->constraint->getAngle(0), state_->constraint->getAngle(1),
              state_->constraint->getAngle(2)) *
         kRad2Deg;
}

// The hinge turns about the first axis of its constraint, so the other two angles are left out.
float HingeJoint::Angle() const { return AngleOffset().x; }

}  // namespace ridgeline
