/*
 * Sets up the on-screen controls of every steering and motor method at once on one canvas and
 * wires them to a single RovanInput and SteeringRotator on that canvas. Held buttons reach the
 * input through a HoldRelay, which polls the pressed state and forwards changes as calls such as
 * SetSteering or SetMotor. Each method's container is handed to the input, so it can switch
 * between them. The panel's tabs pass a method number to the input and are also listed in
 * RefreshControlPanel. Building happens between HoldWake and ReleaseWake, so components wake with
 * their references filled in.
 */
#include "content/vehicles/drive_controls.h"

#include <string>

#include "content/text/game_text.h"
#include "content/ui_kit.h"

namespace ridgeline::content {

// Compares the pressed state with the last one reported, so `changed` runs once per press and once
// per release, not every frame. A null control counts as released. held_ is stored before the
// call, so if the callback hides this object, OnDisable already sees the new state.
void HoldRelay::Update() {
  const ui::Selectable* c = control.get();
  const bool now = c && c->IsPressed();
  if (now == held_) return;
  held_ = now;
  if (changed) changed(now);
}

// Update stops while the object is disabled, so without this a pedal hidden under a finger would
// leave its axis set. A control that wasn't held reports nothing, so hiding an idle one doesn't
// reset what another has set.
void HoldRelay::OnDisable() {
  if (!held_) return;
  held_ = false;
  if (changed) changed(false);
}

namespace {

using kit::Place;

template <typename F>
void OnHold(ui::Selectable* control, F&& f) {
  // The relay goes on the control's own object, so hiding the control or its container disables
  // the relay too and triggers the release.
  auto* relay = control->Object().AddComponent<HoldRelay>();
  relay->control = control;
  relay->changed = std::forward<F>(f);
}

}  // namespace

// The result holds plain pointers into the canvas and owns nothing; they are good only as long as
// the canvas lives.
DriveControls BuildDriveControls(Engine& engine, const UiStyle& style) {
  kit::UiKit kit(engine, style);
  DriveControls out;
  engine.HoldWake();
  SceneObject* canvas = kit.Canvas("DriveControls", 10);
  out.canvas = canvas;
  auto* input = canvas->AddComponent<RovanInput>();
  auto* rotator = canvas->AddComponent<SteeringRotator>();
  rotator->input = input;
  out.input = input;
  out.rotator = rotator;

  // Steering, bottom left.
  SceneObject* steerJoy = kit.Node(canvas, "SteeringJoystickControls", Place{{0, 1}, {60, -60}, {300, 300}});
  input->steeringJoystick =
      kit.Joystick(steerJoy, "SteeringJoystick", Place{{0.5f, 0.5f}, {0, 0}, {300, 300}});
  input->steeringJoystickObject = steerJoy;

  // Here y runs downward: anchor {0, 1} is the bottom left corner, and (60, -60) moves 60 right
  // and 60 up. The three steering containers share this corner and would overlap if shown
  // together.
  SceneObject* wheel = kit.Node(canvas, "SteeringWheelControls", Place{{0, 1}, {60, -60}, {340, 340}});
  input->steeringWheelJoystick =
      kit.Joystick(wheel, "SteeringWheel", Place{{0.5f, 0.5f}, {0, 0}, {340, 340}});
  auto* wheelRim = kit.IconView(wheel, "WheelRim", ui::Icon::Spin, Place{{0.5f, 0.5f}, {0, 0}, {220, 220}});
  rotator->steeringWheel = &wheelRim->Object();
  input->steeringWheelObject = wheel;

  SceneObject* buttons = kit.Node(canvas, "SteeringButtons", Place{{0, 1}, {60, -60}, {460, 200}});
  auto* left = kit.IconButton(buttons, "SteerLeft", ui::Icon::ArrowLeft, kit::Tone::Neutral,
                              Place{{0, 0.5f}, {0, 0}, {200, 200}});
  auto* right = kit.IconButton(buttons, "SteerRight", ui::Icon::ArrowRight, kit::Tone::Neutral,
                               Place{{1, 0.5f}, {0, 0}, {200, 200}});
  // Calls come on changes only, so the latest press or release sets the axis: -1 left, 1 right, 0
  // on release.
  OnHold(left, [input](bool held) { input->SetSteering(held ? -1.0f : 0.0f); });
  OnHold(right, [input](bool held) { input->SetSteering(held ? 1.0f : 0.0f); });
  input->steeringButtonsObject = buttons;

  // Motor, bottom right.
  SceneObject* pedals = kit.Node(canvas, "MotorButtons", Place{{1, 1}, {-60, -60}, {420, 300}});
  auto* brake = kit.Button(pedals, "Brake", GameText(engine, "brake"), kit::Tone::Danger,
                           Place{{0, 1}, {0, 0}, {180, 220}});
  auto* gas = kit.Button(pedals, "Gas", GameText(engine, "gas"), kit::Tone::Primary,
                         Place{{1, 1}, {0, 0}, {200, 300}});
  rotator->brakePedal = &brake->Object();
  rotator->gasPedal = &gas->Object();
  // The plain pointers captured here stay good because input and rotator sit on the canvas, the
  // ancestor of these buttons.
  OnHold(gas, [input, rotator](bool held) {
    input->SetMotor(held ? 1.0f : 0.0f);
    rotator->GasPedal(held);
  });
  OnHold(brake, [input, rotator](bool held) {
    input->SetMotor(held ? -1.0f : 0.0f);
    rotator->BrakePedal(held);
  });
  input->motorButtonsObject = pedals;

  SceneObject* motorJoy = kit.Node(canvas, "MotorJoystickControls", Place{{1, 1}, {-60, -60}, {300, 300}});
  input->motorJoystick = kit.Joystick(motorJoy, "MotorJoystick", Place{{0.5f, 0.5f}, {0, 0}, {300, 300}});
  input->motorJoystickObject = motorJoy;

  SceneObject* autoBrake = kit.Node(canvas, "BrakePedal", Place{{1, 1}, {-60, -60}, {200, 260}});
  auto* autoPedal = kit.Button(autoBrake, "AutoBrake", GameText(engine, "brake"), kit::Tone::Danger,
                               Place{{0.5f, 0.5f}, {0, 0}, {200, 260}});
  rotator->autoBrakePedal = &autoPedal->Object();
  // Letting go of this pedal sends full throttle (1), where releasing gas or brake above sends 0:
  // with the automatic motor the player only brakes.
  OnHold(autoPedal, [input, rotator](bool held) {
    input->Brake(held);
    input->SetMotor(held ? -1.0f : 1.0f);
    rotator->AutoBrakePedal(held);
  });
  input->brakePedal = autoBrake;
  // Held with a finger, never reached by arrows: on a keyboard the arrows drive.
  for (ui::Selectable* c : std::initializer_list<ui::Selectable*>{left, right, brake, gas, autoPedal})
    c->navigation.mode = ui::NavigationMode::None;

  // The method panel: pauses the game while open; a choice applies at once and is stored.
  // Left of the run's coin count: the corner itself is the pause button's.
  auto* gear = kit.IconButton(canvas, "ControlsButton", ui::Icon::Gear, kit::Tone::Secondary,
                              Place{{1, 0}, {-530, 30}, {110, 110}});
  gear->onClick.AddPersistentListener([input] { input->ShowControlPanel(); });
  gear->navigation.mode = ui::NavigationMode::None;
  SceneObject* panel = &kit.Panel(canvas, "ControlPanel", Place{{0.5f, 0.5f}, {0, 0}, {1200, 640}})->Object();
  kit.Label(panel, "Title", GameText(engine, "controlsTitle"), 64, style.colors.textOnNeutral,
            Place{{0.5f, 0}, {0, 40}, {1000, 90}});
  // Motor and turning tabs get a group each, so choosing one kind leaves the other kind's choice
  // alone.
  auto* motorGroup = kit.Node(panel, "MotorMethods", Place{{0.5f, 0}, {0, 170}, {1080, 120}})
                         ->AddComponent<ui::ToggleGroup>();
  auto* turningGroup = kit.Node(panel, "TurningMethods", Place{{0.5f, 0}, {0, 320}, {1080, 120}})
                           ->AddComponent<ui::ToggleGroup>();
  auto* refresh = panel->AddComponent<RefreshControlPanel>();
  // The position in this list is the number given to ChangeMotorInput, so reordering the names
  // changes what each tab selects. Tabs step by 360: the last starts at 720 and ends at 1060,
  // inside the 1080 wide row.
  const char* motorNames[] = {"motorPedals", "methodJoystick", "motorAuto"};
  for (int i = 0; i < 3; ++i) {
    auto* t = kit.Tab(&motorGroup->Object(), "Motor" + std::to_string(i), GameText(engine, motorNames[i]),
                      motorGroup, Place{{0, 0.5f}, {i * 360.0f, 0}, {340, 110}});
    // Being switched off is ignored, so moving from one tab to another applies one change, the new
    // choice. The index is captured by value because the listener outlives the loop.
    t->onValueChanged.AddPersistentListener([input, i](bool on) {
      if (on) input->ChangeMotorInput(i);
    });
    refresh->motorToggles.emplace_back(t);
  }
  // As above, the position is the method number. Four tabs stepping by 270 end at 810 + 255 =
  // 1065, still inside the row.
  const char* turningNames[] = {"turningWheel", "methodJoystick", "turningTilt", "turningButtons"};
  for (int i = 0; i < 4; ++i) {
    auto* t =
        kit.Tab(&turningGroup->Object(), "Turning" + std::to_string(i), GameText(engine, turningNames[i]),
                turningGroup, Place{{0, 0.5f}, {i * 270.0f, 0}, {255, 110}});
    t->onValueChanged.AddPersistentListener([input, i](bool on) {
      if (on) input->ChangeSteeringInput(i);
    });
    refresh->turningToggles.emplace_back(t);
  }
  auto* close = kit.Button(panel, "ClosePanel", GameText(engine, "done"), kit::Tone::Primary,
                           Place{{0.5f, 1}, {0, -40}, {360, 120}});
  SceneObject* panelObject = panel;
  // Closing hides the panel for reuse and sets the time scale to exactly 1, whatever it was
  // before. The engine is captured by reference and has to outlive this button.
  close->onClick.AddPersistentListener([panelObject, &engine] {
    panelObject->SetActive(false);
    engine.GetTime().timeScale = 1.0f;
  });
  panel->SetActive(false);
  input->controlPanel = panel;
  // What a first level on a phone shows before any choice is stored: the stick and the pedals (the
  // input keeps the scene's controls then). A stored choice replaces these at the level start.
  for (SceneObject* o : {wheel, buttons, motorJoy, autoBrake}) o->SetActive(false);
  out.panel = refresh;
  engine.ReleaseWake();
  return out;
}

}  // namespace ridgeline::content
