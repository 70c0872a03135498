#pragma once
// Rigid-body physics (Bullet underneath) as components on scene objects.
//
//   PhysicsSystem physics(engine);        // one per engine, before the first scene
//   engine.AddSystem(&physics);
//   auto* body = object->AddComponent<RigidBody>();
//   auto* ball = object->AddComponent<SphereCollider>();   // a collider joins the nearest RigidBody on
//   ball->SetRadius(0.4f);                                   // its object or an ancestor, else is static
//
// Each game step (Engine stage 2) FixedUpdate runs on components, then PhysicsSystem::FixedStep
// simulates one game step (as PhysicsSettings::subSteps Bullet steps) and delivers that step's contacts,
// de-duplicated per collider pair: OnCollisionEnter on the first step two colliders touch, OnCollisionStay on
// every later step they still touch, OnCollisionExit on the first step they no longer do (likewise OnTrigger*
// when either is a trigger). Hooks go to the enabled components of the collider's object and, when the
// collider belongs to a body on another object, to that object's components too.
//
// Poses: after a step every dynamic body writes its object's world pose (an interpolated body writes
// the pose blended between its last two steps by the time left over in the frame). An object moved by
// code (its PoseVersion changed since the body last wrote it) teleports its body, keeping velocities;
// kinematic bodies always follow their object. Object scale is applied to collider sizes when the
// shape is built. A collider joins its body when either is enabled; after re-parenting a collider under
// another body, disable and enable it. Add the system before the renderer: a frame without a step
// blends interpolated bodies in the system's Render().

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/ref.h"

namespace ridgeline {

class RigidBody;
class Collider;
class Joint;
class PhysicsSystem;

namespace physics_detail {
struct World;
struct BodyState;
struct ColliderState;
struct JointState;
}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------------
// Materials

enum class PhysicsMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicsMaterial {
  std::string name;
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;  // 0..1
  // When the two sides differ, the higher mode wins (Maximum > Multiply > Minimum > Average).
  PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average;
  PhysicsMaterialCombine bounceCombine = PhysicsMaterialCombine::Average;

  static std::shared_ptr<PhysicsMaterial> Make(std::string name, float dynamicFriction, float staticFriction,
                                               float bounciness = 0.0f);
  // A copy of this material named after it with the suffix " (Instance)".
  std::shared_ptr<PhysicsMaterial> Instantiate() const;
};
using PhysicsMaterialRef = std::shared_ptr<PhysicsMaterial>;

// ---------------------------------------------------------------------------------------------------
// Contact reports

struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};        // from the other collider toward this one
  float separation = 0.0f;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a collision hook receives: everything is about the *other* side, seen from the receiver.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  SceneObject* object = nullptr;   // its object
  RigidBody* rigidbody = nullptr;  // its body, nullptr for a static collider
  std::string tag;                 // its object's tag
  PhysicsMaterialRef material;     // its shared material (may be null: the default material)
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity{0.0f};  // receiver's velocity minus the other's, at the centres of mass
  Vec3 impulse{0.0f};           // total normal impulse of this step's contacts, toward the receiver

  const std::string& MaterialName() const;  // "" without a material
};

// ---------------------------------------------------------------------------------------------------
// Rigid bodies

enum class ForceMode { Force = 0, Acceleration = 1, Impulse = 2, VelocityChange = 3 };
enum class RigidbodyInterpolation : int { None = 0, Interpolate = 1, Extrapolate = 2 };
enum class CollisionDetectionMode : int {
  Discrete = 0,
  Continuous = 1,
  ContinuousDynamic = 2,
  ContinuousSpeculative = 3
};

