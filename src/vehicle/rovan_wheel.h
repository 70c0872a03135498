#pragma once
// One wheel of the joint-based vehicle. At set-up it builds a hidden chain of three bodies under the
// vehicle: spring (suspension slide along the body's up axis), steering (hinge about up, sprung to the
// steering angle) and axle (spins about its lateral axis, carries the tyre sphere). Each physics step
// it re-applies its tuning, sets the tyre's spin toward the motor's target and the hinge's target
// angle; each frame the visible wheel object is placed on the axle.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/curve.h"
#include "platform/base/math.h"
#include "platform/physics/physics.h"
#include "platform/scene/component.h"

namespace ridgeline {

class RovanPlayer;
class RovanWheelCollider;

// The tyre's floor kind of each ground material, by the exact name of the touched material (the game's
// table is content: vehicles/floor_kinds.json). Kinds pick the tyre's skid marks, smoke and sprays.
struct FloorKinds {
  std::vector<std::pair<std::string, int>> byMaterial;
  // -1 for a material the table does not list.
  int Of(const std::string& materialName) const;
};

class RovanWheel : public Component {
 public:
  RovanWheel();

  float wheelRadius = 1.0f;
  float wheelMass = 1.0f;  // each of the three generated bodies
  PhysicsMaterialRef wheelMaterial;
  int rigidbodyInterpolation = 0;  // RigidbodyInterpolation
  int collisionDetectionMode = 0;  // CollisionDetectionMode
  float suspensionSpring = 1000.0f;
  float suspensionDamper = 20.0f;
  Vec3 suspensionOffset{0.0f};  // body frame, added to the rest point
  float tankControl = 0.0f;     // non-zero: motor follows steering, no braking
  bool steeringEnabled = true;
  float steeringMaxAngle = 30.0f;                                             // degrees at full input
  AnimationCurve steeringOverSpeed = AnimationCurve::Constant(0, 1, 1);       // at body speed / 50
  AnimationCurve steeringOverSpeedDrift = AnimationCurve::Constant(0, 1, 1);  // while sliding sideways
  float minDriftSpeed = 1.0f;
  float steeringSpring = 1000.0f;
  float steeringDamper = 10.0f;
  bool invertSteering = false;
  bool motorEnabled = true;
  float motorMaxSpeed = 50.0f;       // tyre surface speed at full input, m/s
  float motorAcceleration = 500.0f;  // m/s per second
  AnimationCurve motorAccelerationOverSpeed = AnimationCurve::Constant(0, 1, 1);  // at the speed ratio
  float motorDrag = 100.0f;
  float brakingForce = 200.0f;
  float minBrakingSpeed = 3.0f;
  bool handbrakeEnabled = true;
  bool effectsEnabled = true;
  bool showColliders = false;  // editor aid; no effect in play

 protected:
  float inputSteering = 0.0f;
  float inputMotor = 0.0f;

 public:
  Ref<SceneObject> wheelRootObject;
  Ref<RigidBody> carBody;
  Ref<RovanWheelCollider> internalCollider;
  Ref<SceneObject> springObject;
  Ref<RigidBody> springBody;
  Ref<ConfigurableJoint> springJoint;
  Ref<SceneObject> axleObject;
  Ref<RigidBody> axleBody;
  Ref<SphereCollider> axleCollider;
  Ref<ConfigurableJoint> axleJoint;
  Ref<SceneObject> steeringObject;
  Ref<RigidBody> steeringBody;
  Ref<HingeJoint> steeringHinge;
  SoftJointLimit springLimit;
  SoftJointLimitSpring springLimitSpring;
  Vec3 initialAnchor{0.0f};
  Vec3 initialPosition{0.0f};  // declared; unused
  Quat initialRotation = IdentityQuat();

 protected:
  bool usingHandbrake = false;
  bool touchingGroundLastFrame = false;

 public:
  float motorMaxSpeedMultiplier = 1.0f;

 protected:
  float motorAccelerationMultiplier = 1.0f;

 public:
  Ref<RovanPlayer> parentPlayer;

 protected:
  bool wasInitialized = false;

 public:
  int floorType = 0;  // material class of the latest staying contact (see onCollisionStay)
  std::shared_ptr<const FloorKinds> floorKinds;  // none: every material is of no kind (-1)
  float MOTOR = 0.0f;

