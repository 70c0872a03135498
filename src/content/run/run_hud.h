#pragma once
// The run's extras on the level HUD: the stunt label, the stage banner, the fire buttons, and the burn
// and speed gauges beside the fuel bar.

#include "content/ui_kit.h"

namespace ridgeline {
class InGameCanvases;
}

namespace ridgeline::content {

struct RunTuning;

// Adds them under `hud` (the HUD's full-screen node) and wires them to `canvases`.
void BuildRunHud(kit::UiKit& k, SceneObject* hud, InGameCanvases& canvases, float consumptionNeedleSpeed);

}  // namespace ridgeline::content
