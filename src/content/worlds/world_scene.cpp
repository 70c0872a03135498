/*
 * Turns generated world data into a scene in two steps, tied together by a recipe registered under
 * each world name. The prepare step finds, loads and generates the world, and the build step
 * creates the object tree, adds physics and visuals, then runs the caller's hooks. A shared
 * pointer to the generated world passes between them, and a null one makes the build step leave an
 * object that returns to the menu. Object order and group names matter, since later passes find
 * things by both.
 */
#include "content/worlds/world_scene.h"

#include <cstdio>

#include "content/worlds/world_index.h"
#include "content/worlds/world_physics.h"
#include "content/worlds/world_presentation.h"
#include "core/ground.h"
#include "core/scene_management.h"
#include "platform/base/log.h"
#include "run/distance.h"
#include "run/ghost.h"

namespace ridgeline::content {

namespace {

// Left in a world scene whose file was broken: sends the player back to the menu once it starts.
class ReturnToMenu : public Component {
 public:
  // With no SceneManagement instance this does nothing, and the player stays in the empty scene.
  void Start() override {
    if (SceneManagement::instance) SceneManagement::instance->LoadMenu();
  }
};

// Pads with zeros to at least the given width: "Ground", 7 and 3 give "Ground 007", while 1234
// keeps its four digits. The result is cut to 31 characters by the buffer.
std::string Numbered(const char* prefix, int n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %0*d", prefix, width, n);
  return buf;
}

// Parents the object first and then sets its position and rotation together, using the values as
// the generated world gives them.
SceneObject* Child(Engine& engine, const std::string& name, SceneObject* parent, const Vec3& position,
                   const Quat& rotation = IdentityQuat()) {
  SceneObject* o = engine.CreateObject(name, parent);
  o->SetPositionAndRotation(position, rotation);
  return o;
}

}  // namespace

// Needs a non-null world, which the recipe's build step checks first. The order inside is fixed:
// objects and their spots, then physics, then visuals, then hooks.
SceneObject* BuildWorldScene(Engine& engine, Scene&, std::shared_ptr<const GeneratedWorld> worldPtr,
                             const WorldSceneHooks& hooks) {
  const GeneratedWorld& world = *worldPtr;
  // Paired with ReleaseWake just before the return. An early return added in between would have to
  // release it too.
  engine.HoldWake();
  SceneObject* root = engine.CreateObject(world.name + "World");

  auto* info = root->AddComponent<WorldInfo>();
  info->worldName = world.name;
  info->gravity = world.gravity;
  info->world = worldPtr;

  // Ground pieces along the whole road, present from the start: coins settle on them by ray casts.
  SceneObject* terrain = engine.CreateObject("Terrain", root);
  // Creates one piece per chunk in list order, even though the name uses chunk.index, because
  // AddWorldPhysics pairs pieces with chunks by child position.
  for (const auto& chunk : world.chunks) {
    SceneObject* piece = Child(engine, Numbered("Ground", chunk.index, 3), terrain, chunk.origin);
    piece->SetTag("Ground");
    piece->AddComponent<Ground>()->type = chunk.groundType;
  }

  SceneObject* checkpoints = engine.CreateObject("Checkpoints", root);
  for (size_t i = 0; i < world.checkpoints.size(); ++i) {
    SceneObject* c =
        Child(engine, "Checkpoint " + std::to_string(i), checkpoints, world.checkpoints[i].position);
    c->AddComponent<Checkpoint>();
  }

  SceneObject* coins = engine.CreateObject("Coins", root);
  // One child per coin in list order, and nothing else goes under this parent: the hooks below
  // pair child i with coin i. The same holds for the fuel cans, stages, obstacle packs and rocks.
  for (const auto& c : world.coins) {
    SceneObject* o = Child(engine, "Coin", coins, c.position);
    o->SetTag("coin");
    auto* spot = o->AddComponent<CoinSpot>();
    spot->value = c.value;
    spot->distanceToGround = c.distanceToGround;
  }

  SceneObject* fuel = engine.CreateObject("FuelCans", root);
  for (const auto& f : world.fuelCans) {
    SceneObject* o = Child(engine, "FuelCan", fuel, f.position);
    o->SetTag("fuel");
    o->AddComponent<FuelSpot>();
  }

  SceneObject* stages = engine.CreateObject("Stages", root);
  for (const auto& g : world.stageGates) {
    SceneObject* o = Child(engine, "Stage " + std::to_string(g.id), stages, g.pose.position, g.pose.rotation);
    o->SetTag("stage");
    auto* spot = o->AddComponent<StageGateSpot>();
    spot->id = g.id;
    spot->reward = g.reward;
    spot->widthM = g.widthM;
  }

  SceneObject* obstacles = engine.CreateObject("Obstacles", root);
  for (const auto& g : world.obstacleGroups) {
    SceneObject* pack = Child(engine, "ObstaclePack", obstacles, g.pose.position, g.pose.rotation);
    pack->AddComponent<ObstacleSpot>();
    for (size_t k = 0; k < g.layouts.size(); ++k) {
      SceneObject* layout = engine.CreateObject("Layout " + std::to_string(k), pack);
      for (const auto& p : g.layouts[k]) {
        SceneObject* piece = engine.CreateObject(p.kind, layout);
        // Piece poses are local, so a whole layout follows the position and rotation of its pack.
        piece->SetLocalPosition(p.localPosition);
        piece->SetLocalRotation(AngleAxisDegrees(p.yawDeg, Vec3(0, 1, 0)));
        piece->SetLocalScale(p.size);  // models and colliders are unit sized
        auto* spot = piece->AddComponent<ObstaclePieceSpot>();
        // The spot repeats the kind and size because AddWorldPhysics picks the collider shape from
        // the kind, and later code can read them without the generated data.
        spot->kind = p.kind;
        spot->size = p.size;
        spot->massKg = p.massKg;
        spot->angularDrag = p.angularDrag;
      }
      // Every layout is switched off, so a pack starts with none of its alternatives active until
      // other code picks one.
      layout->SetActive(false);
    }
  }

  SceneObject* rocks = engine.CreateObject("Rocks", root);
  for (const auto& r : world.rocks) {
    SceneObject* o = Child(engine, "FallingRock", rocks, r.position);
    auto* spot = o->AddComponent<FallingRockSpot>();
    spot->radius = r.radius;
    spot->massKg = r.massKg;
    spot->angularDrag = r.angularDrag;
    spot->force = r.force;
    spot->torque = r.torque;
  }

  Child(engine, "SpawnPoint", root, world.spawn.position, world.spawn.rotation);
  // The ghost of the best run starts here; the vehicle's assembly gives the spawner its ghost models.
  SceneObject* ghostStart =
      Child(engine, "GhostStart", root, world.ghostStart.position, world.ghostStart.rotation);
  ghostStart->AddComponent<GhostSpawner>()->spawnPoint = ghostStart;
  // Looks the groups up by name, so all of them must have been created by now, even those left
  // empty.
  AddWorldPhysics(*root, world);
  PresentWorld(engine, *root, worldPtr);

  // The hooks see each placement complete, with its colliders and models.
  auto each = [&](const char* parent, const auto& placements, const auto& hook) {
    // An unset hook skips its whole group.
    if (!hook) return;
    SceneObject* p = root->FindChild(parent);
    // Hands the hook the object together with the data it was built from. With three placements it
    // runs for children 0, 1 and 2.
    for (size_t i = 0; i < placements.size() && i < p->ChildCount(); ++i) hook(*p->Child(i), placements[i]);
  };
  each("Coins", world.coins, hooks.coin);
  each("FuelCans", world.fuelCans, hooks.fuelCan);
  each("Stages", world.stageGates, hooks.stageGate);
  each("Obstacles", world.obstacleGroups, hooks.obstacleGroup);
  each("Rocks", world.rocks, hooks.rock);
  // Runs after the placement hooks, so it sees whatever they changed.
  if (hooks.world) hooks.world(engine, *root, world);
  engine.ReleaseWake();
  return root;
}

// Goes from scene name to data file through the index, then loads the definition and generates the
// world from it. A failure in either of the first two steps returns null, with the reason left in
// error by the step that failed. No engine is involved, so no scene objects are created here.
std::shared_ptr<const GeneratedWorld> PrepareWorld(const std::filesystem::path& contentDir,
                                                   const std::string& worldName, std::string* error) {
  auto file = WorldFile(contentDir, worldName, error);
  if (!file) return nullptr;
  auto def = LoadWorldDefinition(*file, error);
  if (!def) return nullptr;
  return std::make_shared<const GeneratedWorld>(GenerateWorld(*def));
}

// Both steps capture their arguments by value, so the recipe can outlive the caller's strings and
// hooks.
SceneRecipe WorldSceneRecipe(std::filesystem::path contentDir, std::string worldName, WorldSceneHooks hooks) {
  SceneRecipe recipe;
  recipe.prepare = [contentDir, worldName](Engine&) -> std::shared_ptr<void> {
    std::string error;
    auto world = PrepareWorld(contentDir, worldName, &error);
    if (!world) log::Error("world \"", worldName, "\" not loaded: ", error);
    // The recipe passes its data as a pointer to non-const void, so const is dropped here and put
    // back by the cast in the build step. Nothing writes to the world in between. A null world
    // stays null through both casts.
    return std::const_pointer_cast<GeneratedWorld>(world);
  };
  recipe.build = [worldName, hooks](Engine& engine, Scene& scene, const std::shared_ptr<void>& prepared) {
    auto world = std::static_pointer_cast<const GeneratedWorld>(prepared);
    if (!world) {
      // The file was broken (the prepare step logged why): back to the menu instead of a world.
      engine.CreateObject(worldName + "World")->AddComponent<ReturnToMenu>();
      return;
    }
    BuildWorldScene(engine, scene, world, hooks);
  };
  return recipe;
}

// Only registers the recipes. The index and world files are read when a scene is prepared, so a
// broken file shows up then and not here.
void RegisterWorldScenes(Engine& engine, const std::filesystem::path& contentDir,
                         const WorldSceneHooks& hooks) {
  for (const char* name : SceneManagement::kWorldNames)
    engine.RegisterScene(name, WorldSceneRecipe(contentDir, name, hooks));
}

}  // namespace ridgeline::content
