#pragma once
// The driver's controls: turns the chosen steering and motor methods' on-screen controls (and, on a TV
// or a desktop, the remote, keyboard or gamepad axes) into the vehicle's motor and steering commands.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class FuelSource;
class RovanPlayer;

enum class TurningMethod : int { SteeringWheel = 0, Joystick = 1, Accelerometer = 2, Buttons = 3 };
enum class MotorMethod : int { Buttons = 0, Joystick = 1, Automatic = 2 };

class RovanInput : public Component {
 public:
  RovanInput() { ReceiveHooks(kHookUpdate); }
  Ref<RovanPlayer> vehicleController;
  Ref<ui::Joystick> steeringJoystick;
  Ref<ui::Joystick> steeringWheelJoystick;
  Ref<ui::Joystick> motorJoystick;
  Ref<SceneObject> steeringJoystickObject, steeringWheelObject, steeringButtonsObject;
  Ref<SceneObject> motorButtonsObject, brakePedal, motorJoystickObject;
  Ref<SceneObject> controlPanel;
  float motor = 0.0f;
  float steering = 0.0f;
  bool brake = false;
  Ref<FuelSource> fuelSource;
  TurningMethod turningMethod = TurningMethod::Joystick;
  MotorMethod motorMethod = MotorMethod::Buttons;
  // Keyboard and gamepad drive on top of the on-screen controls whenever their axes read non-zero
  // (a TV remote always drives).
  bool desktopAxes = true;

  // Bound to the on-screen buttons' press and release.
  void SetMotor(float value) { motor = value; }
  void SetSteering(float value) { steering = value; }
  void Brake(bool held) { brake = held; }

  void RefreshInputObjects();
  void ChangeMotorInput(int method);
  void ChangeSteeringInput(int method);
  void ShowControlPanel();

  void Start() override;
  void Update() override;

 private:
  bool HasFuel() const;
  bool axesDriving_ = false;
};

// Animates the on-screen steering wheel and pedals.
class SteeringRotator : public Component {
 public:
  SteeringRotator() { ReceiveHooks(kHookUpdate); }
  Ref<SceneObject> steeringWheel, brakePedal, gasPedal, autoBrakePedal;
  Ref<RovanInput> input;
  void GasPedal(bool isPressed) { Tilt(gasPedal, isPressed); }
  void BrakePedal(bool isPressed) { Tilt(brakePedal, isPressed); }
  void AutoBrakePedal(bool isPressed) { Tilt(autoBrakePedal, isPressed); }
  void Update() override;

 private:
  static void Tilt(const Ref<SceneObject>& pedal, bool pressed);
};

// The settings panel of the control methods: shows the stored choice each time it opens and stores a
// new one for the next level start.
class RefreshControlPanel : public Component {
 public:
  std::vector<Ref<ui::Toggle>> motorToggles;    // by MotorMethod value
  std::vector<Ref<ui::Toggle>> turningToggles;  // by TurningMethod value
  void ChangeMotorInput(int method);
  void ChangeSteeringInput(int method);
  void OnEnable() override;
};

}  // namespace ridgeline
