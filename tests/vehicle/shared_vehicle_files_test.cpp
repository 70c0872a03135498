// The files every vehicle shares: what it catches pickups with (pickups.json) and how the chase camera
// follows it (chase_camera.json).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "content/style/ui_style.h"
#include "content/vehicles/drive_rig.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "run/pickups.h"
#include "support/temp_dir.h"
#include "vehicle/rovan_camera.h"

namespace ridgeline {
namespace {

namespace fs = std::filesystem;

// Covers the settings that vehicles have in common, from file to spawned object. Two tests put
// unusual values into the loaded structures and look for them on the vehicle's pickup volumes and
// on the rig's camera. The third damages one shared file at a time in a temporary copy and expects
// loading to fail with the file and field named.
TEST(PickupReach, TheVehicleCarriesTheFilesVolumes) {
  std::string error;
  auto vehicles = LoadGameVehicles(RIDGELINE_VEHICLES_DIR, &error);
  ASSERT_TRUE(vehicles) << error;
  VehiclePickups reach;
  reach.catchRadiusM = 3.5f;
  reach.magnetBoxM = {20, 8, 30};
  reach.flyInSpeed = 4;
  reach.flyInTargetM = {0, 1.2f, 0.5f};
  Engine engine;
  PhysicsSystem physics(engine);
  engine.AddSystem(&physics);
  // Two vehicles from the set, placed 40 m apart so that they don't overlap.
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

TEST(ChaseCameraFile, TheRigFollowsWithTheFilesFraming) {
  std::string error;
  auto vehicles = LoadGameVehicles(RIDGELINE_VEHICLES_DIR, &error);
  ASSERT_TRUE(vehicles) << error;
  // A reference, so the edits land in the vehicles object handed to BuildDriveRig; they have to
  // come before that call. They differ from what the file ships, such as a position speed of 13
  // against 20.
  ChaseCameraTuning& t = vehicles->camera;
  t.offsetEndM = {0, 2.5f, -9};
  t.gameOverAngleDeg = {30, 15, 0};
  t.headingFullFromMS = 7;
  t.positionSpeed = 13;
  t.rotationSpeed = 4;
  Engine engine;
  PhysicsSystem physics(engine);
  engine.AddSystem(&physics);
  SceneObject* spawn = engine.CreateObject("Spawn");
  auto rig = content::BuildDriveRig(engine, *vehicles, spawn, GameStyle());
  ASSERT_NE(rig.camera, nullptr);
  // The file's fields and the camera's have different names, so these lines also record the
  // mapping: headingFullFromMS, for one, ends up in interpolationUpToSpeed.
  EXPECT_EQ(rig.camera->thirdPersonOffsetEnd, Vec3(0, 2.5f, -9));
  EXPECT_EQ(rig.camera->thirdPersonAngleGameOver, Vec3(30, 15, 0));
  EXPECT_FLOAT_EQ(rig.camera->interpolationUpToSpeed, 7.0f);
  EXPECT_FLOAT_EQ(rig.camera->thirdPersonPositionSpeed, 13.0f);
  EXPECT_FLOAT_EQ(rig.camera->thirdPersonRotationSpeed, 4.0f);
  // The physics system was declared after the engine and is destroyed before it, so it is taken
  // out first.
  engine.RemoveSystem(&physics);
  engine.UnloadAll();
}

TEST(SharedVehicleFiles, ABrokenOneStopsTheVehiclesNamingFileAndField) {
  struct Case {
    const char* file;
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      {"pickups.json", "[14, 10, 24]", "[14, 0, 24]",
       "pickups.json: field magnetBoxM[1]: 0 is below the minimum 0.1 m"},
      {"pickups.json", "\"flyInSpeed\": 6,", "", "pickups.json: field flyInSpeed: missing"},
      {"chase_camera.json", "\"positionSpeed\": 20,", "\"positionSpeed\": -1,",
       "chase_camera.json: field positionSpeed: -1 is below the minimum 0 per s"},
      {"chase_camera.json", "\"angleDeg\": [12, 0, 0],", "\"angleDeg\": [12, 0],",
       "chase_camera.json: field angleDeg: expected 3 entries, found 2"},
  };
  for (const Case& c : cases) {
    // Read from the shipped directory, so each case starts from undamaged text.
    std::ifstream in(fs::path(RIDGELINE_VEHICLES_DIR) / c.file);
    std::stringstream shipped;
    shipped << in.rdbuf();
    test::TempDir dir;
    fs::copy(RIDGELINE_VEHICLES_DIR, dir.path(), fs::copy_options::recursive);
    std::string text = shipped.str();
    size_t at = text.find(c.find);
    // Guards against a shipped value having been retuned: without a match nothing would be
    // damaged, and the case would no longer test its error.
    ASSERT_NE(at, std::string::npos) << c.message;
    // Swaps the first match only. Where a field is removed, its trailing comma goes with it, so
    // the JSON still parses and the error is about the missing field, not the syntax.
    text.replace(at, std::string(c.find).size(), c.replace);
    std::ofstream(dir.path() / c.file, std::ios::trunc) << text;
    std::string error;
    EXPECT_FALSE(LoadGameVehicles(dir.path(), &error)) << c.message;
    // Searches within the error, so a path or other text around the message doesn't matter.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace ridgeline
