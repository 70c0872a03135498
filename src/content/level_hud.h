#pragma once
// The level's interface: fuel gauges, live distance, the run's coins, pause, the end-of-fuel panel
// and the game-over screen, wired to the level's screen controller.

#include "platform/scene/engine.h"

namespace ridgeline {
class InGameCanvases;
}

namespace ridgeline::content {

// Builds the level interface in the active scene and returns its controller.
// `consumptionNeedleSpeed`: the burn gauge needle's turning rate (content).
InGameCanvases* BuildLevelHud(Engine& engine, float consumptionNeedleSpeed = 5.0f);

}  // namespace ridgeline::content
