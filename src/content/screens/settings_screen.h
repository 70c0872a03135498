#pragma once
// The settings screen over the menu: graphics quality, post-processing, reduced resolution, frame
// rate, volume, the reminder, vibration, language, the frame counter, erasing all data and the
// developer's coin action; with the gear button that opens it.

#include "content/ui_kit.h"
#include "shell/settings.h"

namespace ridgeline::screens {

// Opens and closes the settings panel (its animator's "show").
class SettingsPanel : public Component {
 public:
  Ref<ui::Animator> animator;
  Ref<ui::Button> closeButton;
  Ref<ui::Animator> eraseConfirm;
  void Open();
  void Close();
  bool IsOpen() const;
};

struct SettingsScreen {
  Settings* settings = nullptr;
  SettingsPanel* panel = nullptr;
  ui::Button* openButton = nullptr;  // "SettingsButton"
};

// Builds the panel under `overlay` and the Settings controller under `menuRoot`: they live and hide with
// the menu. `openButton` (the menu's "SettingsButton") opens the panel; without one a gear is made.
SettingsScreen BuildSettingsScreen(Engine& engine, kit::UiKit& kit, SceneObject* menuRoot,
                                   SceneObject* overlay, ui::Button* openButton);

}  // namespace ridgeline::screens
