#pragma once
// The game's six vehicles: their content files, and the templates a world spawns (the driving
// vehicle), the ghost race replays and the menu shows.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/content_reader.h"
#include "platform/render/mesh.h"
#include "platform/scene/engine.h"
#include "vehicle/vehicle_assembly.h"

namespace ridgeline {

// What every vehicle catches coins and fuel cans with (vehicles/pickups.json).
struct VehiclePickups {
  float catchRadiusM = 2.2f;                      // the collector's own trigger sphere on the body
  std::array<float, 3> magnetBoxM{14, 10, 24};    // the magnet gadget's trigger box: across, up, along
  float flyInSpeed = 6;                           // share of the way a caught item flies each second...
  std::array<float, 3> flyInTargetM{0, 0.8f, 0};  // ...to this point on the collector
  template <typename V>
  void Visit(V& v) {
    v("catchRadiusM", catchRadiusM, json::Range{0.1, 20, "m"});
    v("magnetBoxM", magnetBoxM, json::Range{0.1, 200, "m"});
    v("flyInSpeed", flyInSpeed, json::Range{0.1, 100, "per s"});
    v("flyInTargetM", flyInTargetM, json::Range{-10, 10, "m"});
  }
};

// src/content/vehicles (or $RIDGELINE_CONTENT_DIR/vehicles).
std::filesystem::path DefaultVehiclesDir();

// How the chase camera follows every vehicle (vehicles/chase_camera.json); each vehicle's own file
// replaces the start and end offsets when it starts.
struct ChaseCameraTuning {
  std::array<float, 3> offsetStartM{0, 0.6f, 0};  // framing before the vehicle arrives
  std::array<float, 3> offsetEndM{0, 1.8f, -7};   // its z is the base the speed zoom returns to
  std::array<float, 3> angleDeg{12, 0, 0};        // pitch, yaw offset, roll
  std::array<float, 3> gameOverOffsetEndM{2.5f, 2.5f, -7};
  std::array<float, 3> gameOverAngleDeg{20, -25, 0};
  float headingFullFromMS = 12;  // speed from which the heading fully follows the direction of travel
  float positionSpeed = 20;      // follow rates
  float rotationSpeed = 10;
  template <typename V>
  void Visit(V& v) {
    v("offsetStartM", offsetStartM, json::Range{-50, 50, "m"});
    v("offsetEndM", offsetEndM, json::Range{-50, 50, "m"});
    v("angleDeg", angleDeg, json::Range{-180, 180, "degrees"});
    v("gameOverOffsetEndM", gameOverOffsetEndM, json::Range{-50, 50, "m"});
    v("gameOverAngleDeg", gameOverAngleDeg, json::Range{-180, 180, "degrees"});
    v("headingFullFromMS", headingFullFromMS, json::Range{0, 200, "m/s"});
    v("positionSpeed", positionSpeed, json::Range{0, 1000, "per s"});
    v("rotationSpeed", rotationSpeed, json::Range{0, 1000, "per s"});
  }
};

// Every list is by vehicle number (the index into the saved vehicles), in the order of index.json.
struct GameVehicles {
  std::vector<std::string> files;  // each vehicle's file, as the index names it
  std::vector<std::shared_ptr<const VehicleContent>> contents;
  std::vector<ObjectTemplate> vehicles;   // for VehicleInitiator::vehicleTemplates
  std::vector<ObjectTemplate> ghosts;     // for GhostSpawner::ghostVehicles
  std::vector<ObjectTemplate> previews;   // the menu's turntable models
  std::vector<VehicleUpgrades> upgrades;  // for VehicleInitiator::upgrades
  ChaseCameraTuning camera;
};

// Reads the index, every file it lists and the files they share (floor_kinds.json, pickups.json,
// chase_camera.json); on the first bad one returns nothing with its file/field message.
std::optional<GameVehicles> LoadGameVehicles(const std::filesystem::path& dir, std::string* error);

// The driving vehicle, catching pickups as `pickups` says: the joint vehicle (RovanPlayer root, RovanBody,
// GroundDetectingWheels) with its meshes, FuelTank, GhostRecorder (ID = index), distance counters,
// CameraOffset, and a GroundDetector with three RovanEffects sets under "Body/Effects" ("Dirt", "Asphalt",
// "Sand": engine and screech emitters without clips, which the level gives them); the tank also gets a
// "RocketLaunchPoint".
ObjectTemplate MakeVehicleTemplate(std::shared_ptr<const VehicleContent> content, int index,
                                   const VehiclePickups& pickups = {});
// Model only, in the ghost's see-through colour, with a GhostPlayer on the root.
ObjectTemplate MakeGhostTemplate(std::shared_ptr<const VehicleContent> content);
// Model only, wheels in place, no physics.
ObjectTemplate MakePreviewTemplate(std::shared_ptr<const VehicleContent> content);
// The mesh of one model part, in its own colour.
MeshData VehiclePartMesh(const ModelPart& part);

}  // namespace ridgeline
