#pragma once
// The level's screen controller: live distance, the run's coin totals, the end-of-fuel panel, pause
// and resume, and the game-over screen with the way back to the menu or into a restart.

#include <functional>
#include <string>
#include <vector>

#include "core/partners.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class TvPointerSwitch;
class RovanCamera;
class SimpleDistanceCounter;
class CheckpointDistanceCounter;
class DataManager;
class SoundPlayer;
class StuntText;
class RocketButton;

class InGameCanvases : public LevelScreen {
 public:
  InGameCanvases() { ReceiveHooks(kHookUpdate); }

  Ref<ui::Canvas> gameOverPanel;
  Ref<StuntText> stuntText;
  int32_t collectedMoney = 0;
  int32_t stuntsMoney = 0;
  Ref<ui::Text> distanceText;
  std::string distanceUnit;  // shown after the live distance; the HUD gives it from the string table
  Ref<ui::Text> endDistanceText, collectedMoneyText, stuntsMoneyText, allMoneyText;
  Ref<ui::Animator> animator;
  Ref<SceneObject> endSkills;
  Ref<SceneObject> reminder;
  std::vector<Ref<SceneObject>> gadgetsAdIcons;  // Magnet, CoinsChanger, Radar, Nitro, RestOfFuel
  Ref<ui::Button> pauseHomeButton, restartButtonPause;
  Ref<SceneObject> restartButton;
  Ref<SceneObject> backToMenuBtn;
  Ref<RocketButton> rocketButtons;
  Ref<TvPointerSwitch> handPointerToggler;
  Ref<RovanCamera> cameraC;
  Ref<SimpleDistanceCounter> simpleCounter;
  Ref<CheckpointDistanceCounter> checkpointCounter;
  Ref<DataManager> dataManager;
  Ref<SoundPlayer> audioManager;
  bool useSimpleCounter = true;
  // On a TV: the remote's focus moves to the end-of-fuel gadget offer (the TV manager, set by the
  // level's assembly).
  std::function<void()> tvFuelEnd;

  void Start() override;
  void Update() override;

  float GetDistance() const;
  // The live distance as the HUD shows it: whole metres and the unit.
  std::string DistanceText(float distance) const;
  void OnFuelEnd();
  void OnRefuel();
  void OnGameOver();
  void Pause();
  void UnPause();
  void Restart();
  void LoadMenu();
  void PauseHomeButton();
  bool GameOverShown() const { return gameOverShown_; }

 private:
  bool gameOverShown_ = false;
};

}  // namespace ridgeline
