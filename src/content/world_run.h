#pragma once
// What turns an assembled world into a run: the vehicle with its camera and controls, the coins'
// behaviour, the ghost's models, the best-score keeper and the level interface.

#include <memory>

#include "content/worlds/world_scene.h"

namespace ridgeline {
struct GameVehicles;
}

namespace ridgeline::content {

WorldSceneHooks RunHooks(std::shared_ptr<const GameVehicles> vehicles);

}  // namespace ridgeline::content
