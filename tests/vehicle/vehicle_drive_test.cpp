// The test vehicle driven in the physics world on the proving grounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "support/proving_grounds.h"
#include "vehicle_fixture.h"

namespace ridgeline {
namespace {

constexpr float kTopSpeed = 20.0f;  // test_vehicle.json motorMaxSpeed

class Driving : public VehicleWorld {
 protected:
  void SetUp() override {
    BuildFlatGround(engine, 2000.0f);
    Spawn();
    Run(1.0f);
  }
  // Full motor until the forward speed reaches `speed`.
  void SpeedUpTo(float speed) {
    car->motorDelta = 1;
    for (int i = 0; i < 500 && car->getForwardVelocity() < speed; ++i) Run(0.02f);
    ASSERT_GE(car->getForwardVelocity(), speed);
  }
};

TEST_F(Driving, FallsAndSettlesOnItsSuspension) {
  EXPECT_TRUE(car->isFullyGrounded());
  EXPECT_FALSE(car->getCarBody()->isGrounded);  // only the tyres touch
  // At rest nothing jitters: the tyres stay grounded every step and the body stays still.
  for (int i = 0; i < 50; ++i) {
    Run(0.02f);
    ASSERT_TRUE(car->isFullyGrounded()) << "step " << i;
  }
  EXPECT_LT(car->getVelocity(), 0.01f);
  EXPECT_LT(glm::length(car->getPhysicsBody()->AngularVelocity()), 0.01f);
  // Wheel centre 0.35 m below the body at rest, radius 0.4, and each spring carries a quarter of the
  // body: a sag of m g / (4 k).
  float sag = tuning.bodyMass * 9.81f / (4 * tuning.wheels[0].suspensionSpring);
  EXPECT_NEAR(car->getPosition().y, 0.35f + 0.4f - sag, 0.005f);
  EXPECT_NEAR(car->getPitchAngle(), 0.0f, 0.5f);
  EXPECT_NEAR(car->getRollAngle(), 0.0f, 0.5f);
  EXPECT_LT(MaxJointError(), 0.002f);
  // The visible wheels sit on their axles.
  EXPECT_NEAR(glm::length(Wheel(0)->Object().Position() - Wheel(0)->getPosition()), 0.0f, 1e-4f);
}

TEST_F(Driving, FullMotorReachesTopSpeedAndNoMore) {
  car->motorDelta = 1;
  float fastest = 0;
  for (int i = 0; i < 400; ++i) {
    Run(0.02f);
    fastest = std::max(fastest, car->getForwardVelocity());
  }
  EXPECT_NEAR(car->getForwardVelocity(), kTopSpeed, 0.4f);
  EXPECT_LT(fastest, kTopSpeed + 0.5f);
  EXPECT_NEAR(car->getForwardVelocityDelta(), 1.0f, 0.03f);
  EXPECT_GT(car->getPosition().z, 40.0f);  // forward is +z
}

TEST_F(Driving, NegativeMotorBrakesAboveMinBrakingSpeedThenReverses) {
  SpeedUpTo(15);
  car->motorDelta = -1;
  float minBraking = Wheel(0)->minBrakingSpeed;
  int steps = 0;
  float previous = car->getForwardVelocity();
  while (car->getForwardVelocity() > minBraking + 0.5f && steps < 500) {
    Run(0.02f);
    ++steps;
    for (size_t i = 0; i < 4; ++i) EXPECT_GE(Wheel(i)->getForwardSpinVelocity(), -0.05f) << "wheel " << i;
    EXPECT_LE(car->getForwardVelocity(), previous + 0.05f);
    previous = car->getForwardVelocity();
  }
  EXPECT_LT(steps, 150);  // braking, not coasting
  Run(6.0f);
  EXPECT_NEAR(car->getForwardVelocity(), -kTopSpeed, 0.5f);  // below it the same input reverses
  EXPECT_LT(car->getWheelsMaxSpin(-1), -kTopSpeed + 0.5f);
}

// In the air the tyres touch nothing, so their spin follows the motor rule alone.
struct SpinCase {
  const char* what;
  float forwardSpeed, startSpin, motor, steering, tank, boost;
  bool handbrake;
  int steps;
  float expectedSpin;
};

TEST_F(VehicleWorld, MotorRuleStepByStep) {
  // Test vehicle: top speed 20, acceleration 300, drag 20, braking 200, min braking speed 3; 0.02 s steps.
  for (const SpinCase& c : {
           SpinCase{"accelerates at motorAcceleration", 0, 0, 1, 0, 0, 0, false, 2, 12},
           {"stops at the target", 0, 0, 1, 0, 0, 0, false, 5, 20},
           {"half input, half target", 0, 0, 0.5f, 0, 0, 0, false, 10, 10},
           {"coasts down at motorDrag", 0, 10, 0, 0, 0, 0, false, 5, 8},
           {"brakes at brakingForce above min braking speed", 10, 10, -1, 0, 0, 0, false, 2, 2},
           {"braking never reverses", 10, 10, -1, 0, 0, 0, false, 6, 0},
           {"reverses at or below min braking speed", 2, 0, -1, 0, 0, 0, false, 2, -12},
           {"tank wheels never brake", 10, 10, -1, 0, 1, 0, false, 2, 3.6f},
           {"tank wheels reverse at once", 10, 10, -1, 0, 1, 0, false, 12, -10},
           {"above the top speed the input is ignored", 25, 25, 1, 0, 0, 0, false, 5, 23},
           {"boost multiplies the acceleration", 0, 0, 1, 0, 0, 1, false, 1, 12},
           {"handbrake freezes the spin", 0, 10, 1, 0, 0, 0, true, 3, 0},
       }) {
    Spawn(Vec3(0, 500, 0));
    Vec3 forward = Forward(car->getRotation()) * c.forwardSpeed;
    for (size_t i = 0; i < 4; ++i) {
      RovanWheel* w = Wheel(i);
      w->tankControl = c.tank;
      w->handbrakeEnabled = true;
      for (RigidBody* rb : {w->springBody.get(), w->steeringBody.get(), w->axleBody.get()})
        rb->SetVelocity(forward);
      w->setForwardSpinVelocity(c.startSpin);
    }
    car->getPhysicsBody()->SetVelocity(forward);
    car->motorDelta = c.motor;
    car->steeringDelta = c.steering;
    car->boostDelta = c.boost;
    car->applyHandbrake = c.handbrake;
    for (int s = 0; s < c.steps; ++s) Run(0.02f);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(Wheel(i)->getForwardSpinVelocity(), c.expectedSpin, 0.05f) << c.what;
    engine.Destroy(&car->Object());
    Run(0.02f);
  }
}

TEST_F(Driving, AboveTheCappedSpeedTheMotorIsIgnored) {
  SpeedUpTo(kTopSpeed - 0.5f);
  Run(1.0f);
  for (size_t i = 0; i < 4; ++i) Wheel(i)->motorMaxSpeed = 10;
  // Only the drag on the light tyres slows the car, so it takes a while.
  Run(12.0f);
  EXPECT_NEAR(car->getForwardVelocity(), 10.0f, 0.5f);
  car->setPosition(Vec3(0, car->getPosition().y, 0));  // back to the middle of the ground
  for (size_t i = 0; i < 4; ++i) Wheel(i)->motorMaxSpeedMultiplier = 1.5f;  // the cap is the product
  Run(4.0f);
  EXPECT_NEAR(car->getForwardVelocity(), 15.0f, 0.5f);
}

struct SteerCase {
  float steering;
  bool invert;
  float yawSign;  // + turns toward +x (right)
};

TEST_F(Driving, SteeringTurnsTheCarAndInvertSteeringTheOtherWay) {
  for (SteerCase c : {SteerCase{1, false, 1}, {-1, false, -1}, {1, true, -1}}) {
    car->immobilize();
    car->setRotation(IdentityQuat());
    Run(0.5f);
    for (size_t i = 0; i < 4; ++i) Wheel(i)->invertSteering = c.invert;
    SpeedUpTo(6);
    car->motorDelta = 0.4f;
    float yaw0 = Yaw();
    car->steeringDelta = c.steering;
    Run(0.2f);
    float target = Wheel(0)->steeringHinge->spring.targetPosition;
    EXPECT_FLOAT_EQ(target, c.steering * (c.invert ? -1.0f : 1.0f) * 30.0f);
    EXPECT_FLOAT_EQ(Wheel(2)->steeringHinge->spring.targetPosition, 0.0f);  // rear wheels do not steer
    Run(1.5f);
    EXPECT_NEAR(Wheel(0)->steeringHinge->Angle(), target, 1.0f);
    float turned = Yaw() - yaw0;
    EXPECT_GT(turned * c.yawSign, 20.0f) << "steering " << c.steering << " invert " << c.invert;
    car->steeringDelta = 0;
    car->motorDelta = 0;
    EXPECT_LT(MaxJointError(), 0.01f);
  }
}

TEST_F(Driving, HandbrakeLocksTheTyresWhileSteeringFollows) {
  SpeedUpTo(10);
  car->motorDelta = 0;
  car->applyHandbrake = true;
  car->steeringDelta = 0.5f;
  Run(0.3f);
  for (size_t i = 2; i < 4; ++i) {  // rear wheels have the handbrake
    EXPECT_NEAR(Wheel(i)->getForwardSpinVelocity(), 0.0f, 0.05f) << "wheel " << i;
    EXPECT_EQ(Wheel(i)->axleBody->Constraints(), static_cast<unsigned>(kFreezeRotationX));
  }
  EXPECT_GT(Wheel(0)->getForwardSpinVelocity(), 3.0f);  // front wheels roll on
  EXPECT_EQ(Wheel(0)->axleBody->Constraints(), static_cast<unsigned>(kFreezeNone));
  EXPECT_FLOAT_EQ(Wheel(0)->steeringHinge->spring.targetPosition, 15.0f);
  EXPECT_NEAR(Wheel(0)->steeringHinge->Angle(), 15.0f, 1.5f);
  float v = car->getVelocity();
  Run(0.5f);
  EXPECT_LT(car->getVelocity(), v - 1.0f);  // sliding tyres slow it
  car->applyHandbrake = false;
  car->motorDelta = 1;
  Run(0.5f);
  EXPECT_GT(Wheel(2)->getForwardSpinVelocity(), 1.0f);
  EXPECT_EQ(Wheel(2)->axleBody->Constraints(), static_cast<unsigned>(kFreezeNone));
}

TEST_F(VehicleWorld, TankSteeringTurnsInPlace) {
  // Skid steering needs a track wider than the wheelbase, as tanks have, or lateral grip wins.
  for (auto& w : tuning.wheels) {
    w.position.x *= 1.6f;
    w.position.z *= 0.4f;
    w.tankControl = w.position.x < 0 ? 1.0f : -1.0f;
    w.steering = false;
  }
  BuildFlatGround(engine);
  Spawn();
  Run(1.0f);
  Vec3 start = car->getPosition();
  float yaw0 = Yaw();
  car->steeringDelta = 1;
  Run(4.0f);
  EXPECT_GT(Yaw() - yaw0, 15.0f);  // to the right
  Vec3 moved = car->getPosition() - start;
  EXPECT_LT(std::hypot(moved.x, moved.z), 1.5f);
  EXPECT_FLOAT_EQ(Wheel(0)->getMotor(), 0.5f);
  EXPECT_FLOAT_EQ(Wheel(1)->getMotor(), -0.5f);
  EXPECT_LT(MaxJointError(), 0.01f);
}

TEST_F(Driving, SetPositionAndRotationMoveBodyAndWheelsTogether) {
  SpeedUpTo(5);
  std::vector<Vec3> offsets;
  for (size_t i = 0; i < 4; ++i)
    offsets.push_back(glm::inverse(car->getRotation()) * (Wheel(i)->getPosition() - car->getPosition()));
  Vec3 target = car->getPosition() + Vec3(30, 2, -10);
  car->setPosition(target);
  EXPECT_NEAR(glm::length(car->getPosition() - target), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(car->Object().Position() - target), 0.0f, 1e-3f);  // the root is on the body
  for (size_t i = 0; i < 4; ++i) {
    Vec3 now = glm::inverse(car->getRotation()) * (Wheel(i)->getPosition() - car->getPosition());
    EXPECT_NEAR(glm::length(now - offsets[i]), 0.0f, 1e-3f) << "wheel " << i;
  }
  Quat turned = AngleAxisDegrees(90, Vec3(0, 1, 0)) * car->getRotation();
  car->setRotation(turned);
  EXPECT_NEAR(std::fabs(glm::dot(car->getRotation(), turned)), 1.0f, 1e-4f);
  for (size_t i = 0; i < 4; ++i) {
    Vec3 now = glm::inverse(car->getRotation()) * (Wheel(i)->getPosition() - car->getPosition());
    EXPECT_NEAR(glm::length(now - offsets[i]), 0.0f, 1e-3f) << "wheel " << i;
  }
  car->translate(Vec3(0, 0, 3));
  EXPECT_NEAR(car->getPosition().z, target.z + 3, 1e-3f);
  Run(2.0f);  // lands and carries on in one piece
  EXPECT_TRUE(car->isFullyGrounded());
  EXPECT_LT(MaxJointError(), 0.01f);
  EXPECT_EQ(physics.FaultCount(), 0);
}

TEST_F(Driving, ImmobilizeStopsEverything) {
  SpeedUpTo(10);
  car->motorDelta = 0;
  car->immobilize();
  EXPECT_EQ(car->getVelocity(), 0.0f);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Wheel(i)->getForwardSpinVelocity(), 0.0f);
    EXPECT_EQ(Wheel(i)->axleBody->Velocity(), Vec3(0));
  }
}

