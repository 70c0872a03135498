// The level's on-screen driving controls, driven through the interface as a finger would.

#include "content/vehicles/drive_controls.h"

#include <gtest/gtest.h>

#include <memory>

#include "content/style/ui_style.h"
#include "content/vehicles/drive_rig.h"
#include "core/stored_keys.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_system.h"
#include "support/proving_grounds.h"
#include "vehicle/rovan_camera.h"
#include "vehicle/rovan_effects.h"
#include "vehicle/rovan_player.h"
#include "vehicle/vehicle_assembly.h"

namespace ridgeline {
namespace {

// Runs the driving controls on a real engine with an in-memory store, no window and scripted
// touches, then reads what arrives in controls.input. A test writes its steering and throttle
// methods into the store, calls Build, moves controls through bot or Hold, and lets frames pass
// before checking. The numbers used here are turning 0 wheel, 1 joystick, 3 buttons, and motor 0
// pedals, 1 joystick, 2 automatic throttle. The last test skips Build and has a whole drive rig
// built instead. The engine is declared first because input, ui and bot are constructed on it, and
// so it is also destroyed after them.
class OnScreenControls : public ::testing::Test {
 protected:
  OnScreenControls() : input(&engine), ui(engine, ui::UiSystem::Options{false}), bot(engine, ui) {
    services.store = store.get();
    engine.SetServices(&services);
    engine.AddSystem(&input);
    engine.AddSystem(&ui);
  }
  ~OnScreenControls() override {
    engine.UnloadAll();
    engine.RemoveSystem(&ui);  // the systems go before the engine
    engine.RemoveSystem(&input);
  }
  void Build() {
    controls = content::BuildDriveControls(engine, GameStyle());
    Frames(3);
  }
  // Steps of 1/60 s, so Build's 3 frames pass 0.05 s before a test looks at the layout.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  // A finger held on a control across frames.
  void Hold(const char* name, bool held) {
    // Calls the control's pointer handlers directly with a default event, so no screen position is
    // involved. The press lasts until a second call with held false, which lets a test hold two
    // controls at once.
    SceneObject* o = nullptr;
    ASSERT_TRUE(bot.Find(name, o));
    auto* s = o->GetComponent<ui::Selectable>();
    ui::PointerEventData e;
    held ? s->OnPointerDown(e) : s->OnPointerUp(e);
    Frames(1);
  }

