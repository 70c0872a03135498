#pragma once
// What turns an assembled world into a run: the vehicle with its camera and controls, the coins'
// behaviour, the ghost's models, the best-score keeper and the level interface.

#include <memory>

#include "content/worlds/world_scene.h"

namespace ridgeline {
struct GameVehicles;
class SoundLibrary;
}  // namespace ridgeline

namespace ridgeline::content {

struct RunTuning;

WorldSceneHooks RunHooks(std::shared_ptr<const GameVehicles> vehicles,
                         std::shared_ptr<const RunTuning> tuning = nullptr,
                         std::shared_ptr<const SoundLibrary> sounds = nullptr);

}  // namespace ridgeline::content
