#pragma once
// The menu's screens are the stages of one animator (int parameter "stage"): 0 the main screen when the
// menu is made, 1 after Play, 4 once a world is chosen (the scene flow then loads it); the layout gives
// the other numbers their screens.

#include <functional>
#include <vector>

#include "core/partners.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class UpgradePanel;

class MenuAnimator : public Component {
 public:
  Ref<ui::Animator> animator;
  // Runs after every stage change with the new stage (the layout starts the world load on 4).
  std::function<void(int)> onStage;

  void Start() override;
  void SetStage(int stage);
  int Stage() const { return animator ? animator->GetInteger("stage") : 0; }
  // Waits `delay` seconds of scaled time, then stops the animator (the screen keeps its last pose).
  void DisableDelayed(float delay);

 private:
  bool staged_ = false;
};

class PlayButton : public FirstPlayTutorial {
 public:
  Ref<MenuAnimator> menuAnimator;
  std::vector<Ref<UpgradePanel>> upgradePanels;
  Ref<ui::Button> fortuneWheelButton;
  Ref<SceneObject> tutorialHand1, tutorialHand2;
  // The prize wheel's screen opens itself through this (its owner sets it when it attaches).
  std::function<void()> fortuneWheel;

  void OnClick();
  void ShowFortuneWheel() override;
};

}  // namespace ridgeline
