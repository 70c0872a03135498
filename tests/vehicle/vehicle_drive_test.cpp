#include <gtest/gtest.h>

#include <cmath>

#include "vehicle_fixture.h"

namespace ridgeline {
namespace {

TEST_F(VehicleWorld, Smoke) {
  BuildFlatGround(engine);
  Spawn();
  Run(2);
  car->motorDelta = 1;
  for (int i = 0; i < 12; ++i) {
    Run(0.5f);
    printf("t=%.1f v=%.2f spin=%.2f y=%.3f err=%.5f pitch=%.2f\n", i * 0.5, car->getForwardVelocity(), Wheel(0)->getForwardSpinVelocity(), BodyPosition().y, MaxJointError(), car->getPitchAngle());
  }
  car->motorDelta = -1;
  for (int i = 0; i < 12; ++i) {
    Run(0.25f);
    printf("brake t=%.2f v=%.2f spin=%.2f err=%.5f pitch=%.2f\n", i * 0.25, car->getForwardVelocity(), Wheel(0)->getForwardSpinVelocity(), MaxJointError(), car->getPitchAngle());
  }
  car->motorDelta = 0.5f; car->steeringDelta = 1;
  for (int i = 0; i < 10; ++i) {
    Run(0.5f);
    printf("steer t=%.1f v=%.2f yaw=%.1f err=%.5f roll=%.2f hinge=%.1f\n", i * 0.5, car->getForwardVelocity(), Yaw(), MaxJointError(), car->getRollAngle(), Wheel(0)->steeringHinge->Angle());
  }
}

}  // namespace
}  // namespace ridgeline
