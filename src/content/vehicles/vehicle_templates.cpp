/*
 * Loads the vehicles folder into parallel lists and makes three templates per vehicle: the
 * drivable one, the ghost and the preview. A template is a function that keeps the shared,
 * read-only content and builds into a given root when it is run, so making one creates no scene
 * objects. All three draw their parts through BuildParts. The drivable one adds them to what
 * AssembleVehicleInto creates, then attaches tank, pickups, recorder and effects, while the other
 * two use BuildModel, which has no physics.
 */
#include "content/vehicles/vehicle_templates.h"

#include "content/effects/effect_looks.h"
#include "content/vehicles/floor_kinds.h"
#include "content/vehicles/vehicle_index.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"
#include "platform/services/services.h"
#include "run/distance.h"
#include "run/fuel_tank.h"
#include "run/ghost.h"
#include "run/pickups.h"
#include "vehicle/ground_detector.h"
#include "vehicle/rovan_camera.h"
#include "vehicle/rovan_effects.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

namespace {

// Reads size as full extents. For round shapes x is a diameter, hence the halving, and z is not
// used.
MeshData PartMesh(const ModelPart& p) {
  const Color c(p.color[0], p.color[1], p.color[2], p.color[3]);
  switch (p.shape) {
    case ModelPart::Shape::Box:
      return meshes::Box(p.size, c);
    case ModelPart::Shape::RoundedBox:
      // The corner radius is a quarter of the shortest side, so it stays below half of that side:
      // a 2 x 1 x 0.4 box gets 0.1.
      return meshes::RoundedBox(p.size, 0.25f * std::min({p.size.x, p.size.y, p.size.z}), 3, c);
    case ModelPart::Shape::Cylinder:
      return meshes::Cylinder(0.5f * p.size.x, p.size.y, 20, c);
    case ModelPart::Shape::Sphere:
      return meshes::Sphere(0.5f * p.size.x, 10, 16, c);
    case ModelPart::Shape::Capsule:
      return meshes::Capsule(0.5f * p.size.x, p.size.y, 6, 16, c);
    case ModelPart::Shape::Cone:
      return meshes::Cone(0.5f * p.size.x, p.size.y, 16, c);
    case ModelPart::Shape::Torus:
      // Here x is the outer diameter and y the tube's thickness: 1.0 and 0.2 give a ring radius of
      // 0.4 and a tube radius of 0.1, which reach 0.5 from the centre.
      return meshes::Torus(0.5f * (p.size.x - p.size.y), 0.5f * p.size.y, 24, 10, c);
  }
  // Reached only by a shape value outside the enum, which is drawn as a box.
  return meshes::Box(p.size, c);
}

// One child per part; colours are in the vertices so every part shares one material.
void BuildParts(Engine& engine, SceneObject& parent, const std::vector<ModelPart>& parts,
                const std::shared_ptr<Material>& material, const std::string& prefix) {
  for (size_t i = 0; i < parts.size(); ++i) {
    const ModelPart& p = parts[i];
    SceneObject* o = engine.CreateObject(prefix + " part " + std::to_string(i), &parent);
    o->SetLocalPosition(p.position);
    o->SetLocalRotation(EulerDegrees(p.rotation.x, p.rotation.y, p.rotation.z));
    // Meshes are made anew for each part on each build; only the material is shared.
    o->AddComponent<MeshRenderer>(std::make_shared<Mesh>(PartMesh(p), prefix), material);
  }
}

std::shared_ptr<Material> BodyMaterial() { return std::make_shared<Material>("lit", "vehicle"); }

std::shared_ptr<Material> GhostMaterial(const VehicleContent& c) {
  auto m = std::make_shared<Material>("unlit", "ghost");
  m->SetMainColor(Color(c.ghostColor[0], c.ghostColor[1], c.ghostColor[2], c.ghostColor[3]));
  // Alpha blending is what lets the fourth value of ghostColor act as opacity.
  m->blend = BlendMode::Alpha;
  return m;
}

// The look without physics: a body object with its parts and one object per wheel.
void BuildModel(SceneObject& root, const VehicleContent& c, const std::shared_ptr<Material>& material) {
  Engine& engine = root.GetEngine();
  SceneObject* body = engine.CreateObject("Body", &root);
  BuildParts(engine, *body, c.body, material, c.tuning.name + " body");
  // Wheels hang from the root, not the body, so moving the body alone leaves them in place.
  for (const WheelTuning& w : c.tuning.wheels) {
    SceneObject* wo = engine.CreateObject(w.name, &root);
    wo->SetLocalPosition(w.position);
    BuildParts(engine, *wo, c.wheel, material, c.tuning.name + " wheel");
  }
}

}  // namespace