// Position freezes act along world axes, rotation freezes about the body's own axes.
enum RigidbodyConstraints : unsigned {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  // Setters that receive the current value do nothing, so re-applying tuning every step is cheap.
  float Mass() const { return mass_; }
  void SetMass(float mass);  // clamped to at least 1e-7
  // In the object's local frame.
  const Vec3& CenterOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(const Vec3& local);
  Vec3 WorldCenterOfMass() const;
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool on);
  RigidbodyInterpolation Interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation mode);
  CollisionDetectionMode DetectionMode() const { return detection_; }
  void SetDetectionMode(CollisionDetectionMode mode);
  // radians per second; the default of 7 is what engines usually use.
  float MaxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w);
  unsigned Constraints() const { return constraints_; }
  void SetConstraints(unsigned flags);  // RigidbodyConstraints; frozen motion is zeroed at once

  // Sleeping: a body whose mass-normalised kinetic energy (J/kg) stays below its threshold for
  // PhysicsSettings::sleepDelaySeconds stops being simulated until an awake body touches it, or a
  // force, velocity, teleport or kinematic switch reaches it. A threshold of 0 (the default) keeps it
  // awake; bodies held by joints never sleep. Sleep() before the body is in the world makes it arrive
  // asleep, where it was placed.
  static constexpr float kSleepThreshold = 0.005f;
  float SleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float energy);
  bool IsSleeping() const { return asleep_; }
  void Sleep();
  void WakeUp();

  // The simulated pose of the object frame (not the interpolated one the object may show).
  Vec3 Position() const;
  Quat Rotation() const;
  // Moves the body and its object at once (a teleport: velocities kept).
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& r);
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 AngularVelocity() const;  // world axes, radians per second
  void SetAngularVelocity(const Vec3& w);
  Vec3 PointVelocity(const Vec3& worldPoint) const;

  // Force and Acceleration act over the coming step; Impulse and VelocityChange change velocity now.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Full force at `position`, falling linearly to zero at `radius` (no falloff when radius is 0),
  // along the line from the (lowered by upwardsModifier) centre to the body's centre of mass.
  void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  friend class Collider;
  friend struct physics_detail::World;
  float mass_ = 1.0f;
  Vec3 centerOfMass_{0.0f};
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  float maxAngularVelocity_ = 7.0f;
  unsigned constraints_ = kFreezeNone;
  float sleepThreshold_ = 0.0f;
  bool asleep_ = false;
  std::unique_ptr<physics_detail::BodyState> state_;
};

// ---------------------------------------------------------------------------------------------------
// Colliders

enum class ColliderKind { Sphere, Box, Capsule, Mesh, Terrain };

class Collider : public Component {
 public:
  ~Collider() override;
  ColliderKind Kind() const { return kind_; }

  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  // The material shared with other colliders (null: the default material, friction 0.6).
  const PhysicsMaterialRef& SharedMaterial() const { return material_; }
  void SetSharedMaterial(PhysicsMaterialRef material);
  // This collider's own material: the first call replaces a shared material by an instance of it
  // (named "<name> (Instance)"), so edits do not reach other colliders.
  PhysicsMaterialRef Material();
  void SetMaterial(PhysicsMaterialRef material);  // taken as this collider's own

  // The body this collider is part of, or nullptr when it is static.
  RigidBody* AttachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(ColliderKind kind);
  void ShapeChanged();

 private:
  friend class PhysicsSystem;
  friend struct physics_detail::World;
  ColliderKind kind_;
  bool trigger_ = false;
  bool ownMaterial_ = false;
  PhysicsMaterialRef material_;
  std::unique_ptr<physics_detail::ColliderState> state_;
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderKind::Sphere) {}
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& c);
  float Radius() const { return radius_; }
  void SetRadius(float r);

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderKind::Box) {}
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& c);
  const Vec3& Size() const { return size_; }  // full extents
  void SetSize(const Vec3& s);

 private:
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
};

class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(ColliderKind::Capsule) {}
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& c);
  float Radius() const { return radius_; }
  void SetRadius(float r);
  float Height() const { return height_; }  // end to end, caps included
  void SetHeight(float h);
  int Direction() const { return direction_; }  // 0 x, 1 y, 2 z
  void SetDirection(int axis);

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

struct PhysicsMesh {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// A triangle mesh is static only: on a dynamic body the convex hull of its vertices is used.
class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(ColliderKind::Mesh) {}
  const std::shared_ptr<const PhysicsMesh>& Mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const PhysicsMesh> mesh);
  bool Convex() const { return convex_; }
  void SetConvex(bool convex);

 private:
  std::shared_ptr<const PhysicsMesh> mesh_;
  bool convex_ = false;
};

// Height samples on a regular grid; the object's position is the (x min, height 0, z min) corner.
struct HeightField {
  int columns = 0;  // samples along x
  int rows = 0;     // samples along z
  float cellSizeX = 1.0f;
  float cellSizeZ = 1.0f;
  std::vector<float> heights;  // rows * columns, row by row (z major)
  float At(int column, int row) const { return heights[static_cast<size_t>(row) * columns + column]; }
};