TEST_F(Driving, NonFiniteBodyResetsTheWholeVehicle) {
  SpeedUpTo(5);
  Vec3 before = car->getPosition();
  log::ClearRecent();
  car->getPhysicsBody()->AddForce(Vec3(0, 3e38f, 0), ForceMode::VelocityChange);
  Run(0.02f);
  EXPECT_EQ(physics.FaultCount(), 1);
  EXPECT_NE(log::RecentText().find("reset it and 12 joined bodies"), std::string::npos) << log::RecentText();
  EXPECT_LT(glm::length(car->getPosition() - before), 0.5f);
  car->motorDelta = 1;
  Run(2.0f);  // and it drives on
  EXPECT_GT(car->getForwardVelocity(), 5.0f);
  EXPECT_EQ(physics.FaultCount(), 1);
  EXPECT_LT(MaxJointError(), 0.01f);
}

TEST_F(VehicleWorld, ClimbsAndHoldsATwentyDegreeSlope) {
  BuildSlope(engine, 20.0f);
  Spawn(Vec3(0, 1.0f, -12.0f));
  Run(1.0f);
  car->motorDelta = 1;
  Run(5.0f);
  EXPECT_GT(car->getPosition().y, 4.0f);
  EXPECT_NEAR(car->getPitchAngle(), -20.0f, 2.0f);  // nose up
  EXPECT_GT(car->getForwardVelocity(), 8.0f);
  // Parked on the slope with the handbrake.
  car->motorDelta = 0;
  car->applyHandbrake = true;
  Run(3.0f);
  Vec3 parked = car->getPosition();
  Run(2.0f);
  EXPECT_LT(glm::length(car->getPosition() - parked), 0.2f);
  EXPECT_LT(MaxJointError(), 0.01f);
}

