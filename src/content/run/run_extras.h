#pragma once
// Gives a world's placements their behaviour for a run and adds the run's extras: stage gates with
// fireworks, obstacle sites that pick a layout, falling rocks, the stunt detectors, the nitro, the fuel
// radar, and on the spawned vehicle its stage detector, launcher, radar arrow and nitro flames.

#include "content/run/run_tuning.h"
#include "platform/scene/engine.h"

namespace ridgeline {
class SoundLibrary;
class RovanPlayer;
}  // namespace ridgeline

namespace ridgeline::content {

// The world's part; `sounds` may be null (no sound).
void AttachRunExtras(Engine& engine, SceneObject& worldRoot, const RunTuning& tuning,
                     const SoundLibrary* sounds);
// The spawned vehicle's part, and the level components that act on it (nitro, radar).
void AttachVehicleExtras(Engine& engine, RovanPlayer& vehicle, const RunTuning& tuning);

}  // namespace ridgeline::content