class TerrainCollider : public Collider {
 public:
  TerrainCollider() : Collider(ColliderKind::Terrain) {}
  const std::shared_ptr<const HeightField>& Field() const { return field_; }
  // Fields with fewer than 2 x 2 samples or the wrong number of heights are refused with an error.
  bool SetField(std::shared_ptr<const HeightField> field);

 private:
  std::shared_ptr<const HeightField> field_;
};

// ---------------------------------------------------------------------------------------------------
// Joints. A joint lives on the object of the body it moves; `connectedBody` null joins it to the world.
// Fields are public and may be written at any time: the system compares them with what it applied last
// and updates the Bullet constraint before the next step.

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

struct SoftJointLimit {
  float limit = 0.0f;  // metres for linear limits, degrees for angular ones
  float bounciness = 0.0f;
  float contactDistance = 0.0f;
  bool operator==(const SoftJointLimit&) const = default;
};
struct SoftJointLimitSpring {
  float spring = 0.0f;  // 0: the limit is hard
  float damper = 0.0f;
  bool operator==(const SoftJointLimitSpring&) const = default;
};
struct JointSpring {
  float spring = 0.0f;
  float damper = 0.0f;
  float targetPosition = 0.0f;  // degrees
  bool operator==(const JointSpring&) const = default;
};
struct JointLimits {
  float min = 0.0f;  // degrees
  float max = 0.0f;
  float bounciness = 0.0f;
  bool operator==(const JointLimits&) const = default;
};
struct JointMotor {
  float targetVelocity = 0.0f;  // degrees per second
  float force = 0.0f;           // newton metres
  bool operator==(const JointMotor&) const = default;
};

class Joint : public Component {
 public:
  ~Joint() override;
  Ref<RigidBody> connectedBody;
  Vec3 anchor{0.0f};           // in this object's frame
  Vec3 connectedAnchor{0.0f};  // in the connected object's frame (world when not connected)
  bool autoConfigureConnectedAnchor = true;
  Vec3 axis{1.0f, 0.0f, 0.0f};
  bool enableCollision = false;
  bool enablePreprocessing = true;  // kept for content; Bullet has no such pass

  // The rest orientation between the bodies is taken when the joint is built and whenever the
  // connected body or an axis changes; Reconfigure takes it again from the current poses.
  void Reconfigure();

  // How far this body's anchor is from the connected anchor (metres, joint axes) and this body's
  // rotation relative to the rest (degrees about the joint axes); zero until the joint is built.
  Vec3 AnchorOffset() const;
  Vec3 AngleOffset() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Joint();

 private:
  friend class PhysicsSystem;
  friend struct physics_detail::World;
  std::unique_ptr<physics_detail::JointState> state_;
};

// Mapping onto btGeneric6DofSpring2Constraint (Bullet's body A = this body, B = the connected body or the
// fixed world body; Bullet's angles then read as this body's rotation relative to the connected one, in
// the joint frame x = axis, y = secondaryAxis, z = x × y, which sits at `anchor` on this body and at
// `connectedAnchor` on the connected one with the rest orientation taken at build time):
//   xMotion..zMotion        Locked: setLimit(i, 0, 0); Free: setLimit(i, 1, -1);
//                           Limited, hard (linearLimitSpring.spring = 0): setLimit(i, -limit, limit) with
//                           setBounce(i, bounciness);
//                           Limited, soft (spring > 0): axis free, enableSpring with stiffness = spring,
//                           damping = damper (both with limitIfNeeded = false: Bullet's default cap of
//                           m/(16 dt²) would make a 1000 N/m suspension sag onto its stop), equilibrium 0.
//                           The dead band of ±limit is not modelled: content uses limits of ~1e-5 m.
//   angularX/Y/ZMotion      Locked: setLimit(3+i, 0, 0); Free: setLimit(3+i, 1, -1); Limited: x from
//                           lowAngularXLimit..highAngularXLimit, y and z ±angularY/ZLimit (degrees).
//   contactDistance         not used (Bullet's limits have no early-contact distance).
//   enableCollision         addConstraint(c, !enableCollision).
class ConfigurableJoint : public Joint {
 public:
  Vec3 secondaryAxis{0.0f, 1.0f, 0.0f};
  ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
  ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
  SoftJointLimit linearLimit;
  SoftJointLimitSpring linearLimitSpring;
  SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
};

