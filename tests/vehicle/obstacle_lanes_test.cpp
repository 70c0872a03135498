// The obstacle layouts leave every row a lane of the obstacle file's pass width (checked when a world
// is read); every vehicle must fit that lane as it collides.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/worlds/world_definition.h"
#include "game_vehicles.h"

namespace ridgeline {
namespace {

// Half the vehicle's width as it collides: its body, or its outermost wheel with the wheel model's
// parts around it or its tyre's collider, a ball of the wheel's radius, whichever reaches further.
float HalfWidth(const VehicleContent& v) {
  float tyre = 0;
  for (const ModelPart& p : v.wheel) {
    // A round part turned about the forward axis has its height across the vehicle.
    const bool turned = std::fabs(std::fabs(p.rotation.z) - 90.0f) < 1.0f &&
                        p.shape != ModelPart::Shape::Box && p.shape != ModelPart::Shape::RoundedBox;
    tyre = std::max(tyre, std::fabs(p.position.x) + 0.5f * (turned ? p.size.y : p.size.x));
  }
  float half = 0.5f * v.tuning.bodySize.x;
  for (const WheelTuning& w : v.tuning.wheels)
    half = std::max(half, std::fabs(w.position.x) + std::max(tyre, w.radius));
  return half;
}

TEST(ObstacleLanes, TheWidestVehicleFitsThePassWidth) {
  std::string error;
  const auto worlds = std::filesystem::path(RIDGELINE_VEHICLES_DIR).parent_path() / "worlds";
  auto world = content::LoadWorldDefinition(worlds / "forest.json", &error);
  ASSERT_TRUE(world) << error;
  const float pass = world->obstacleLayouts.passWidthM;
  const GameVehicles& v = test::Vehicles();
  float widest = 0;
  for (size_t i = 0; i < v.contents.size(); ++i) {
    const float width = 2.0f * HalfWidth(*v.contents[i]);
    EXPECT_LE(width, pass) << v.files[i];
    widest = std::max(widest, width);
  }
  // The monster truck across its tyres' balls (3.6 m): the measure sees the colliders, not only the
  // models (2.87 m) or the body.
  EXPECT_GT(widest, 3.5f);
}

}  // namespace
}  // namespace ridgeline
