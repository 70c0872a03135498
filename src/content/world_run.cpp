/*
 * Fills in the hook that makes a world's scene playable. When called, it finds objects by name
 * under the root, gives coin spots and the ghost start their run behaviour, then builds the
 * vehicle rig, the level interface, TV mode and the graphics settings. Vehicles and tuning may be
 * null: without vehicles no rig is built, and without tuning the defaults stand in and the run
 * extras are left out.
 */
#include "content/world_run.h"

#include "content/level_hud.h"
#include "content/run/run_extras.h"
#include "content/screens/tv_screens.h"
#include "content/sounds/sound_library.h"
#include "content/style/ui_style.h"
#include "content/vehicles/drive_rig.h"
#include "content/vehicles/vehicle_templates.h"
#include "content/worlds/world_presentation.h"
#include "platform/render/render.h"
#include "run/distance.h"
#include "run/ghost.h"
#include "run/pickups.h"
#include "shell/graphics_settings_initiator.h"
#include "vehicle/rovan_player.h"

namespace ridgeline::content {

// The hook captures the shared pointers by value, so the content stays alive for as long as the
// hook does, even if the caller lets go of its own.
WorldSceneHooks RunHooks(std::shared_ptr<const GameVehicles> vehicles,
                         std::shared_ptr<const RunTuning> tuning,
                         std::shared_ptr<const SoundLibrary> sounds) {
  WorldSceneHooks hooks;
  hooks.world = [vehicles, tuning, sounds](Engine& engine, SceneObject& root, const GeneratedWorld& world) {
    // A world with no "Coins" object skips this block. Each spot's value and ground distance carry
    // over to a Coin on the same object.
    if (SceneObject* coins = root.FindChild("Coins")) {
      auto* looks = coins->GetComponent<CoinLooks>();
      for (auto* spot : coins->GetComponentsInChildren<CoinSpot>(true)) {
        auto* coin = spot->Object().AddComponent<Coin>();
        coin->value = spot->value;
        coin->distanceToGround = spot->distanceToGround;
        coin->mesh = spot->Object().GetComponent<MeshRenderer>();
        // Without CoinLooks a coin still gets its value and mesh, but its ladder and materials
        // stay as constructed.
        if (looks) {
          coin->ladder = looks->values;
          coin->materials = looks->materials;
        }
      }
    }
    if (SceneObject* ghostStart = root.FindChild("GhostStart"))
      if (auto* spawner = ghostStart->GetComponent<GhostSpawner>()) {
        spawner->spawnPoint = ghostStart;
        if (vehicles) spawner->ghostVehicles = vehicles->ghosts;
      }
    engine.CreateObject("ScoreCounter", &root)->AddComponent<ScoreCounter>();
    DriveRig rig;
    if (vehicles)
      rig = BuildDriveRig(engine, *vehicles, root.FindChild("SpawnPoint"), GameStyle(),
                          tuning ? tuning->airControl : AirControlTuning{});
    BuildLevelHud(engine, tuning ? tuning->consumptionNeedleSpeed : 5.0f);
    if (tuning) {
      AttachRunExtras(engine, root, *tuning, sounds.get());
      // The callback holds its own reference to the tuning, since it may run after this hook has
      // returned.
      WhenVehicleSpawned(engine, rig.initiator,
                         [tuning](RovanPlayer& car) { AttachVehicleExtras(car.GetEngine(), car, *tuning); });
    }
    screens::AttachLevelTvMode(engine, root);
    // The world's draw distance and fog for each quality level, and its post-processing.
    auto* graphics = engine.CreateObject("GraphicsSettings", &root);
    auto* volume = graphics->AddComponent<PostProcessVolume>();
    auto* initiator = graphics->AddComponent<GraphicsSettingsInitiator>();
    // One index picks the same quality level on both sides. The casts drop the fraction, so a fog
    // start of 79.9 m becomes 79.
    for (size_t q = 0; q < 3; ++q) {
      auto& level = initiator->levels[q];
      level.farClipPlane = static_cast<int32_t>(world.look.def.drawDistanceByQuality[q]);
      level.fogStartDistance = static_cast<int32_t>(world.look.def.fogByQuality[q].startM);
      level.fogEndDistance = static_cast<int32_t>(world.look.def.fogByQuality[q].endM);
    }
    initiator->postProcessing = volume;
    if (auto* render = engine.FindSystem<RenderSystem>())
      if (Camera* cam = render->MainCamera()) {
        // A layer already on the main camera is reused, so the camera does not end up with a
        // second one.
        auto* layer = cam->Object().GetComponent<PostProcessLayer>();
        initiator->postProcessingLayer = layer ? layer : cam->Object().AddComponent<PostProcessLayer>();
      }
  };
  return hooks;
}

}  // namespace ridgeline::content