std::filesystem::path DefaultVehiclesDir() { return DefaultContentDir() / "vehicles"; }

// All or nothing: the first file that fails ends the load with its error, so a caller never gets
// lists with some vehicles absent.
std::optional<GameVehicles> LoadGameVehicles(const std::filesystem::path& dir, std::string* error) {
  auto index = LoadVehicleIndex(dir, error);
  if (!index) return std::nullopt;
  auto floors = LoadFloorKinds(dir / "floor_kinds.json", error);
  if (!floors) return std::nullopt;
  // One table serves all vehicles. It is const because their tunings share it.
  auto floorKinds = std::make_shared<const FloorKinds>(std::move(*floors));
  VehiclePickups pickups;
  if (!json::LoadContent(dir / "pickups.json", pickups, error)) return std::nullopt;
  GameVehicles out;
  if (!json::LoadContent(dir / "chase_camera.json", out.camera, error)) return std::nullopt;
  for (size_t i = 0; i < index->vehicles.size(); ++i) {
    const std::string& file = index->vehicles[i].file;
    auto c = LoadVehicleContent(dir / file, error);
    if (!c) return std::nullopt;
    // Has to be set before the content is moved into a shared const object below.
    c->tuning.floorKinds = floorKinds;
    out.files.push_back(file);
    auto shared = std::make_shared<const VehicleContent>(std::move(*c));
    out.contents.push_back(shared);
    // The position doubles as the vehicle number, which the index check has already matched. Each
    // list gets one entry per pass, so the lists stay in step.
    out.vehicles.push_back(MakeVehicleTemplate(shared, static_cast<int>(i), pickups));
    out.ghosts.push_back(MakeGhostTemplate(shared));
    out.previews.push_back(MakePreviewTemplate(shared));
    out.upgrades.push_back(shared->upgrades);
  }
  return out;
}

