#pragma once
// The vehicle's chassis: the rigid body every wheel's suspension hangs from, with roll and pitch
// counter-rotation, angle and velocity queries, and a mass-independent forward push.

#include "platform/base/curve.h"
#include "platform/base/math.h"
#include "platform/physics/physics.h"
#include "platform/scene/component.h"

namespace ridgeline {

class RovanPlayer;
class RovanBodyCollider;

// When a counter-rotation acts. Values outside the list behave as Never.
enum class CounterMode : int {
  Never = 0,
  Always = 1,
  InAir = 2,                     // no wheel touches
  FullyGrounded = 3,             // every wheel touches
  PartiallyGrounded = 4,         // some but not all wheels touch
  PartiallyOrFullyGrounded = 5,  // at least one wheel touches
};

class RovanBody : public Component {
 public:
  RovanBody();

  float bodyMass = 10.0f;
  int rigidbodyInterpolation = 0;  // RigidbodyInterpolation
  int collisionDetectionMode = 0;  // CollisionDetectionMode
  Vec3 centerOfMass{0.0f};
  CounterMode rollCounterMode = CounterMode::Always;
  float rollCounterTargetAngle = 0.0f;  // degrees, as getRollAngle
  float rollCounterForce = 1.0f;        // cap on the counter spin (rad/s); 0 switches it off
  float rollCounterSmoothing = 5.0f;    // blend rate per second; 0 replaces at once
  AnimationCurve rollCounterOverSpeed = AnimationCurve::Constant(0, 1, 1);
  CounterMode pitchCounterMode = CounterMode::InAir;
  float pitchCounterTargetAngle = 0.0f;
  float pitchCounterForce = 1.0f;
  float pitchCounterSmoothing = 5.0f;
  AnimationCurve pitchCounterOverSpeed = AnimationCurve::Constant(0, 1, 1);
  bool isGrounded = false;  // a staying contact since the last contact end

  void initialize(RovanPlayer* parent);
  // The first rigid body on the body object or its active descendants, looked up once.
  RigidBody* getPhysicsBody();
  void refresh(float deltaTime);
  float getPitchAngle() const;  // 0 level, -90 nose up, +90 nose down
  float getRollAngle() const;   // 0 level, -90 right side down, +90 left side down
  bool canCounterRotation(CounterMode m) const;
  Vec3 getForwardAngularVelocity() const;  // body axes: x pitch, y yaw, z roll
  void setForwardAngularVelocity(const Vec3& v);
  void addForceAcceleration(float force);
  float getForwardVelocity() const;
  float getLateralVelocity() const;
  float getVerticalVelocity() const;
  float getVelocity() const;
  RovanPlayer* getParentPlayer() const { return parentPlayer.get(); }
  Vec3 getPosition() const;
  Quat getRotation() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& r);
  void translate(const Vec3& offset);
  void rotate(const Quat& r);
  void immobilize();
  void setParent(SceneObject* parent);
  bool initialized() const { return wasInitialized; }

  // Contact operations, relayed by RovanBodyCollider (the relays' table is in rovan_wheel.h).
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

  void FixedUpdate() override;

  // Angle helpers shared with tests: degrees between two vectors, and wrapping into (-180, 180].
  static float Angle(const Vec3& a, const Vec3& b);
  static float WrapAngle(float degrees);

 private:
  void applyBodySettings(bool full);
  Ref<RigidBody> carBody;
  bool wasInitialized = false;
  Ref<RovanPlayer> parentPlayer;
  Ref<RovanBodyCollider> internalCollider;
};

// Relays the body object's contact reports to its RovanBody.
class RovanBodyCollider : public Component {
 public:
  Ref<RovanBody> body;
  void initialize(RovanBody* b) { body = b; }
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;
  void OnCollisionExit(const Collision& c) override;
  void OnTriggerEnter(Collider& o) override;
  void OnTriggerStay(Collider& o) override;
  void OnTriggerExit(Collider& o) override;
};

}  // namespace ridgeline