  void initialize(RovanPlayer* parent);
  void reset();
  void refresh();
  RovanPlayer* getParentPlayer() const { return parentPlayer.get(); }
  void setSpeedMultiplier(float m) { motorMaxSpeedMultiplier = m; }
  void setAccelerationMultiplier(float m) { motorAccelerationMultiplier = m; }
  float getAccelerationMultiplier() const { return motorAccelerationMultiplier; }
  SphereCollider* getCollider() const { return axleCollider.get(); }
  bool isTouchingGround() const { return touchingGroundLastFrame; }
  void setSteering(float value) { inputSteering = value; }
  void setMotor(float value, float steeringValue);
  void setHandbrake(bool e) { usingHandbrake = e; }
  bool getHandbrake() const { return usingHandbrake; }
  float getSteering() const { return inputSteering; }
  float getMotor() const { return inputMotor; }
  bool initialized() const { return wasInitialized; }
  Vec3 getRelativeVelocity() const;  // steering body axes: x lateral, y vertical, z rolling direction
  float getForwardVelocity() const { return getRelativeVelocity().z; }
  float getLateralVelocity() const { return getRelativeVelocity().x; }
  Vec3 getForwardAngularVelocity() const;  // axle spin in steering body axes (x is the spin)
  void setForwardAngularVelocity(const Vec3& v);
  float getForwardSpinVelocity() const;  // spin as surface speed
  void setForwardSpinVelocity(float v);
  void immobilize();
  Vec3 getPosition() const;
  Quat getRotation() const;
  void setParent(SceneObject* parent);

  // The tank rule: the motor value a wheel with tankControl t gets for these inputs.
  static float TankMix(float t, float value, float steeringValue);
  // floorType of a touched material name.
  int FloorTypeOf(const std::string& materialName) const;

  // Contact operations. The engine calls its hooks (UpperCamel) on the components of the object whose
  // collider touched; the tyre's and the body's colliders sit on other objects than their RovanWheel and
  // RovanBody, so a relay component there calls the lower-camel operation of the same meaning:
  //
  //   hook on the collider's object          relay                  operation
  //   OnCollisionEnter/Stay/Exit(Collision)  RovanWheelCollider ->  RovanWheel::onCollisionEnter/Stay/Exit
  //   OnTriggerEnter/Stay/Exit(Collider)     RovanWheelCollider ->  RovanWheel::onTriggerEnter/Stay/Exit
  //   OnCollisionEnter/Stay/Exit(Collision)  RovanBodyCollider  ->  RovanBody::onCollisionEnter/Stay/Exit
  //   OnTriggerEnter/Stay/Exit(Collider)     RovanBodyCollider  ->  RovanBody::onTriggerEnter/Stay/Exit
  //
  // What does work: RovanWheel::onCollisionStay (floor kind), GroundDetectingWheel::onCollisionEnter
  // (ground kind), RovanBody::onCollisionStay/Exit (grounded), and RovanWheelCollider's own grounded flag
  // on OnCollisionStay. A vehicle class overrides the operation, never the hook: the hooks are final
  // here and in RovanBody, and an operation redefined without `override` fails the build.
  virtual void onCollisionStay(const Collision& collision);
  virtual void onCollisionEnter(const Collision& collision);
  virtual void onCollisionExit(const Collision& collision);
  virtual void onTriggerStay(Collider& other);
  virtual void onTriggerEnter(Collider& other);
  virtual void onTriggerExit(Collider& other);
  void OnCollisionEnter(const Collision&) final {}
  void OnCollisionStay(const Collision&) final {}
  void OnCollisionExit(const Collision&) final {}
  void OnTriggerEnter(Collider&) final {}
  void OnTriggerStay(Collider&) final {}
  void OnTriggerExit(Collider&) final {}

  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void applyBodySettings(RigidBody& rb);
};

// On the axle object: forwards the tyre's contacts to the wheel and raises the ground flag.
class RovanWheelCollider : public Component {
 public:
  void initialize(RovanWheel* w) { wheel = w; }
  void resetCollision() { isGrounded = false; }
  bool isTouchingGround() const { return isGrounded; }

  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;
  void OnCollisionExit(const Collision& c) override;
  void OnTriggerEnter(Collider& o) override;
  void OnTriggerStay(Collider& o) override;
  void OnTriggerExit(Collider& o) override;

  Ref<RovanWheel> wheel;

 private:
  bool isGrounded = false;
};

}  // namespace ridgeline