// Twice the same drive, in two worlds: the same inputs give the same run.
TEST(VehicleReplay, SameInputsSameRun) {
  auto drive = [] {
    Engine engine;
    PhysicsSystem physics(engine);
    engine.AddSystem(&physics);
    BuildHills(engine, 200.0f);
    RovanPlayer* car = AssembleVehicle(engine, TestVehicleTuning(), Vec3(0, 1, 0));
    engine.Frame(0.0f);
    for (int i = 0; i < 250; ++i) {
      car->motorDelta = i < 200 ? 1.0f : -1.0f;
      car->steeringDelta = std::sin(i * 0.05f) * 0.3f;
      engine.Frame(0.02f);
    }
    return std::make_pair(car->getPosition(), car->getRotation());
  };
  auto a = drive(), b = drive();
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
  EXPECT_GT(a.first.z, 20.0f);
}

// The in-air stunts and the air control read the ground flags, so on ground with no crest that
// could throw it the car must read grounded: the tyres may not hop off the terrain's triangles.
TEST(VehicleContact, CruisingOverGentleGroundKeepsEveryTyreDown) {
  struct Case {
    const char* what;
    float amplitude;  // of the swells, 30 m long
    float motor;
  } cases[] = {{"flat terrain at full speed", 0.0f, 1.0f}, {"gentle swells at cruise speed", 0.3f, 0.7f}};
  for (const Case& c : cases) {
    Engine engine;
    PhysicsSystem physics(engine);
    engine.AddSystem(&physics);
    BuildHills(engine, 600.0f, c.amplitude, 30.0f);
    RovanPlayer* car = AssembleVehicle(engine, TestVehicleTuning(), Vec3(0, 1.0f, 0));
    engine.Frame(0.0f);
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
    car->motorDelta = c.motor;
    int steps = 0, inAir = 0, tyresOff = 0;
    for (int i = 0; i < 600; ++i) {
      Vec3 f = Forward(car->getRotation());
      car->steeringDelta = std::clamp(-0.05f * car->getPosition().x - 0.8f * f.x, -1.0f, 1.0f);
      engine.Frame(0.02f);
      if (i < 100) continue;  // up to speed first
      ++steps;
      inAir += car->inAir();
      for (auto& w : car->wheels) tyresOff += !w->isTouchingGround();
    }
    EXPECT_GT(car->getForwardVelocity(), 10.0f) << c.what;
    EXPECT_EQ(inAir, 0) << c.what;
    EXPECT_LT(tyresOff, steps * 4 / 100) << c.what << ": tyre-steps off the ground of " << steps * 4;
    engine.UnloadAll();
    engine.RemoveSystem(&physics);
  }
}

TEST_F(VehicleWorld, DrivesOverRollingHillsInOnePiece) {
  BuildHills(engine, 400.0f);
  Spawn(Vec3(0, 1.0f, 0));
  Run(1.0f);
  car->motorDelta = 0.8f;
  float worst = 0;
  for (int i = 0; i < 1000; ++i) {
    // Weaving, with a pull back to the middle of the track.
    float steer =
        0.3f * std::sin(i * 0.06f) - 0.05f * car->getPosition().x - 0.8f * Forward(car->getRotation()).x;
    car->steeringDelta = std::clamp(steer, -1.0f, 1.0f);
    Run(0.02f);
    worst = std::max(worst, MaxJointError());
  }
  EXPECT_GT(car->getPosition().z, 100.0f);
  EXPECT_LT(std::fabs(car->getPosition().x), 15.0f);
  EXPECT_LT(worst, 0.01f);
  EXPECT_EQ(physics.FaultCount(), 0);
}

}  // namespace
}  // namespace ridgeline