// Also a btGeneric6DofSpring2Constraint: five axes locked and angular x (the hinge axis) driven.
// btHingeConstraint has no spring (only a velocity motor), and the steering needs a spring with a
// target angle whose stiffness and damping mean what the tuning says.
//   useSpring   enableSpring(3) with stiffness spring, damping damper (limitIfNeeded = false),
//               equilibrium targetPosition (degrees to radians).
//   useLimits   setLimit(3, min, max) with bounce; otherwise free.
//   useMotor    enableMotor(3), target velocity, max motor force = motor.force.
class HingeJoint : public Joint {
 public:
  bool useSpring = false;
  JointSpring spring;
  bool useLimits = false;
  JointLimits limits;
  bool useMotor = false;
  JointMotor motor;
  // This body's rotation about the axis relative to the connected body, degrees; 0 before the first step.
  float Angle() const;
};

// ---------------------------------------------------------------------------------------------------
// The system

enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  RigidBody* rigidbody = nullptr;
  float distance = 0.0f;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  bool isTrigger = false;
};

struct PhysicsSettings {
  // Sub-steps per game step and solver iterations per sub-step. At 0.02 s game steps the vehicle's
  // 3-body wheel chains (1 kg links on a 20 kg body) need sub-steps: with one, locked axes opened by
  // up to 3.5 cm on landings in ten minutes of rough driving, and Bullet caps spin at (pi/2)/step
  // (78 rad/s at 0.02 s, about the fastest wheels' top speed). Two, with every body and joint solved
  // as one group, kept the largest opening at 1.3 cm (over 1 cm in 3 steps of 30,000) at a third of
  // the cost of six, which the headless runs need.
  int subSteps = 2;
  int solverIterations = 10;
  // Error reduction of the joints' locked and limited axes (Bullet's default is 0.2): at 0.2 a landing
  // opened the wheel joints by 4-5 cm, at 0.9 by under 1 cm.
  float jointErp = 0.9f;
  // A manifold point counts as touching when its distance is at most this (metres): with 0 a resting
  // tyre flickers between touching and not.
  float contactDistance = 0.01f;
  // How long a body that may sleep must stay calm before it does.
  float sleepDelaySeconds = 0.5f;
  // Speeds beyond these count as a numerical fault, like NaN.
  float maxLinearSpeed = 1.0e4f;
  float maxAngularSpeed = 1.0e4f;
};

class PhysicsSystem : public EngineSystem, public Lifetime {
 public:
  explicit PhysicsSystem(Engine& engine, PhysicsSettings settings = {});
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // EngineSystem
  void FixedStep(float dt) override;
  // Interpolated bodies are blended during the last step of a frame; a frame without a step blends here.
  void Render() override;

  Engine& GetEngine() const { return engine_; }
  const PhysicsSettings& Settings() const { return settings_; }
  void SetSubSteps(int n);          // at least 1
  void SetSolverIterations(int n);  // at least 1

  Vec3 Gravity() const;
  void SetGravity(const Vec3& g);

  // Every hit along the ray, nearest first, one per collider.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit = nullptr,
               QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders overlapping the sphere, each once.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                       QueryTriggers triggers = QueryTriggers::Collide);

  // Contacts between the two colliders are neither resolved nor reported. Bullet filters whole
  // collision objects, so two colliders of the same compound body pair off their bodies as a whole.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

  // Applies pending changes (new or changed bodies, colliders, joints, moved objects) now; steps and
  // queries do this themselves.
  void Sync();

  long StepCount() const { return steps_; }
  // Number of steps in which a body's state went non-finite or ran away (and was reset).
  long FaultCount() const { return faults_; }

  // The system of the component's engine, or nullptr.
  static PhysicsSystem* Of(const Component& c);
  // The Bullet side; opaque outside the physics layer.
  physics_detail::World& Internal() { return *world_; }

 private:
  friend class RigidBody;
  friend class Collider;
  friend class Joint;
  friend class HingeJoint;
  friend struct physics_detail::World;
  Engine& engine_;
  PhysicsSettings settings_;
  std::unique_ptr<physics_detail::World> world_;
  long steps_ = 0;
  long faults_ = 0;
};

}  // namespace ridgeline
