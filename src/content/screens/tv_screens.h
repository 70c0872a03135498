#pragma once
// TV mode's pieces on screen: the hand pointer over everything, the switch that decides TV mode in the
// menu, and a run's remote-control set-up.

#include "content/ui_kit.h"

namespace ridgeline {
class HandPointerToggler;
}

namespace ridgeline::screens {

// "HandPointerCanvas/HandPointer": kept, hidden until TV mode shows it; and the menu's toggler, which
// checks for TV mode as it is created. `scrollbar` (the world list's) is locked on a TV: the remote
// moves through the list itself.
HandPointerToggler* BuildHandPointer(Engine& engine, kit::UiKit& kit, ui::Scrollbar* scrollbar = nullptr);
// The run's TV manager over the level's interface: the touch controls go, back pauses.
void AttachLevelTvMode(Engine& engine, SceneObject& worldRoot);

}  // namespace ridgeline::screens
