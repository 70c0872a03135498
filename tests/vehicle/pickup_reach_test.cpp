// Every vehicle catches pickups with the volumes of vehicles/pickups.json.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/vehicles/vehicle_templates.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "run/pickups.h"
#include "support/temp_dir.h"

namespace ridgeline {
namespace {

namespace fs = std::filesystem;

// Checks that pickup volumes reach the spawned vehicle and that a damaged pickups.json is refused.
// The first test hands its own volumes to the vehicle template and reads them back from the
// colliders and components of the instance. The second damages a copy of the vehicle files and
// expects loading to fail with a message naming the field.
TEST(PickupReach, TheVehicleCarriesTheFilesVolumes) {
  std::string error;
  auto vehicles = LoadGameVehicles(RIDGELINE_VEHICLES_DIR, &error);
  ASSERT_TRUE(vehicles) << error;
  VehiclePickups reach;
  // Values unlike the shipped ones, such as a fly-in speed of 4 against 6, so a template that
  // ignored reach would be caught.
  reach.catchRadiusM = 3.5f;
  reach.magnetBoxM = {20, 8, 30};
  reach.flyInSpeed = 4;
  reach.flyInTargetM = {0, 1.2f, 0.5f};
  Engine engine;
  PhysicsSystem physics(engine);
  engine.AddSystem(&physics);
  for (int v : {0, 4}) {
    SceneObject* car = engine.Instantiate(MakeVehicleTemplate(vehicles->contents[v], v, reach), "Vehicle",
                                          Vec3(0, 1, 10.0f * v), IdentityQuat());
    auto* collector = car->GetComponentInChildren<ItemCollector>();
    ASSERT_NE(collector, nullptr);
    EXPECT_FLOAT_EQ(collector->Object().GetComponent<SphereCollider>()->Radius(), 3.5f);
    EXPECT_FLOAT_EQ(collector->speed, 4.0f);
    EXPECT_EQ(collector->targetCoinPos, Vec3(0, 1.2f, 0.5f));
    auto* magnet = car->GetComponentInChildren<Magnet>(true);
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->Object().GetComponent<BoxCollider>()->Size(), Vec3(20, 8, 30));
  }
}

TEST(PickupReach, ABrokenFileStopsTheVehiclesNamingTheField) {
  struct Case {
    const char* what;
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      {"a flat magnet box", "[14, 10, 24]", "[14, 0, 24]",
       "pickups.json: field magnetBoxM[1]: 0 is below the minimum 0.1 m"},
      {"a field left out", "\"flyInSpeed\": 6,", "", "pickups.json: field flyInSpeed: missing"},
  };
  std::ifstream in(fs::path(RIDGELINE_VEHICLES_DIR) / "pickups.json");
  std::stringstream shipped;
  shipped << in.rdbuf();
  for (const Case& c : cases) {
    test::TempDir dir;
    // A fresh copy for each case keeps the shipped files untouched and one case's damage out of
    // the next.
    fs::copy(RIDGELINE_VEHICLES_DIR, dir.path(), fs::copy_options::recursive);
    std::string text = shipped.str();
    size_t at = text.find(c.find);
    // If the shipped text changes, the case stops here instead of loading an undamaged file.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, std::string(c.find).size(), c.replace);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // loading starts.
    std::ofstream(dir.path() / "pickups.json", std::ios::trunc) << text;
    std::string error;
    EXPECT_FALSE(LoadGameVehicles(dir.path(), &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace ridgeline
