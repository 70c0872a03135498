#pragma once
// A run on a TV: the touch controls go, the remote's back key opens and closes the pause menu, and the
// hand pointer shows where the focus is (on the gadget button at the start, for a few seconds).

#include <functional>
#include <vector>

#include "platform/ui/ui.h"

namespace ridgeline {

class TvPointerSwitch;

class InGameATVManager : public Component {
 public:
  InGameATVManager() { ReceiveHooks(kHookUpdate); }

  static constexpr float kHandShownSeconds = 5.0f;

  std::vector<Ref<SceneObject>> toDisable;  // the touch controls
  Ref<SceneObject> escapeMenu;              // the pause menu
  Ref<ui::CanvasGroup> escapeMenuGroup;
  Ref<SceneObject> escapeMenuBtnToSelect, skillButton, endSkillButton;
  Ref<ui::Selectable> controlsBtn;
  Ref<TvPointerSwitch> handPointerToggler;
  // Whether back may open the pause menu now (not over the results); set by the level's assembly.
  std::function<bool()> pauseAllowed;

  void Start() override;
  void Update() override;
  void OnFuelEnd();
  void DisableHandPointer();
  void HideHand();
  bool EscapeMenuShown() const { return escapeMenu && escapeMenu->ActiveSelf(); }

 private:
  void Focus(SceneObject* o);
  void Resumed();
  bool pausedByRemote_ = false;
};

}  // namespace ridgeline
