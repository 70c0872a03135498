#include "economy/menu_animator.h"

namespace ridgeline {

namespace {

Routine DisableAfter(Ref<ui::Animator> animator, float delay) {
  co_await WaitSeconds{delay};
  if (animator) animator->SetEnabled(false);
}

}  // namespace

void MenuAnimator::Start() {
  if (animator) animator->keepStateOnDisable = true;
  // A stage chosen before the first frame (a tap as the menu appears) is kept.
  if (!staged_) SetStage(0);
}

void MenuAnimator::SetStage(int stage) {
  staged_ = true;
  if (animator) {
    animator->SetEnabled(true);
    animator->SetInteger("stage", stage);
  }
  if (onStage) onStage(stage);
}

void MenuAnimator::DisableDelayed(float delay) { StartRoutine(DisableAfter(animator, delay)); }

void PlayButton::OnClick() {
  if (menuAnimator) menuAnimator->SetStage(1);
}

void PlayButton::ShowFortuneWheel() {
  if (fortuneWheel) fortuneWheel();
}

}  // namespace ridgeline
