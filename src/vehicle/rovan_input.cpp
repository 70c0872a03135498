/*
 * Samples one motor source and one steering source per frame into `motor` and `steering`, copies
 * them to the vehicle, then lets the keyboard, gamepad or remote axes override both. Start finds
 * missing references and loads the stored methods that Update switches on. RovanInput's Change
 * methods store a choice and apply it at once, whereas RefreshControlPanel only stores it, so a
 * running RovanInput keeps its method until its Start reads the store again. SteeringRotator reads
 * the same `steering` field, so the drawn wheel follows whichever source won.
 */
#include "vehicle/rovan_input.h"

#include <algorithm>
#include <cmath>

#include "core/partners.h"
#include "core/prefs.h"
#include "core/stored_keys.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "vehicle/fuel_source.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

namespace {

void Show(const Ref<SceneObject>& o, bool shown) {
  if (SceneObject* s = o.get()) s->SetActive(shown);
}

}  // namespace

// A level without a fuel source counts as having fuel, so the vehicle can still drive there.
bool RovanInput::HasFuel() const {
  const FuelSource* t = fuelSource.get();
  return !t || t->HasFuel();
}

void RovanInput::Start() {
  Engine& e = GetEngine();
  if (!vehicleController) vehicleController = e.FindComponent<RovanPlayer>();
  if (!fuelSource) fuelSource = e.FindComponent<FuelSource>();
  KeyValueStore& store = Prefs(*this);
  turningMethod = static_cast<TurningMethod>(ReadIndex(store, keys::TURNING_METHOD, 1, 0, 3));
  // -1: never chosen.
  const int m = ReadIndex(store, keys::MOTOR_METHOD, -1, -1, 2);
  // The other branch stores 0, so the next start on that phone reads 0 instead of -1 and comes
  // through here.
  if (m != -1 || TvPointerSwitch::IsAndroidTV) {
    motorMethod = static_cast<MotorMethod>(m);
    RefreshInputObjects();
  } else {
    // First level on a phone: buttons, and the scene's own initial controls.
    store.SetInt(keys::MOTOR_METHOD, 0);
    motorMethod = MotorMethod::Buttons;
  }
}

// Accelerometer steering matches none of the three steering comparisons, so it hides all the
// steering controls.
void RovanInput::RefreshInputObjects() {
  Show(steeringJoystickObject, turningMethod == TurningMethod::Joystick);
  Show(steeringWheelObject, turningMethod == TurningMethod::SteeringWheel);
  Show(steeringButtonsObject, turningMethod == TurningMethod::Buttons);
  Show(motorButtonsObject, motorMethod == MotorMethod::Buttons);
  Show(motorJoystickObject, motorMethod == MotorMethod::Joystick);
  Show(brakePedal, motorMethod == MotorMethod::Automatic);
}

void RovanInput::ChangeMotorInput(int method) {
  Prefs(*this).SetInt(keys::MOTOR_METHOD, method);
  motorMethod = static_cast<MotorMethod>(method);
  RefreshInputObjects();
}

void RovanInput::ChangeSteeringInput(int method) {
  Prefs(*this).SetInt(keys::TURNING_METHOD, method);
  turningMethod = static_cast<TurningMethod>(method);
  RefreshInputObjects();
}

void RovanInput::ShowControlPanel() {
  // The pause outlasts this call and holds until something sets timeScale again.
  GetEngine().GetTime().timeScale = 0.0f;
  Show(controlPanel, true);
}

void RovanInput::Update() {
  RovanPlayer* car = vehicleController.get();
  const InputSystem* in = GetEngine().FindSystem<InputSystem>();
  switch (motorMethod) {
    case MotorMethod::Automatic:
      // While the brake is held `motor` is left alone, so a value given through SetMotor survives;
      // on release full throttle returns.
      if (!brake) motor = 1.0f;
      break;
    case MotorMethod::Joystick:
      if (motorJoystick) motor = motorJoystick->Vertical();
      break;
    default:
      break;  // buttons set it
  }
  const bool fuel = HasFuel();
  // Only the motor command depends on fuel; steering below still works with an empty tank.
  if (fuel && car) car->motorDelta = motor;

  float s = steering;
  switch (turningMethod) {
    case TurningMethod::SteeringWheel:
      if (steeringWheelJoystick) s = steeringWheelJoystick->Horizontal();
      break;
    case TurningMethod::Joystick:
      if (steeringJoystick) s = steeringJoystick->Horizontal();
      break;
    case TurningMethod::Accelerometer:
      // Half a unit of tilt already gives full steering: 0.3 becomes 0.6, and 0.7 becomes 1.4,
      // clamped to 1.
      if (in) s = std::clamp(2.0f * in->Acceleration().x, -1.0f, 1.0f);
      break;
    default:
      break;
  }
  steering = s;
  if (car) car->steeringDelta = s;

  if (!in) return;
  const float h = in->GetAxis("Horizontal"), v = in->GetAxis("Vertical");
  bool axes = TvPointerSwitch::IsAndroidTV;
  if (!axes && desktopAxes) {
    // A desktop: the keys drive while held; their release hands the commands back once, at 0.
    const bool active = h != 0.0f || v != 0.0f;
    // Must read axesDriving_ before the next line updates it. Key held: active. First frame after
    // release: inactive, but the old flag is true, so zeros are written once. The frame after, the
    // on-screen controls rule again.
    axes = active || axesDriving_;
    axesDriving_ = active;
  }
  if (!axes) return;
  steering = h;
  if (car) car->steeringDelta = h;
  // Under the automatic motor only a negative axis gets through, so a released key (v = 0) cannot
  // cancel the constant throttle.
  if (fuel && (motorMethod != MotorMethod::Automatic || v < 0.0f)) {
    motor = v;
    if (car) car->motorDelta = v;
  }
}

void SteeringRotator::Update() {
  if (!input || !steeringWheel) return;
  // Stays short of 180 degrees, where full left and full right would be the same orientation.
  steeringWheel->SetRotation(AngleAxisDegrees(-179.0f * input->steering, Vec3(0, 0, 1)));
}

void SteeringRotator::Tilt(const Ref<SceneObject>& pedal, bool pressed) {
  if (SceneObject* p = pedal.get()) p->SetRotation(AngleAxisDegrees(pressed ? 40.0f : 0.0f, Vec3(1, 0, 0)));
}

void RefreshControlPanel::ChangeMotorInput(int method) { Prefs(*this).SetInt(keys::MOTOR_METHOD, method); }
void RefreshControlPanel::ChangeSteeringInput(int method) {
  Prefs(*this).SetInt(keys::TURNING_METHOD, method);
}

void RefreshControlPanel::OnEnable() {
  KeyValueStore& store = Prefs(*this);
  // An index past the list or an empty entry is skipped, so a panel may offer fewer toggles than
  // there are methods.
  auto turnOn = [](std::vector<Ref<ui::Toggle>>& toggles, int i) {
    if (i >= 0 && i < static_cast<int>(toggles.size()) && toggles[static_cast<size_t>(i)])
      toggles[static_cast<size_t>(i)]->SetIsOn(true);
  };
  turnOn(motorToggles, ReadIndex(store, keys::MOTOR_METHOD, 0, 0, 2));
  turnOn(turningToggles, ReadIndex(store, keys::TURNING_METHOD, 0, 0, 3));
}

}  // namespace ridgeline
