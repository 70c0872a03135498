#pragma once
// The banner that says progress cannot be saved (and, later, that it is saved again): near the top,
// between the menu's title row and the vehicle, under the run's distance, clear of every control.

#include "content/ui_kit.h"
#include "shell/save_notice.h"

namespace ridgeline::screens {

// Built once, with the menu; lives for the process, over the menu and every run.
SaveNotice* BuildSaveNotice(kit::UiKit& kit);

}  // namespace ridgeline::screens
