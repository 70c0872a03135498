#pragma once
// The prize wheel's panel in the game's look: the disc with one painted sector per reward, the pointer,
// the four pay buttons and the tutorial hand.

#include "content/ui_kit.h"
#include "rewards/reward_tables.h"

namespace ridgeline {
class FortuneWheel;
}

namespace ridgeline::screens {

// "FortuneWheelPanel": shown by its animator's flag "show". Sector i is drawn where the pointer stands
// when the disc's angle lies in sector i.
FortuneWheel* BuildFortuneWheelPanel(Engine& engine, kit::UiKit& kit, SceneObject* parent,
                                     const FortuneWheelSettings& settings);

}  // namespace ridgeline::screens
