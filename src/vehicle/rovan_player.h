#pragma once
// The vehicle's root component: finds and initializes its body and wheels at start, pushes the
// driver's commands into the wheels every physics step, and answers the game's questions about the
// vehicle. Commands are plain fields written directly (no smoothing anywhere).

#include <vector>

#include "platform/base/math.h"
#include "platform/physics/physics.h"
#include "platform/scene/component.h"

namespace ridgeline {

class RovanBody;
class RovanWheel;

class RovanPlayer : public Component {
 public:
  RovanPlayer();

  int id = 0;  // vehicle model; 4 is the tank-steered one
  Ref<RovanBody> carBody;
  std::vector<Ref<RovanWheel>> wheels;  // depth-first hierarchy order
  Ref<SceneObject> tempContainer;
  Vec3 initialPosition{0.0f};
  Quat initialRotation = IdentityQuat();
  Ref<SceneObject> currentParent;
  float motorDelta = 0.0f;     // -1..1, negative brakes or reverses
  float steeringDelta = 0.0f;  // -1..1
  float boostDelta = 0.0f;     // 0..1
  bool applyHandbrake = false;
  float boostMaxSpeedMultiplier = 2.0f;  // declared; no step applies it
  float boostAccelerationMultiplier = 2.0f;

  RovanBody* getCarBody() const { return carBody.get(); }
  RigidBody* getPhysicsBody() const;
  void setMotor(float d) { motorDelta = d; }
  void setSteering(float d) { steeringDelta = d; }
  void setBoost(float d) { boostDelta = d; }
  void setHandbrake(bool e) { applyHandbrake = e; }
  float getMotor() const { return motorDelta; }
  float getSteering() const { return steeringDelta; }
  float getBoost() const { return boostDelta; }
  bool getHandbrake() const { return applyHandbrake; }
  float getWheelsMaxSpeed() const;
  float getForwardVelocityDelta() const;  // forward speed over the wheels' top speed
  float getWheelsMaxSpin(int direction) const;
  float getPitchAngle() const;
  float getRollAngle() const;
  float getVelocity() const;
  float getForwardVelocity() const;
  float getLateralVelocity() const;
  float getVerticalVelocity() const;
  bool isGrounded() const;
  bool isFullyGrounded() const;
  bool isPartiallyGrounded() const;
  bool inAir() const;
  void immobilize();
  Vec3 getPosition() const;
  Quat getRotation() const;
  Vec3 getInitialPosition() const { return initialPosition; }
  Quat getInitialRotation() const { return initialRotation; }
  void translate(const Vec3& offset);
  void rotate(const Quat& r);
  void setPosition(const Vec3& p);
  void setRotation(const Quat& r);
  // Moves the root object onto the body without moving anything physical.
  void recenter();
  void setParent(SceneObject* parent);
  bool initialized() const { return wasCreated; }

  // Creation: runs once before the vehicle's first frame or physics step.
  void Start() override;
  void FixedUpdate() override;

 private:
  bool wasCreated = false;
};

}  // namespace ridgeline