  Engine engine;
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Services services;
  InputSystem input;
  ui::UiSystem ui;
  ui::UiAutomation bot;
  content::DriveControls controls;
};

TEST_F(OnScreenControls, AFirstLevelOnAPhoneShowsTheStickAndThePedals) {
  Build();
  // The fallback of -1 tells a stored 0 from a missing key: building the controls has to write the
  // default method, not just act on it.
  EXPECT_EQ(store->GetInt(keys::MOTOR_METHOD, -1), 0);
  for (const char* shown : {"SteeringJoystick", "Gas", "Brake"})
    EXPECT_TRUE(bot.ExpectVisible(shown)) << shown;
  for (const char* hidden : {"SteeringWheel", "SteerLeft", "MotorJoystick", "AutoBrake", "ControlPanel"})
    EXPECT_TRUE(bot.ExpectHidden(hidden)) << hidden;
}

TEST_F(OnScreenControls, JoysticksSteerAndDrive) {
  store->SetInt(keys::TURNING_METHOD, 1);
  store->SetInt(keys::MOTOR_METHOD, 1);
  Build();
  EXPECT_TRUE(bot.ExpectVisible("SteeringJoystick"));
  EXPECT_TRUE(bot.ExpectHidden("SteeringWheel"));
  EXPECT_TRUE(bot.ExpectHidden("Gas"));
  ASSERT_TRUE(bot.Axis("SteeringJoystick", -0.6f, 0));
  ASSERT_TRUE(bot.Axis("MotorJoystick", 0, 0.8f));
  Frames(2);
  EXPECT_NEAR(controls.input->steering, -0.6f, 0.05f);
  EXPECT_NEAR(controls.input->motor, 0.8f, 0.05f);
  // Centring the stick must bring steering back to zero, hence the far tighter tolerance than the
  // 0.05 allowed for a deflected stick.
  ASSERT_TRUE(bot.Axis("SteeringJoystick", 0, 0));
  Frames(2);
  EXPECT_NEAR(controls.input->steering, 0.0f, 1e-5f);
}

TEST_F(OnScreenControls, TheSteeringWheelTurnsWithItsStick) {
  store->SetInt(keys::TURNING_METHOD, 0);
  store->SetInt(keys::MOTOR_METHOD, 0);
  Build();
  ASSERT_TRUE(bot.Axis("SteeringWheel", 1.0f, 0));
  Frames(2);
  EXPECT_NEAR(controls.input->steering, 1.0f, 0.05f);
  const Quat r = controls.rotator->steeringWheel->Rotation();
  // Two unit quaternions describe the same turn when their dot product is 1 or -1, so the sign is
  // dropped. The expected angle comes from the steering just measured, about -179 degrees at full
  // right, so the 0.05 slack above doesn't enter here. A tolerance of 1e-4 leaves roughly 1.6
  // degrees.
  EXPECT_NEAR(std::fabs(glm::dot(r, AngleAxisDegrees(-179.0f * controls.input->steering, Vec3(0, 0, 1)))),
              1.0f, 1e-4f);
}

TEST_F(OnScreenControls, ButtonsAndPedalsHoldTheirValueUntilReleased) {
  store->SetInt(keys::TURNING_METHOD, 3);
  store->SetInt(keys::MOTOR_METHOD, 0);
  Build();
  Hold("Gas", true);
  Hold("SteerLeft", true);
  EXPECT_FLOAT_EQ(controls.input->motor, 1.0f);
  EXPECT_FLOAT_EQ(controls.input->steering, -1.0f);
  // The angle of a quaternion carries no axis, so this checks how far the pedal tips at full
  // throttle, not which way.
  EXPECT_NEAR(glm::degrees(glm::angle(controls.rotator->gasPedal->Rotation())), 40.0f, 0.01f);
  Hold("Gas", false);
  Hold("SteerLeft", false);
  EXPECT_FLOAT_EQ(controls.input->motor, 0.0f);
  EXPECT_FLOAT_EQ(controls.input->steering, 0.0f);
  Hold("Brake", true);
  EXPECT_FLOAT_EQ(controls.input->motor, -1.0f);
}

TEST_F(OnScreenControls, AutomaticThrottleStopsOnlyForTheBrakePedal) {
  store->SetInt(keys::MOTOR_METHOD, 2);
  Build();
  EXPECT_TRUE(bot.ExpectVisible("AutoBrake"));
  // Nothing has been touched yet: with method 2 the throttle is full from the start, and releasing
  // the brake below returns it to full.
  EXPECT_FLOAT_EQ(controls.input->motor, 1.0f);
  Hold("AutoBrake", true);
  EXPECT_TRUE(controls.input->brake);
  EXPECT_FLOAT_EQ(controls.input->motor, -1.0f);
  Hold("AutoBrake", false);
  EXPECT_FLOAT_EQ(controls.input->motor, 1.0f);
}

TEST_F(OnScreenControls, ThePanelPausesShowsTheChoiceAndSwitchesMethods) {
  store->SetInt(keys::TURNING_METHOD, 1);
  store->SetInt(keys::MOTOR_METHOD, 0);
  Build();
  ASSERT_TRUE(bot.Click("ControlsButton"));
  Frames(1);
  EXPECT_EQ(engine.GetTime().timeScale, 0.0f);
  EXPECT_TRUE(bot.ExpectVisible("ControlPanel"));
  EXPECT_TRUE(controls.panel->motorToggles[0]->IsOn());
  EXPECT_TRUE(controls.panel->turningToggles[1]->IsOn());
  // The clicks arrive while the time scale is 0, so the panel has to work with game time stopped.
  // The store is read straight afterwards with no frame between, so a toggle must save its choice
  // at once.
  ASSERT_TRUE(bot.Click("Motor2"));
  ASSERT_TRUE(bot.Click("Turning3"));
  EXPECT_EQ(store->GetInt(keys::MOTOR_METHOD), 2);
  EXPECT_EQ(store->GetInt(keys::TURNING_METHOD), 3);
  ASSERT_TRUE(bot.Click("ClosePanel"));
  Frames(1);
  EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
  EXPECT_TRUE(bot.ExpectHidden("ControlPanel"));
  // The new layout must appear without building the controls again: motor 2 brings the brake
  // pedal, turning 3 the buttons in place of the joystick.
  EXPECT_TRUE(bot.ExpectVisible("AutoBrake"));
  EXPECT_TRUE(bot.ExpectVisible("SteerLeft"));
  EXPECT_TRUE(bot.ExpectHidden("SteeringJoystick"));
}

// A world's rig with no menu touched: the arrow keys drive the spawned vehicle and the camera follows.
TEST_F(OnScreenControls, InAWorldTheKeyboardDrivesTheSpawnedVehicle) {
  PhysicsSystem physics(engine);
  engine.AddSystem(&physics);
  std::string error;
  auto vehicles = LoadGameVehicles(RIDGELINE_VEHICLES_DIR, &error);
  ASSERT_TRUE(vehicles) << error;
  BuildFlatGround(engine, 1000.0f);
  // The world's own camera shows the road until the chase camera takes it over.
  SceneObject* worldCamera = engine.CreateObject("Main Camera");
  worldCamera->SetTag("MainCamera");
  worldCamera->AddComponent<Camera>();
  SceneObject* spawn = engine.CreateObject("Spawn");
  spawn->SetPosition(Vec3(0, 1.2f, 0));
  auto rig = content::BuildDriveRig(engine, *vehicles, spawn, GameStyle());
  ASSERT_NE(rig.vehicle, nullptr);  // no scene flow: vehicle 0
  EXPECT_EQ(&rig.camera->Object(), worldCamera);
  // The rig must reuse the world's camera; a second one would make this count 2.
  EXPECT_EQ(engine.FindComponents<Camera>().size(), 1u);
  auto* fx = rig.vehicle->Object().GetComponentInChildren<RovanEffects>();
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->audioEngine->Source().Clip() != nullptr);
  // One second for the vehicle to drop from 1.2 m and settle before the key goes down.
  Frames(60);
  input.InjectKeyDown(Key::Up);
  // 150 steps of 0.02 s give 3 s of full throttle.
  for (int i = 0; i < 150; ++i) engine.Frame(0.02f);
  EXPECT_GT(rig.vehicle->getForwardVelocity(), 10.0f);
  EXPECT_GT(fx->EnginePitch(), fx->minEnginePitch + 0.5f) << "the engine revs with the wheels";
  const Vec3 body = rig.vehicle->getPosition(), cam = rig.camera->Object().Position();
  // The vehicle drives towards +z, so the camera belongs 3 to 9 m behind it on that axis.
  EXPECT_LT(cam.z, body.z - 3.0f);
  EXPECT_GT(cam.z, body.z - 9.0f) << "keeps up";
  EXPECT_GT(cam.y, body.y);
  input.InjectKeyUp(Key::Up);
  rig.camera->GameOverView();
  for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
  EXPECT_TRUE(rig.camera->IsGameOver());
  // The physics system is local to this test and is gone before the fixture's destructor runs, so
  // it has to leave the engine here.
  engine.RemoveSystem(&physics);
  engine.UnloadAll();
}

}  // namespace
}  // namespace ridgeline
