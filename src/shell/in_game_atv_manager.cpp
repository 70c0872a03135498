/*
 * On a TV, a run is handed over from touch to the remote. Start hides the touch objects, locks the
 * pause group and controls button, and focuses the skill button. From then on Update makes the
 * Escape key open and close the pause menu, holding the time scale at 0 while it is open. The flag
 * pausedByRemote_ lets Update also notice a menu that was closed some other way.
 */
#include "shell/in_game_atv_manager.h"

#include "core/partners.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"
#include "shell/remote_overlay.h"

namespace ridgeline {

namespace {

// Waits in unscaled time, so a pause that sets the time scale to 0 does not hold the action back.
Routine After(float seconds, std::function<void()> action) {
  co_await WaitUnscaledSeconds{seconds};
  action();
}

}  // namespace

void InGameATVManager::Focus(SceneObject* o) {
  Engine& e = GetEngine();
  if (auto* ui = e.FindSystem<ui::UiSystem>()) {
    if (o)
      ui->Events().SetFocused(o);
    else
      ui->Events().ClearFocus();
    return;
  }
  e.SetFocusedObject(o);
}

void InGameATVManager::Start() {
  if (!TvPointerSwitch::IsAndroidTV) return;
  handPointerToggler = GetEngine().FindComponent<TvPointerSwitch>();
  for (auto& o : toDisable)
    if (o) o->SetActive(false);
  if (escapeMenuGroup) escapeMenuGroup->interactable = false;
  if (controlsBtn) controlsBtn->interactable = false;
  if (handPointerToggler) handPointerToggler->Enable();
  Focus(skillButton.get());
  Ref<InGameATVManager> self(this);
  StartRoutine(After(kHandShownSeconds, [self] {
    if (self) self->HideHand();
  }));
}

// Shared by both ways of closing the menu. It leaves the time scale alone: the key's branch in
// Update sets it back to 1 after this call.
void InGameATVManager::Resumed() {
  pausedByRemote_ = false;
  if (escapeMenuGroup) escapeMenuGroup->interactable = false;
  Focus(nullptr);
  if (handPointerToggler) handPointerToggler->Disable();
}

void InGameATVManager::Update() {
  if (!TvPointerSwitch::IsAndroidTV) return;
  // RESUME pressed with the remote's OK closes the menu without the back key.
  if (pausedByRemote_ && !EscapeMenuShown()) Resumed();
  auto* input = GetEngine().FindSystem<InputSystem>();
  if (!input || !input->GetKeyDown(Key::Escape)) return;
  // A popup over the run (a gadget offer, the day's reward) takes the key first.
  if (RemoteOverlay::Back(GetEngine())) return;
  Time& time = GetEngine().GetTime();
  if (EscapeMenuShown()) {
    escapeMenu->SetActive(false);
    Resumed();
    time.timeScale = 1.0f;
  } else if (escapeMenu && (!pauseAllowed || pauseAllowed())) {
    // Reached with no popup open and the menu hidden; an unset pauseAllowed counts as yes. The
    // flag makes the next Update watch for the menu going away without the key.
    pausedByRemote_ = true;
    escapeMenu->SetActive(true);
    if (escapeMenuGroup) escapeMenuGroup->interactable = true;
    Focus(escapeMenuBtnToSelect.get());
    if (handPointerToggler) handPointerToggler->Enable();
    time.timeScale = 0.0f;
  }
}

void InGameATVManager::OnFuelEnd() {
  if (!TvPointerSwitch::IsAndroidTV) return;
  Focus(endSkillButton.get());
  if (handPointerToggler) handPointerToggler->Enable();
}

void InGameATVManager::DisableHandPointer() {
  if (handPointerToggler) handPointerToggler->Disable();
}

void InGameATVManager::HideHand() {
  if (handPointerToggler) handPointerToggler->Disable();
}

}  // namespace ridgeline