ObjectTemplate MakeVehicleTemplate(std::shared_ptr<const VehicleContent> content, int index,
                                   const VehiclePickups& pickups) {
  // Everything is captured by value because the template runs long after this call: a reference to
  // `pickups`, a local of LoadGameVehicles, would dangle by then.
  return [content, index, pickups](SceneObject& root) {
    const VehicleContent& c = *content;
    Engine& engine = root.GetEngine();
    // Many components below get their references after AddComponent, so their wake-up waits for
    // the release at the end.
    engine.HoldWake();
    AssembleVehicleInto(root, c.tuning);
    auto material = BodyMaterial();
    // Needs AssembleVehicleInto to have run, since it looks for the RovanBody made there.
    SceneObject* body = &root.GetComponentInChildren<RovanBody>()->Object();
    BuildParts(engine, *body, c.body, material, c.tuning.name + " body");
    auto wheels = root.GetComponentsInChildren<GroundDetectingWheel>();
    // The visible wheel parts go under the physics wheels and so move with them.
    for (GroundDetectingWheel* w : wheels)
      BuildParts(engine, w->Object(), c.wheel, material, c.tuning.name + " wheel");
    if (c.rocketLaunchPoint) {
      SceneObject* launch = engine.CreateObject("RocketLaunchPoint", body);
      launch->SetLocalPosition(*c.rocketLaunchPoint);
    }

    auto* tank = root.AddComponent<FuelTank>();
    tank->drivingBurn = c.fuelTank.drivingBurn;
    tank->passiveBurn = c.fuelTank.passiveBurn;
    tank->terrainMultiplier = c.fuelTank.terrainMultiplier;
    tank->gameOverTime = c.fuelTank.gameOverTime;
    // Without a value in the file the tank keeps its own default.
    if (c.fuelTank.speedToBurn) tank->speedToBurn = *c.fuelTank.speedToBurn;
    // Starts with the first fuel level, so that list must not be empty. ApplyUpgrades later puts
    // in the saved level's amount.
    tank->fuel = tank->maxFuel = static_cast<float>(c.upgrades.fuel.front().maxFuel);
    // Recorder and road counter measure the body: the root stays where the vehicle was spawned.
    body->AddComponent<GhostRecorder>()->ID = index;
    root.AddComponent<SimpleDistanceCounter>()->body = body;
    body->AddComponent<CheckpointDistanceCounter>();
    // The pickup collector rides on the body: its own small catching volume, and the magnet's large
    // box, off until the gadget switches it on.
    SceneObject* collectorObject = engine.CreateObject("ItemCollector", body);
    auto* catchVolume = collectorObject->AddComponent<SphereCollider>();
    // As a trigger it detects pickups without pushing against them; the magnet's box is one for
    // the same reason.
    catchVolume->SetTrigger(true);
    catchVolume->SetRadius(pickups.catchRadiusM);
    auto* collector = collectorObject->AddComponent<ItemCollector>();
    collector->speed = pickups.flyInSpeed;
    collector->targetCoinPos =
        Vec3(pickups.flyInTargetM[0], pickups.flyInTargetM[1], pickups.flyInTargetM[2]);
    SceneObject* magnetObject = engine.CreateObject("Magnet", body);
    auto* magnetBox = magnetObject->AddComponent<BoxCollider>();
    magnetBox->SetTrigger(true);
    magnetBox->SetSize(Vec3(pickups.magnetBoxM[0], pickups.magnetBoxM[1], pickups.magnetBoxM[2]));
    magnetBox->SetEnabled(false);
    magnetObject->AddComponent<Magnet>();
    // The relay points at the collector made above, so the magnet and the small volume serve the
    // same one.
    magnetObject->AddComponent<MagnetRelay>()->collector = collector;
    auto* offset = root.AddComponent<CameraOffset>();
    offset->start = c.cameraStart;
    offset->end = c.cameraEnd;
    auto* detector = root.AddComponent<GroundDetector>();
    for (GroundDetectingWheel* w : wheels) detector->wheels.emplace_back(w);

    // The tyre feedback: one engine and screech, skid marks and sprays by the floor under each tyre.
    SceneObject* effectsRoot = engine.CreateObject("Effects", body);
    auto* fx = effectsRoot->AddComponent<RovanEffects>();
    fx->playerObject = root.GetComponent<RovanPlayer>();
    fx->audioEngine = engine.CreateObject("Engine", effectsRoot)->AddComponent<AudioEmitter>();
    fx->audioScreeching = engine.CreateObject("Screech", effectsRoot)->AddComponent<AudioEmitter>();
    // Loaded each time a vehicle is built, then used for all the effects below.
    const content::EffectLooks looks = content::LoadGameEffectLooks();
    fx->skidAsphalt = looks.Trail("skidAsphalt");
    fx->skidDirt = looks.Trail("skidDirt");
    fx->skidSand = looks.Trail("skidSand");
    fx->skidSnow = looks.Trail("skidSnow");
    fx->skidRegolith = looks.Trail("skidRegolith");
    fx->smokeTemplate = looks.Particles("tyreSmoke");
    fx->mudTemplate = looks.Particles("mudSpray");
    fx->sandSmokeTemplate = looks.Particles("sandSpray");
    fx->dustTemplate = looks.Particles("regolithDust");
    // One set per ground kind (by GroundType value) with its drifting dust; the detector keeps only the
    // matching one on.
    for (const char* kind : {"Dirt", "Asphalt", "Sand"}) {
      SceneObject* set = engine.CreateObject(kind, effectsRoot);
      auto* basic = set->AddComponent<RovanBasicEffects>();
      basic->playerObject = root.GetComponent<RovanPlayer>();
      // The kind is part of the look's name, "Sand" giving "driftDustSand", so renaming a kind
      // here needs its look renamed as well.
      basic->smokeTemplate = looks.Particles(std::string("driftDust") + kind);
      detector->effects.emplace_back(basic);
    }
    engine.ReleaseWake();
  };
}

ObjectTemplate MakeGhostTemplate(std::shared_ptr<const VehicleContent> content) {
  return [content](SceneObject& root) {
    BuildModel(root, *content, GhostMaterial(*content));
    // Added after the model, so the body and wheels already exist when it wakes.
    root.AddComponent<GhostPlayer>();
  };
}

// Gives other code the same part shapes the templates draw, so both stay alike.
MeshData VehiclePartMesh(const ModelPart& part) { return PartMesh(part); }

ObjectTemplate MakePreviewTemplate(std::shared_ptr<const VehicleContent> content) {
  // The same model as the ghost, but with the lit body material and no GhostPlayer.
  return [content](SceneObject& root) { BuildModel(root, *content, BodyMaterial()); };
}

}  // namespace ridgeline
