#pragma once
// The level's driving controls, in the game's look: every steering and motor method's on-screen
// controls (the input shows those of the chosen methods), a gear button that opens the method panel,
// and the panel itself. The keyboard and a gamepad drive without any of them.

#include <functional>

#include "content/style/ui_style.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"
#include "vehicle/rovan_input.h"

namespace ridgeline::content {

// Tells a held control's press and release (buttons and pedals report both this way).
class HoldRelay : public Component {
 public:
  HoldRelay() { ReceiveHooks(kHookUpdate); }
  Ref<ui::Selectable> control;
  std::function<void(bool held)> changed;
  void Update() override;
  void OnDisable() override;  // a control hidden while held lets go

 private:
  bool held_ = false;
};

struct DriveControls {
  SceneObject* canvas = nullptr;
  RovanInput* input = nullptr;
  SteeringRotator* rotator = nullptr;
  RefreshControlPanel* panel = nullptr;
};

// Objects are named for automation: "SteeringJoystick", "SteeringWheel", "SteerLeft", "SteerRight",
// "Gas", "Brake", "MotorJoystick", "AutoBrake", "ControlsButton", "ControlPanel" with "Motor0..2",
// "Turning0..3" and "ClosePanel".
DriveControls BuildDriveControls(Engine& engine, const UiStyle& style);

}  // namespace ridgeline::content
