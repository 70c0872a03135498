#pragma once
// Turns a generated world into scene objects, and the scene recipe of a world scene.
//
//   engine.RegisterScene("Forest", WorldSceneRecipe(contentDir, "Forest"));
//
// The recipe's prepare step reads forest.json and generates the world while the load is held; its build
// step assembles the objects. A broken world file logs its message (file, field, reason) and sends the
// player back to the menu instead of building a world.
//
// Object tree under the root "<Name>World":
//   Terrain/Ground NNN       tag "Ground", Ground component (its type), physics material by surface
//   Checkpoints/Checkpoint N Checkpoint markers, children of one parent in road order
//   Coins/Coin               tag "coin", CoinSpot (value, distanceToGround)
//   FuelCans/FuelCan         tag "fuel", FuelSpot
//   Stages/Stage N           tag "stage", StageGateSpot (id, reward, width)
//   Obstacles/ObstaclePack   ObstacleSpot; children "Layout K" (inactive), each with ObstaclePieceSpot pieces
//   Rocks/FallingRock        FallingRockSpot (radius, mass, force, torque)
//   SpawnPoint, GhostStart   poses of the vehicle spawn and of the ghost's start; GhostStart carries the
//                            GhostSpawner (its ghostVehicles are the vehicle assembly's to fill, in
//                            hooks.world)
//   WorldInfo                WorldInfo (the generated world, gravity)
// The spots hold the placement's data for the components that give them behaviour; `WorldSceneHooks`
// lets those components be attached while the world is assembled.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/worlds/generated_world.h"
#include "platform/scene/engine.h"

namespace ridgeline::content {

// The world scene's data, found by the parts that need it (the vehicle spawner reads the gravity).
class WorldInfo : public Component {
 public:
  std::string worldName;
  float gravity = -9.81f;
  std::shared_ptr<const GeneratedWorld> world;
};

class CoinSpot : public Component {
 public:
  int32_t value = 10;
  float distanceToGround = 1.0f;
};

class FuelSpot : public Component {};

class StageGateSpot : public Component {
 public:
  int32_t id = 0;
  int32_t reward = 0;
  float widthM = 10.0f;
};

// The parent of an obstacle site's alternative layouts (its children, all inactive).
class ObstacleSpot : public Component {};

class ObstaclePieceSpot : public Component {
 public:
  std::string kind;  // "log", "crate", "barrel", "rock"
  Vec3 size{1.0f};
  float massKg = 0;  // 0: fixed in place
  float angularDrag = 0;
};

class FallingRockSpot : public Component {
 public:
  float radius = 1.0f;
  float massKg = 1.0f;
  float angularDrag = 0.0f;
  Vec3 force{0.0f};
  Vec3 torque{0.0f};
};

// Called on each placement's object once the world is assembled, its colliders and models included
// (wake-ups are held until the hooks have run, so fields set here are in place before Awake).
struct WorldSceneHooks {
  std::function<void(SceneObject&, const CoinPlacement&)> coin;
  std::function<void(SceneObject&, const FuelPlacement&)> fuelCan;
  std::function<void(SceneObject&, const StageGatePlacement&)> stageGate;
  std::function<void(SceneObject&, const ObstacleGroupPlacement&)> obstacleGroup;
  std::function<void(SceneObject&, const RockPlacement&)> rock;
  // Last, with the root: spawn the vehicle, the ghost, the HUD...
  std::function<void(Engine&, SceneObject& root, const GeneratedWorld&)> world;
};

// Assembles the world into the active scene and returns its root.
SceneObject* BuildWorldScene(Engine& engine, Scene& scene, std::shared_ptr<const GeneratedWorld> world,
                             const WorldSceneHooks& hooks = {});

// Reads and generates a world; nullptr with `error` set when its file is broken.
std::shared_ptr<const GeneratedWorld> PrepareWorld(const std::filesystem::path& contentDir,
                                                   const std::string& worldName, std::string* error);

SceneRecipe WorldSceneRecipe(std::filesystem::path contentDir, std::string worldName,
                             WorldSceneHooks hooks = {});

// Registers "Forest", "Desert", "Mountains" and "Moon" with their recipes.
void RegisterWorldScenes(Engine& engine, const std::filesystem::path& contentDir,
                         const WorldSceneHooks& hooks = {});

}  // namespace ridgeline::content
