#pragma once
// TV mode's pieces on screen: the hand pointer over everything, the switch that decides TV mode in the
// menu, and a run's remote-control set-up.

#include "content/ui_kit.h"

namespace ridgeline {
class HandPointerToggler;
}

namespace ridgeline::screens {

// "HandPointerCanvas/HandPointer": kept, hidden until TV mode shows it (made once, found again later);
// and a toggler, which checks for TV mode as it is created: the menu's (kept; `scrollbar`, the world
// list's, is locked on a TV, the remote moves through the list itself), or one for the terms' scene.
// `swipe`, the world carousel's snapping, stops on a TV as well.
HandPointerToggler* BuildHandPointer(Engine& engine, kit::UiKit& kit, ui::Scrollbar* scrollbar = nullptr,
                                     bool menu = true, Component* swipe = nullptr);
// The run's TV manager over the level's interface: the touch controls go, back pauses.
void AttachLevelTvMode(Engine& engine, SceneObject& worldRoot);

}  // namespace ridgeline::screens
