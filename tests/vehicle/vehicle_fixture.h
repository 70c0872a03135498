#pragma once
// A physics world with the test vehicle on one of the proving grounds.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/vehicles/floor_kinds.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_player.h"
#include "vehicle/rovan_wheel.h"
#include "vehicle/vehicle_assembly.h"

namespace ridgeline {

// The game's floor kinds, as the spawned vehicles get them.
inline std::shared_ptr<const FloorKinds> GameFloorKinds() {
  std::string error;
  auto kinds = LoadFloorKinds(std::filesystem::path(RIDGELINE_VEHICLES_DIR) / "floor_kinds.json", &error);
  if (!kinds) ADD_FAILURE() << error;
  return std::make_shared<const FloorKinds>(kinds.value_or(FloorKinds{}));
}

inline VehicleTuning TestVehicleTuning() {
  std::string error;
  auto t = LoadVehicleTuning(RIDGELINE_TEST_VEHICLE_JSON, &error);
  if (!t) {
    ADD_FAILURE() << error;
    std::abort();  // every test here needs the vehicle
  }
  t->floorKinds = GameFloorKinds();
  return *t;
}

class VehicleWorld : public ::testing::Test {
 protected:
  VehicleWorld() : physics(engine) { engine.AddSystem(&physics); }

  RovanPlayer* Spawn(Vec3 at = Vec3(0, 1.0f, 0), Quat rotation = IdentityQuat()) {
    car = AssembleVehicle(engine, tuning, at, rotation);
    engine.Frame(0.0f);  // Start: bodies and chains are built
    return car;
  }
  void Run(float seconds) {
    int n = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }
  RovanWheel* Wheel(size_t i) const { return car->wheels[i].get(); }
  Vec3 BodyPosition() const { return car->getPosition(); }
  // Largest anchor error over every locked joint axis of the vehicle (metres).
  float MaxJointError() const {
    float worst = 0;
    for (auto& w : car->wheels) {
      Vec3 s = w->springJoint->AnchorOffset();
      worst = std::max({worst, std::fabs(s.x), std::fabs(s.z)});
      worst = std::max(worst, glm::length(w->steeringHinge->AnchorOffset()));
      worst = std::max(worst, glm::length(w->axleJoint->AnchorOffset()));
    }
    return worst;
  }
  float Yaw() const {
    Vec3 f = Forward(car->getRotation());
    return std::atan2(f.x, f.z) * kRad2Deg;
  }

  Engine engine;
  PhysicsSystem physics;
  VehicleTuning tuning = TestVehicleTuning();
  RovanPlayer* car = nullptr;
};

}  // namespace ridgeline
