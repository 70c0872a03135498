// The parts around the vehicle in a world: spawning with upgrades, the driver's controls, air control,
// ground feedback and the chase camera.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/vehicles/vehicle_initiator.h"
#include "content/vehicles/vehicle_templates.h"
#include "core/data_manager.h"
#include "core/partners.h"
#include "core/scene_management.h"
#include "core/stored_keys.h"
#include "game_vehicles.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "run/fuel_tank.h"
#include "run/ghost.h"
#include "support/proving_grounds.h"
#include "vehicle/ground_detector.h"
#include "vehicle/jump_controller.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_camera.h"
#include "vehicle/rovan_effects.h"
#include "vehicle/rovan_input.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {
namespace {

using test::Vehicles;

// Keeps the names of stopped sounds in call order and ignores the other calls, so a test can check
// what the spawning silenced without audio.
class RecordingSound : public SoundPlayer {
 public:
  std::vector<std::string> stopped;
  void Play(const std::string&) override {}
  void Stop(const std::string& name) override { stopped.push_back(name); }
  void ChangeTime(const std::string&, float) override {}
  void UnmuteAll() override {}
  void MuteMusic() override {}
  void MuteSfxInstant() override {}
  void PlayCoin() override {}
};

// A world scene without a window: physics, input, a store, and the scene flow's choice of vehicle and
// world held on objects that never wake (so nothing else of theirs runs).
class World : public ::testing::Test {
 protected:
  World() : physics(engine), input(&engine) {
    services.store = store.get();
    engine.SetServices(&services);
    engine.AddSystem(&input);
    engine.AddSystem(&physics);
    SceneObject* holder = engine.CreateObject("Managers");
    // The holder is switched off before its components are added, so they do not wake on being
    // added. The static instance pointers are therefore set by hand below.
    holder->SetActive(false);
    flow = holder->AddComponent<SceneManagement>();
    data = holder->AddComponent<DataManager>();
    SceneManagement::instance = flow;
    DataManager::instance = data;
    for (const auto& c : Vehicles().contents) {
      VehicleData v;
      v.name = c->tuning.name;
      // One entry per upgrade track, in the order that Levels writes them: engine, fuel,
      // suspension, tires. Each vehicle gets an entry, so the vehicle number given to Levels and
      // BuildLevel indexes this list.
      v.upgrades.resize(4);
      data->data.vehicles.push_back(v);
    }
  }
  ~World() override {
    // The flag is static and outlives the fixture, so a TV test would otherwise leave the next
    // test running as a TV. The scene is unloaded while both systems are still registered, and the
    // systems are taken out after that.
    TvPointerSwitch::IsAndroidTV = false;
    engine.UnloadAll();
    engine.RemoveSystem(&input);  // the systems go before the engine
    engine.RemoveSystem(&physics);
  }
  void Levels(int vehicle, int engineLevel, int fuel, int suspension, int tires) {
    // Levels are stored as given, with no range check, which lets a test save a level outside the
    // table. The vehicle number must be a valid index.
    auto& u = data->data.vehicles[static_cast<size_t>(vehicle)].upgrades;
    u[0].activeLevel = engineLevel;
    u[1].activeLevel = fuel;
    u[2].activeLevel = suspension;
    u[3].activeLevel = tires;
  }
  void Run(float seconds) {
    // Adding a half rounds to the nearest frame count, since the float division can land just
    // under a whole number. Run(1.0f) makes 50 frames and Run(0.02f) makes one.
    int n = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }
  // The level's parts as a world scene holds them, then the spawner, which creates the vehicle.
  // `configure` sets the scene's values on the camera and the controls before anything starts.
  VehicleInitiator* BuildLevel(int vehicle, int map, Vec3 spawnAt = Vec3(0, 1.2f, 0),
                               std::vector<VehicleUpgrades> tables = Vehicles().upgrades,
                               const std::function<void()>& configure = {}) {
    flow->vehicle = vehicle;
    flow->activeMap = static_cast<SceneManagement::MapsSceneName>(map);
    // Waking is held back until the camera, controls, spawn point and spawner are wired together,
    // so no component starts with a reference still empty. The zero-length frame after the release
    // lets the starts finish without advancing game time, and the spawned vehicle is looked up
    // only then.
    engine.HoldWake();
    SceneObject* cam = engine.CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    camera = cam->AddComponent<RovanCamera>();
    camera->viewMode = CAMERA_MODE::ThirdPerson;
    jump = engine.CreateObject("Air control")->AddComponent<JumpController>();
    driver = engine.CreateObject("Controls")->AddComponent<RovanInput>();
    SceneObject* spawn = engine.CreateObject("Spawn");
    spawn->SetPosition(spawnAt);
    auto* init = engine.CreateObject("Spawner")->AddComponent<VehicleInitiator>();
    init->rovanCamera = camera;
    init->spawnPoint = spawn;
    init->upgrades = std::move(tables);
    init->vehicleTemplates = Vehicles().vehicles;
    if (configure) configure();
    engine.ReleaseWake();
    engine.Frame(0.0f);
    // Both pointers are null if nothing was spawned. They and the camera, jump and driver pointers
    // are overwritten by each BuildLevel, so they refer to the latest level.
    car = init->vehicleObject ? init->vehicleObject->GetComponent<RovanPlayer>() : nullptr;
    tank = car ? car->Object().GetComponent<FuelTank>() : nullptr;
    return init;
  }

  // Declared first and so destroyed last: the store, services and systems below are gone before
  // the engine is. That is why the destructor has to unregister the systems itself.
  Engine engine;
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Services services;
  PhysicsSystem physics;
  InputSystem input;
  SceneManagement* flow = nullptr;
  DataManager* data = nullptr;
  RovanCamera* camera = nullptr;
  JumpController* jump = nullptr;
  RovanInput* driver = nullptr;
  RovanPlayer* car = nullptr;
  FuelTank* tank = nullptr;
};

// Each level of each track worth a different number, so a wrong index shows.
VehicleUpgrades DistinctTable() {
  // Level 3, for example, has a top speed of 13 and a tank of 80, while level 4 has 14 and 90.
  // Reading a neighbouring level therefore cannot pass by chance.
  VehicleUpgrades t;
  t.acceleration = 300;
  for (int i = 0; i < 5; ++i) {
    auto k = static_cast<size_t>(i);
    t.engine[k].motorMaxSpeed = 10.0f + i;
    t.fuel[k].maxFuel = 50 + 10 * i;
    t.wheels[k] = {1.0f + 0.1f * i, 0.5f + i};
    t.suspension[k] = {1000.0f + 100 * i, 50.0f + i, 0.01f * i, 1.5f + 0.1f * i};
  }
  return t;
}

// ---------------------------------------------------------------------------------------------------
// Spawning and upgrades

struct UpgradeCase {
  int vehicle;
  int levels[4];  // engine, fuel, suspension, tires
  int map;
  // Must have as many entries as the vehicle has wheels, because the test indexes it by wheel.
  std::vector<bool> rear;  // per wheel, hierarchy order
};

class Upgrades : public World, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(Upgrades, LevelsReachWheelsTankAndAirControl) {
  const UpgradeCase& c = GetParam();
  Levels(c.vehicle, c.levels[0], c.levels[1], c.levels[2], c.levels[3]);
  // The recorder has to be the current player before the level is built, since the spawning is
  // what stops the menu music.
  auto sound = engine.CreateObject("Sound")->AddComponent<RecordingSound>();
  SoundPlayer::current = sound;
  // All six vehicles share the same table here, so the expected values can be read from tables[0]
  // whichever vehicle the case spawns.
  std::vector<VehicleUpgrades> tables(6, DistinctTable());
  auto* init = BuildLevel(c.vehicle, c.map, Vec3(3, 1.2f, 4), tables);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->Object().Position(), Vec3(3, 1.2f, 4));
  EXPECT_EQ(camera->carController.get(), car);
  auto* recorder = car->Object().GetComponentInChildren<GhostRecorder>();
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(recorder->isRecording);
  EXPECT_EQ(sound->stopped, std::vector<std::string>{"menuMusic"});
  EXPECT_EQ(init->jumpController.get(), jump);

  const VehicleUpgrades& t = tables[0];
  const auto& e = t.engine[static_cast<size_t>(c.levels[0])];
  const auto& f = t.fuel[static_cast<size_t>(c.levels[1])];
  const auto& s = t.suspension[static_cast<size_t>(c.levels[2])];
  const auto& w = t.wheels[static_cast<size_t>(c.levels[3])];
  // Map 3 swaps the two kinds of spin: the tyre's ground strength is replaced by 0 and the air
  // strength becomes 2, under a gravity of -4. On the other maps the air strength is 0 and the
  // ground strength comes from the tyre level.
  const bool moon = c.map == 3;
  EXPECT_FLOAT_EQ(physics.Gravity().y, moon ? -4.0f : -9.81f);
  EXPECT_FLOAT_EQ(jump->strengthOnGround, moon ? 0.0f : w.rotationOnGroundStrength);
  EXPECT_FLOAT_EQ(jump->strengthInAir, moon ? 2.0f : 0.0f);
  auto wheels = car->Object().GetComponentsInChildren<GroundDetectingWheel>();
  ASSERT_EQ(wheels.size(), c.rear.size());
  for (size_t i = 0; i < wheels.size(); ++i) {
    SCOPED_TRACE("wheel " + std::to_string(i));
    EXPECT_FLOAT_EQ(wheels[i]->suspensionSpring, s.suspensionSpring);
    EXPECT_FLOAT_EQ(wheels[i]->suspensionDamper, s.suspensionDamper);
    EXPECT_FLOAT_EQ(wheels[i]->suspensionOffset.y, s.suspensionDistance);
    EXPECT_FLOAT_EQ(wheels[i]->wheelMaterial->dynamicFriction, w.friction);
    EXPECT_FLOAT_EQ(wheels[i]->wheelMaterial->staticFriction, w.friction);
    EXPECT_FLOAT_EQ(wheels[i]->motorMaxSpeed, e.motorMaxSpeed);
    // The table's acceleration of 300 reaches front wheels unchanged. Rear wheels get it
    // multiplied by a factor from the suspension level, not from the engine level.
    EXPECT_FLOAT_EQ(wheels[i]->motorAcceleration, 300.0f * (c.rear[i] ? s.rearAccelMultiplier : 1.0f));
  }
  ASSERT_NE(tank, nullptr);
  EXPECT_FLOAT_EQ(tank->fuel, static_cast<float>(f.maxFuel));
  EXPECT_FLOAT_EQ(tank->maxFuel, static_cast<float>(f.maxFuel));
}

// The second case puts a different level on each track (4, 2, 3, 1), so swapped tracks show up: it
// expects a top speed of 14 and a tank of 70. The last two cases run on map 3 with six-wheeled
// vehicles, where the wheels from index 2 onward are rear.
INSTANTIATE_TEST_SUITE_P(
    Tracks, Upgrades,
    ::testing::Values(UpgradeCase{0, {0, 0, 0, 0}, 0, {false, false, true, true}},
                      UpgradeCase{0, {4, 2, 3, 1}, 1, {false, false, true, true}},
                      UpgradeCase{1, {1, 3, 4, 2}, 2, {false, true}},  // bike: rear is wheel 1
                      UpgradeCase{5, {2, 4, 1, 4}, 3, {false, false, true, true, true, true}},  // Moon
                      UpgradeCase{4, {3, 1, 2, 0}, 3, {false, false, true, true, true, true}}));

// The boundary is not simply half the count. With two wheels the second one is rear, but with
// three the rear starts at index 2, as it does for the four- and six-wheeled vehicles in the cases
// above.
TEST(RearWheels, CountDecidesWhichAreRear) {
  EXPECT_FALSE(VehicleInitiator::IsRearWheel(0, 1));
  EXPECT_FALSE(VehicleInitiator::IsRearWheel(0, 2));
  EXPECT_TRUE(VehicleInitiator::IsRearWheel(1, 2));
  EXPECT_FALSE(VehicleInitiator::IsRearWheel(1, 3));
  EXPECT_TRUE(VehicleInitiator::IsRearWheel(2, 3));
}

TEST_F(World, SavedLevelBeyondTheTableUsesTheTopLevel) {
  // Both ends are clamped: engine level 9 becomes 4, worth 14 in the distinct table, and fuel
  // level -3 becomes 0, worth 50.
  Levels(0, 9, -3, 0, 0);
  BuildLevel(0, 0, Vec3(0, 1.2f, 0), std::vector<VehicleUpgrades>(6, DistinctTable()));
  EXPECT_FLOAT_EQ(car->wheels[0]->motorMaxSpeed, 14.0f);
  EXPECT_FLOAT_EQ(tank->maxFuel, 50.0f);
}

// A better suspension gives more clearance over crests and kickers: the body must sit higher, never
// lower (a positive attachment height once lowered the jeep with each level).
class SuspensionLevels : public World, public ::testing::WithParamInterface<int> {};

TEST_P(SuspensionLevels, TheTopLevelLiftsTheBody) {
  const int v = GetParam();
  BuildFlatGround(engine, 200.0f);
  auto* init = BuildLevel(v, 0);
  // With the controls disabled nothing drives the vehicle, so the height is measured at rest.
  // Three seconds let the springs settle, both before the upgrade and after it.
  driver->SetEnabled(false);
  Run(3.0f);
  const float stock = car->getPosition().y;
  Levels(v, 0, 0, 4, 0);
  // Re-applies the saved levels to the vehicle already standing there, so both heights come from
  // the same body on the same ground.
  init->ApplyUpgrades();
  Run(3.0f);
  EXPECT_GT(car->getPosition().y, stock + 0.02f) << Vehicles().contents[static_cast<size_t>(v)]->tuning.name;
}

INSTANTIATE_TEST_SUITE_P(EachVehicle, SuspensionLevels, ::testing::Range(0, 6));

TEST_F(World, UpgradedVehicleDrivesFasterThanStock) {
  BuildFlatGround(engine, 3000.0f);
  auto* init = BuildLevel(0, 0);  // the jeep's real table
  // The controls write the throttle while they are enabled. Disabling them lets the motorDelta set
  // below stay at 1 for the whole drive.
  driver->SetEnabled(false);
  Run(1.0f);
  car->motorDelta = 1;
  Run(6.0f);
  const float stock = car->getForwardVelocity();
  EXPECT_NEAR(stock, Vehicles().upgrades[0].engine[0].motorMaxSpeed, 0.5f);
  // The engine maxed while driving (as an edited table is re-applied): the wheels take it at once.
  Levels(0, 4, 0, 0, 0);
  init->ApplyUpgrades();
  Run(8.0f);
  EXPECT_NEAR(car->getForwardVelocity(), Vehicles().upgrades[0].engine[4].motorMaxSpeed, 0.6f);
  EXPECT_GT(car->getForwardVelocity(), stock + 2.0f);
  // The ghost follows the moving body, one pose per step.
  auto* recorder = car->Object().GetComponentInChildren<GhostRecorder>();
  // Checked first because back() on an empty list is undefined.
  ASSERT_FALSE(recorder->ghost.position.empty());
  const GhostVector3 last = recorder->ghost.position.back();
  // A pose taken one step earlier lags by speed times 0.02 s, so a metre leaves room up to 50 m/s.
  // The check for z above 100 then shows that the recording went along and did not stay at the
  // spawn point.
  EXPECT_NEAR(last.z, car->getPhysicsBody()->Object().Position().z, 1.0f);
  EXPECT_GT(last.z, 100.0f);
}

// ---------------------------------------------------------------------------------------------------
// Driver input

class Controls : public World {
 protected:
  // The order of these names matters: Start hands the objects to the driver by index, and Shown
  // reports the first six in the same order. The panel comes last and is left out of Shown.
  void SetUp() override {
    BuildFlatGround(engine, 500.0f);
    for (const char* n :
         {"steerJoy", "steerWheel", "steerButtons", "motorButtons", "brake", "motorJoy", "panel"})
      objects.push_back(engine.CreateObject(n));
  }
  // The level starts with every control shown, as a scene would before the input decides.
  void Start() {
    // Everything is shown again first, so a control found hidden afterwards was hidden by this
    // start and not by an earlier one. The first call builds the level; later calls restart just
    // the driver, which then reads the stored methods again.
    for (auto* o : objects) o->SetActive(true);
    if (car) {
      driver->Start();  // a later level start
      return;
    }
    BuildLevel(0, 0, Vec3(0, 1.2f, 0), Vehicles().upgrades, [&] {
      driver->steeringJoystickObject = objects[0];
      driver->steeringWheelObject = objects[1];
      driver->steeringButtonsObject = objects[2];
      driver->motorButtonsObject = objects[3];
      driver->brakePedal = objects[4];
      driver->motorJoystickObject = objects[5];
      driver->controlPanel = objects[6];
    });
  }
  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (size_t i = 0; i < 6; ++i) out.push_back(objects[i]->ActiveSelf());
    return out;
  }
  void Frame() { engine.Frame(0.02f); }
  std::vector<SceneObject*> objects;
};

TEST_F(Controls, FirstRunOnAPhoneStoresButtonsAndKeepsTheScenesControls) {
  Start();
  // The fallback of -5 is not a method number, so reading 0 proves that 0 was stored. The steering
  // key stays absent: only the motor choice is written on a first run.
  EXPECT_EQ(store->GetInt(keys::MOTOR_METHOD, -5), 0);
  EXPECT_FALSE(store->HasKey(keys::TURNING_METHOD));
  EXPECT_EQ(driver->motorMethod, MotorMethod::Buttons);
  EXPECT_EQ(driver->turningMethod, TurningMethod::Joystick);
  EXPECT_EQ(Shown(), std::vector<bool>(6, true));  // untouched
  driver->SetMotor(1);
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 1.0f);
}

TEST_F(Controls, FirstRunOnATvLeavesTheMotorToTheRemote) {
  TvPointerSwitch::IsAndroidTV = true;
  Start();
  EXPECT_FALSE(store->HasKey(keys::MOTOR_METHOD));
  // The value -1 matches none of the motor methods, so neither motor buttons, pedal nor motor
  // joystick is shown. Throttle and steering then come from the injected axes, and the throttle
  // falls back to 0 with its axis.
  EXPECT_EQ(static_cast<int>(driver->motorMethod), -1);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false, false, false}));
  input.InjectAxis("Vertical", 0.8f);
  input.InjectAxis("Horizontal", -0.5f);
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 0.8f);
  EXPECT_FLOAT_EQ(car->steeringDelta, -0.5f);
  input.InjectAxis("Vertical", 0.0f);
  input.InjectAxis("Horizontal", 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 0.0f);
}

TEST_F(Controls, StoredMethodsPickTheirControls) {
  // Stored steering numbers are 0 for the wheel, 1 for the joystick, 2 for tilt, which has no
  // control on screen, and 3 for the buttons. Stored motor numbers are 0 for the buttons, 1 for
  // the joystick and 2 for automatic, which shows just the brake pedal. The cases share one level,
  // so they also cover changing from one set of controls to another.
  struct Case {
    int turning, motor;
    std::vector<bool> shown;  // steer joystick, wheel, buttons; motor buttons, brake pedal, joystick
  };
  for (const Case& c : {Case{0, 0, {false, true, false, true, false, false}},
                        Case{1, 1, {true, false, false, false, false, true}},
                        Case{2, 2, {false, false, false, false, true, false}},
                        Case{3, 0, {false, false, true, true, false, false}}}) {
    store->SetInt(keys::TURNING_METHOD, c.turning);
    store->SetInt(keys::MOTOR_METHOD, c.motor);
    Start();
    EXPECT_EQ(Shown(), c.shown) << "turning " << c.turning << " motor " << c.motor;
  }
}

TEST_F(Controls, ChangingAMethodStoresItAndSwapsTheControls) {
  store->SetInt(keys::MOTOR_METHOD, 0);
  Start();
  driver->ChangeMotorInput(2);
  driver->ChangeSteeringInput(3);
  EXPECT_EQ(store->GetInt(keys::MOTOR_METHOD), 2);
  EXPECT_EQ(store->GetInt(keys::TURNING_METHOD), 3);
  // Steering buttons and brake pedal remain, the controls of steering method 3 and motor method 2.
  // The swap happens in the Change calls themselves, with no frame or new start between.
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false, true, false}));
  driver->ShowControlPanel();
  // Opening the panel stops game time. The test puts the scale back by hand, as it never closes
  // the panel.
  EXPECT_EQ(engine.GetTime().timeScale, 0.0f);
  EXPECT_TRUE(objects[6]->ActiveSelf());
  engine.GetTime().timeScale = 1.0f;
}

TEST_F(Controls, ButtonsSetMotorAndSteeringUntilReleased) {
  store->SetInt(keys::MOTOR_METHOD, 0);
  store->SetInt(keys::TURNING_METHOD, 3);
  Start();
  // The button values are held by the driver and reach the vehicle in the next frame, so each
  // change is followed by a frame before the check.
  driver->SetMotor(-1);
  driver->SetSteering(0.5f);
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, -1.0f);
  EXPECT_FLOAT_EQ(car->steeringDelta, 0.5f);
  driver->SetMotor(0);
  driver->SetSteering(0);
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 0.0f);
  EXPECT_FLOAT_EQ(car->steeringDelta, 0.0f);
}

TEST_F(Controls, TiltSteersWithTwiceTheSidewaysAcceleration) {
  store->SetInt(keys::MOTOR_METHOD, 0);
  store->SetInt(keys::TURNING_METHOD, 2);
  Start();
  // The doubled value is clamped to the range -1 to 1: 0.3 gives 0.6, while 0.7 would give 1.4 and
  // is cut to 1. On the other side -0.9 would give -1.8 and becomes -1.
  for (auto [g, expected] : {std::pair{0.3f, 0.6f}, {0.7f, 1.0f}, {-0.2f, -0.4f}, {-0.9f, -1.0f}}) {
    input.InjectAcceleration(Vec3(g, -1, 0));
    Frame();
    EXPECT_NEAR(car->steeringDelta, expected, 1e-5f) << g;
  }
}

TEST_F(Controls, AutomaticDrivesUntilTheBrakeAndTheRemoteCanReverse) {
  store->SetInt(keys::MOTOR_METHOD, 2);
  Start();
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 1.0f);
  driver->Brake(true);
  driver->SetMotor(-1);  // the pedal's press
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, -1.0f);
  // Releasing the brake is enough to bring full throttle back, although the -1 from the pedal was
  // never cleared with SetMotor(0).
  driver->Brake(false);
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 1.0f);
  TvPointerSwitch::IsAndroidTV = true;
  input.InjectAxis("Vertical", 0.6f);  // up does not override the automatic throttle
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 1.0f);
  // Unlike the push upward, a negative axis replaces the automatic throttle, and with its own
  // value of -0.7 rather than a full -1.
  input.InjectAxis("Vertical", -0.7f);
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, -0.7f);
}

TEST_F(Controls, DesktopKeysDriveOverTheOnScreenControlsAndHandThemBack) {
  store->SetInt(keys::MOTOR_METHOD, 0);
  Start();
  driver->SetSteering(0);
  input.InjectKeyDown(Key::Up);
  input.InjectKeyDown(Key::D);
  // Twenty-five frames are half a second, time for the key-driven values to reach full deflection.
  // The same wait after the release lets them return to 0.
  for (int i = 0; i < 25; ++i) Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 1.0f);
  EXPECT_FLOAT_EQ(car->steeringDelta, 1.0f);
  input.InjectKeyUp(Key::Up);
  input.InjectKeyUp(Key::D);
  for (int i = 0; i < 25; ++i) Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 0.0f);
  EXPECT_FLOAT_EQ(car->steeringDelta, 0.0f);
  driver->SetMotor(0.5f);  // the on-screen buttons work again
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 0.5f);
  // The button value of 0.5 is still set at this point, so reading -1 shows that the axis takes
  // precedence over it.
  input.InjectAxis("Vertical", -1.0f);  // a gamepad's stick, held back
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, -1.0f);
}

TEST_F(Controls, AnEmptyTankNoLongerTakesTheThrottle) {
  store->SetInt(keys::MOTOR_METHOD, 0);
  Start();
  driver->SetMotor(1);
  Frame();
  ASSERT_FLOAT_EQ(car->motorDelta, 1.0f);
  tank->fuel = 0;
  Frame();
  ASSERT_FALSE(tank->HasFuel());
  // Written by hand after the tank is empty, so a nonzero throttle at the check below could only
  // have been written by the controls. The axis is held at full for two frames to give them the
  // chance.
  car->motorDelta = 0;  // what running dry writes
  input.InjectAxis("Vertical", 1.0f);
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(car->motorDelta, 0.0f);
  input.InjectAxis("Vertical", 0.0f);
  Frame();
  Frame();
  driver->SetSteering(-1);  // steering still works
  Frame();
  EXPECT_FLOAT_EQ(car->steeringDelta, -1.0f);
}

TEST_F(Controls, RotatorTurnsTheWheelAndTiltsThePedals) {
  Start();
  auto* rot = engine.CreateObject("Rotator")->AddComponent<SteeringRotator>();
  rot->input = driver;
  rot->steeringWheel = engine.CreateObject("wheel");
  rot->gasPedal = engine.CreateObject("gas");
  driver->turningMethod = TurningMethod::Buttons;
  driver->SetSteering(0.5f);
  Frame();
  // A quaternion and its negative are the same rotation, so the dot product is compared by
  // absolute value. Steering right by half turns the wheel by -89.5 degrees about z. The pedal
  // checks below compare the size of the angle and not its direction.
  EXPECT_NEAR(std::fabs(glm::dot(rot->steeringWheel->Rotation(), AngleAxisDegrees(-89.5f, Vec3(0, 0, 1)))),
              1.0f, 1e-5f);
  rot->GasPedal(true);
  EXPECT_NEAR(glm::degrees(glm::angle(rot->gasPedal->Rotation())), 40.0f, 0.01f);
  rot->GasPedal(false);
  EXPECT_NEAR(glm::degrees(glm::angle(rot->gasPedal->Rotation())), 0.0f, 0.01f);
}

TEST_F(World, ControlPanelShowsTheStoredChoiceEachTimeItOpens) {
  SceneObject* panel = engine.CreateObject("Panel");
  // The panel is inactive while its toggle lists are filled, because it reads the stored choice on
  // being activated. Switching it off and on later in the test stands for closing and reopening
  // it.
  panel->SetActive(false);
  auto* refresh = panel->AddComponent<RefreshControlPanel>();
  std::vector<ui::Toggle*> motor, turning;
  for (int i = 0; i < 3; ++i) motor.push_back(engine.CreateObject("m")->AddComponent<ui::Toggle>());
  for (int i = 0; i < 4; ++i) turning.push_back(engine.CreateObject("t")->AddComponent<ui::Toggle>());
  for (auto* t : motor) refresh->motorToggles.emplace_back(t);
  for (auto* t : turning) refresh->turningToggles.emplace_back(t);
  panel->SetActive(true);  // nothing stored: the first of each
  EXPECT_TRUE(motor[0]->IsOn());
  EXPECT_TRUE(turning[0]->IsOn());
  refresh->ChangeMotorInput(2);
  refresh->ChangeSteeringInput(3);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_TRUE(motor[2]->IsOn());
  EXPECT_TRUE(turning[3]->IsOn());
  store->SetInt(keys::TURNING_METHOD, 9);  // a value without a toggle changes nothing
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_TRUE(turning[3]->IsOn());
}

// ---------------------------------------------------------------------------------------------------
// Air control

class AirControl : public World {
 protected:
  // One spin step in isolation: the body's angular velocity change, in its own axes.
  Vec3 SpinStep() {
    // FixedUpdate is called directly, with no physics step around it, so gravity and wheel
    // contacts add nothing to the difference. The inverse rotation turns that world-space change
    // into the body's axes, where x is pitch and z is roll.
    RigidBody* rb = car->getPhysicsBody();
    Vec3 before = rb->AngularVelocity();
    jump->FixedUpdate();
    return glm::inverse(rb->Rotation()) * (rb->AngularVelocity() - before);
  }
  void SetUp() override { BuildFlatGround(engine, 500.0f); }
};

TEST_F(AirControl, ThrottleTipsTheNoseOnTheGroundAndFlipsInTheAirAfterTheDelay) {
  store->SetInt(keys::MOTOR_METHOD, 0);
  BuildLevel(0, 0);
  Run(1.0f);
  ASSERT_FALSE(car->inAir());
  // Fixed strengths replace those from the upgrade table, so the expected changes are plain
  // strength times the 0.02 s step: 3 gives 0.06 rad/s and 5 gives 0.1 rad/s. A negative change
  // about x lifts the nose.
  jump->strengthOnGround = 3;
  jump->strengthInAir = 5;
  driver->SetMotor(1);
  driver->SetSteering(0);
  Vec3 d = SpinStep();
  EXPECT_NEAR(d.x, -3 * 0.02f, 1e-4f);
  EXPECT_NEAR(d.z, 0, 1e-4f);
  // Lift it off the ground: no spin in the first second, full strength after.
  car->translate(Vec3(0, 60, 0));
  Run(0.1f);
  ASSERT_TRUE(car->inAir());
  // The timer is set by hand to each side of the one-second delay, so the test need not wait out
  // the fall. At 0 there is no spin; at 1.0 throttle pitches the nose down and steering adds a
  // roll, the opposite pitch to that on the ground.
  jump->timer = 0;
  driver->SetSteering(1);
  d = SpinStep();
  EXPECT_NEAR(glm::length(d), 0.0f, 1e-5f);
  jump->timer = 1.0f;
  d = SpinStep();
  EXPECT_NEAR(d.x, 5 * 0.02f, 1e-4f);
  EXPECT_NEAR(d.z, -5 * 0.02f, 1e-4f);
  tank->fuel = 0;
  Run(0.02f);
  d = SpinStep();
  EXPECT_NEAR(glm::length(d), 0.0f, 1e-5f) << "no air control without fuel";
}

// With the best tyres the throttle lifts the nose hard; every vehicle must still drive, not flip over.
TEST_F(AirControl, TopTyreLevelLiftsTheNoseButNeverFlipsAVehicle) {
  for (int v = 0; v < 6; ++v) {
    SCOPED_TRACE(Vehicles().files[static_cast<size_t>(v)]);
    Levels(v, 4, 4, 4, 4);
    store->SetInt(keys::MOTOR_METHOD, 0);
    // Vehicles are spawned 30 m apart, the last at x = 150, which is still well inside the 500 m
    // ground reaching 250 m to either side.
    auto* init = BuildLevel(v, 0, Vec3(30.0f * v, 1.2f, 0));
    Run(1.0f);
    driver->SetMotor(1);
    float highest = 0, worstUp = 1;
    for (int i = 0; i < 400; ++i) {
      Run(0.02f);
      // Nose-up pitch is negative, so the smallest value is the highest nose. The y of the up
      // vector is the cosine of the tilt, so the limit of 0.5 below allows a lean of up to 60
      // degrees at any of the 400 frames.
      highest = std::min(highest, car->getPitchAngle());
      worstUp = std::min(worstUp, Up(car->getPhysicsBody()->Rotation()).y);
    }
    std::printf("[ %s ] strengthOnGround %.1f: highest nose %.1f deg, lowest up %.2f, speed %.1f\n",
                Vehicles().files[static_cast<size_t>(v)].c_str(), jump->strengthOnGround, highest, worstUp,
                car->getForwardVelocity());
    EXPECT_GT(worstUp, 0.5f);
    // Tank-steered wheels run at half their top speed when driving straight.
    const float top =
        Vehicles().upgrades[static_cast<size_t>(v)].engine[4].motorMaxSpeed * (v == 4 ? 0.5f : 1.0f);
    EXPECT_GT(car->getForwardVelocity(), 0.9f * top);
    // Tidy the level away for the next vehicle.
    for (auto* o : {&init->Object(), &camera->Object(), &jump->Object(), &driver->Object(), &car->Object()})
      engine.Destroy(o);
    // The vehicle's temporary container is destroyed separately from the vehicle. The zero-length
    // frame follows before the next BuildLevel, so the old level is cleared without game time
    // passing.
    engine.Destroy(car->tempContainer.get());
    engine.Frame(0.0f);
  }
}

TEST_F(AirControl, OnTheMoonThrottleNeverTipsTheNose) {
  store->SetInt(keys::MOTOR_METHOD, 0);
  BuildLevel(5, 3);
  Run(1.5f);
  // Needed for the next check to mean anything: in the air the first second gives no spin either,
  // so a zero there would not show that the ground strength is 0.
  ASSERT_FALSE(car->inAir());
  driver->SetMotor(1);
  EXPECT_NEAR(glm::length(SpinStep()), 0.0f, 1e-5f);
}

TEST_F(AirControl, HeldThrottleFlipsTheVehicleDuringALongJump) {
  store->SetInt(keys::MOTOR_METHOD, 0);
  BuildLevel(0, 3);  // Moon: strength 2 in the air
  Run(1.0f);
  // At a gravity of 4 the vehicle falls about 0.5 x 4 x 2.5 x 2.5 = 12.5 m in the 2.5 s that
  // follow, so from 80 m it cannot land during the test. The first second is the delay, in which
  // the pitch must stay near level, and the rest is the flip.
  car->translate(Vec3(0, 80, 0));
  driver->SetMotor(1);
  Run(1.0f);
  float pitchAfterDelay = car->getPitchAngle();
  Run(1.5f);
  ASSERT_TRUE(car->inAir());
  EXPECT_NEAR(pitchAfterDelay, 0.0f, 3.0f);
  EXPECT_GT(car->getPitchAngle(), pitchAfterDelay + 20.0f) << "nose forward in the air";
}

// ---------------------------------------------------------------------------------------------------
// Ground feedback

TEST_F(World, WheelsTakeTheKindOfTaggedGroundOnly) {
  SceneObject* wheelObject = engine.CreateObject("Wheel");
  auto* wheel = wheelObject->AddComponent<GroundDetectingWheel>();
  SceneObject* sand = engine.CreateObject("Sand");
  sand->SetTag("Ground");
  sand->AddComponent<Ground>()->type = GroundType::Sand;
  SceneObject* rock = engine.CreateObject("Rock");
  rock->AddComponent<Ground>()->type = GroundType::Asphalt;  // but not tagged
  // The collisions are made by hand and passed straight to the wheel, so no physics step is
  // needed. The wheel must already hold Sand before the untagged rock is tried, so that keeping
  // the old kind can be told from taking the new one.
  Collision c;
  c.object = sand;
  c.tag = "Ground";
  wheel->onCollisionEnter(c);
  EXPECT_EQ(wheel->groundType, GroundType::Sand);
  c.object = rock;
  c.tag = "";
  wheel->onCollisionEnter(c);
  EXPECT_EQ(wheel->groundType, GroundType::Sand);
}

TEST_F(World, LandingOnSandSwitchesTheEffectsToSand) {
  SceneObject* ground = BuildFlatGround(engine, 200.0f);
  ground->AddComponent<Ground>()->type = GroundType::Sand;
  BuildLevel(0, 0);
  auto* detector = car->Object().GetComponent<GroundDetector>();
  ASSERT_EQ(detector->wheels.size(), 4u);
  ASSERT_EQ(detector->effects.size(), 3u);  // Dirt, Asphalt, Sand
  std::vector<RovanBasicEffects*> sets;
  for (auto& fx : detector->effects) {
    // Every effect set gets an emitter at half volume, which gives the fade a known start. This
    // comes before the run, since the vehicle lands and the switch happens during it.
    fx->audioEngine = fx->Object().AddComponent<AudioEmitter>();
    fx->audioEngine->Source().SetVolume(0.5f);
    sets.push_back(fx.get());
  }
  // A frame can move the volume by at most 0.02, so fading from 0.5 to 0 takes 25 frames. The 50
  // frames of the next run leave the other half for the landing.
  detector->soundTransitionSpeed = 1.0f;
  Run(1.0f);
  for (auto& w : detector->wheels) EXPECT_EQ(w->groundType, GroundType::Sand);
  EXPECT_FALSE(sets[0]->Enabled());
  EXPECT_TRUE(sets[2]->Enabled());
  // Faded by at most frame time x speed: 1 s at 1 per second takes the others from 0.5 to 0.
  EXPECT_NEAR(sets[0]->audioEngine->Source().Volume(), 0.0f, 1e-4f);
  EXPECT_NEAR(sets[2]->audioEngine->Source().Volume(), 0.5f, 1e-4f);
  // Only the first wheel counts.
  detector->wheels[1]->groundType = GroundType::Asphalt;
  Run(0.1f);
  EXPECT_TRUE(sets[2]->Enabled());
  EXPECT_FALSE(sets[1]->Enabled());
}

// ---------------------------------------------------------------------------------------------------
// Chase camera

class ChaseCamera : public World {
 protected:
  void SetUp() override { BuildFlatGround(engine, 2000.0f); }
  // Applies the speed effects directly and repeatedly until the smoothing has converged, without
  // engine frames, so the vehicle's real speed plays no part.
  void Settle(float speed, int steps = 400) {
    for (int i = 0; i < steps; ++i) camera->ApplySpeedEffects(speed);
  }
};

TEST_F(ChaseCamera, SpeedWidensTheViewPullsInAndDrivesTheSpeedLines) {
  BuildLevel(0, 0);
  camera->speedLines = std::make_shared<Material>("speed_lines");
  Camera* view = camera->Object().GetComponent<Camera>();
  // Read before any speed is applied, since the effects move the offset away from it. At speed 40
  // the offset gains 20 / 15, about 1.33 m toward the vehicle, and at 0 it has to come back to
  // this value.
  const float baseZ = camera->OffsetEndZ();
  Settle(40);
  EXPECT_NEAR(view->fieldOfView, 80.0f, 1e-3f);
  EXPECT_NEAR(camera->thirdPersonOffsetEnd.z, baseZ + 20.0f / 15.0f, 1e-3f);
  EXPECT_NEAR(camera->SpeedDelta(), 1.0f, 1e-4f);
  EXPECT_NEAR(camera->speedLines->GetFloat("_SpeedLinesRemap"), 0.875f, 1e-4f);
  EXPECT_NEAR(camera->speedLines->GetFloat("_SpeedLinesRadialScale"), 0.2f, 1e-4f);
  Settle(0);
  EXPECT_NEAR(view->fieldOfView, 60.0f, 1e-3f);
  EXPECT_NEAR(camera->thirdPersonOffsetEnd.z, baseZ, 1e-3f);
  EXPECT_NEAR(camera->speedLines->GetFloat("_SpeedLinesRemap"), 1.0f, 1e-4f);
  EXPECT_NEAR(camera->speedLines->GetFloat("_SpeedLinesRadialScale"), 0.7f, 1e-4f);
}

TEST_F(ChaseCamera, FollowsBehindTheVehicleWithItsOwnOffsets) {
  BuildLevel(2, 0, Vec3(0, 1.2f, 0), Vehicles().upgrades,  // monster truck: its own framing
             [&] { camera->thirdPersonOffsetEnd = Vec3(0, 1, -7); });
  const auto& c = *Vehicles().contents[2];
  EXPECT_EQ(camera->thirdPersonOffsetStart, c.cameraStart);
  // With the controls off, the throttle set below stays on. The vehicle drives along +z, so a
  // camera behind it has the smaller z.
  driver->SetEnabled(false);
  Run(1.0f);
  car->motorDelta = 1;
  Run(4.0f);
  const Vec3 body = car->getPhysicsBody()->Object().Position();
  const Vec3 cam = camera->Object().Position();
  EXPECT_LT(cam.z, body.z - 3.0f) << "behind";
  EXPECT_GT(cam.y, body.y + 1.0f) << "above";
  EXPECT_NEAR(cam.x, body.x, 0.5f);
  EXPECT_GT(Forward(camera->Object().Rotation()).z, 0.9f) << "looks along the travel";
}

TEST_F(ChaseCamera, ObstaclesPullTheCameraInExceptIgnoredOnesAndTriggers) {
  BuildLevel(0, 0, Vec3(0, 1.2f, 0), Vehicles().upgrades,
             [&] { camera->thirdPersonOffsetEnd = Vec3(0, 0, -6); });
  Run(1.0f);
  // The framing is set again after the spawn, which brings in the vehicle's own start offset. With
  // no angle and a pivot half a metre above the body, the unobstructed distance is exactly the 6 m
  // of the end offset.
  camera->thirdPersonOffsetStart = Vec3(0, 0.5f, 0);
  camera->thirdPersonOffsetEnd = Vec3(0, 0, -6);
  camera->interpolationUpToSpeed = 0;
  camera->thirdPersonAngle = Vec3(0, 0, 0);
  const Vec3 pivot = car->getPhysicsBody()->Object().Position() + Vec3(0, 0.5f, 0);
  auto wallAt = [&](float behind) {
    SceneObject* w = engine.CreateObject("Wall");
    // The wall is 1 m thick, so moving its centre half a metre further back puts its near face at
    // the requested distance.
    w->SetPosition(pivot - Vec3(0, 0, behind + 0.5f));
    w->AddComponent<BoxCollider>()->SetSize(Vec3(10, 10, 1));
    return w;
  };
  auto distance = [&] {
    Vec3 p;
    Quat q;
    // Asks for the target pose directly, so no frame runs between the checks. The vehicle does not
    // move, and the pivot computed once stays valid for all of them.
    camera->getTargetTransforms(p, q, true);
    return glm::length(p - pivot);
  };
  EXPECT_NEAR(distance(), 6.0f, 0.05f);
  SceneObject* wall = wallAt(3.0f);
  // The camera stops a skin width of 0.1 in front of the face: 3.0 - 0.1 = 2.9. For the last wall
  // 0.15 - 0.1 would leave 0.05, which is raised to the minimum of 0.1.
  EXPECT_NEAR(distance(), 2.9f, 0.02f);
  wall->SetTag("cameraIgnore");
  EXPECT_NEAR(distance(), 6.0f, 0.05f);
  wall->SetTag("");
  wall->GetComponent<BoxCollider>()->SetTrigger(true);
  EXPECT_NEAR(distance(), 6.0f, 0.05f);
  wall->SetActive(false);
  wallAt(0.15f);
  EXPECT_NEAR(distance(), 0.1f, 0.02f) << "never closer than the skin width";
}

TEST_F(ChaseCamera, GameOverSwitchesFramingAndTurnsAtItsOwnRate) {
  BuildLevel(0, 0);
  camera->thirdPersonOffsetEndGameOver = Vec3(1, 2, -4);
  camera->thirdPersonAngleGameOver = Vec3(20, 90, 0);
  camera->gameOverRotationSpeed = 5;
  driver->SetEnabled(false);
  Run(2.0f);  // standing still
  camera->GameOverView();
  EXPECT_TRUE(camera->IsGameOver());
  EXPECT_EQ(camera->thirdPersonOffsetEnd, Vec3(1, 2, -4));
  // The base that the speed effects work from has to change with the framing, or they would pull
  // the camera back toward the driving offset.
  EXPECT_FLOAT_EQ(camera->OffsetEndZ(), -4.0f);
  EXPECT_EQ(camera->thirdPersonAngle, Vec3(20, 90, 0));
  auto yaw = [&] {
    Vec3 f = camera->Object().Forward();
    // Yaw is 0 when looking along +z and grows toward +x, so the game-over angle of 90 means
    // looking along +x.
    return std::atan2(f.x, f.z) * kRad2Deg;
  };
  const float before = yaw();
  Run(0.1f);
  const float early = yaw();
  Run(2.0f);
  EXPECT_GT(early, before + 5.0f) << "turns while the vehicle stands still";
  EXPECT_LT(early, 80.0f) << "blends, does not snap";
  EXPECT_NEAR(yaw(), 90.0f, 2.0f);
}

TEST_F(ChaseCamera, AngleFixTiltsOnDescentsAndRestoresWhenDisabled) {
  BuildLevel(0, 0);
  // Set before the fix is added, because the fix takes the angle it finds as its default and
  // returns to it later.
  camera->thirdPersonAngle.x = 25;
  auto* fix = engine.CreateObject("Angle fix")->AddComponent<CameraAngleFix>();
  fix->camera = camera;
  Run(1.0f);
  EXPECT_FLOAT_EQ(fix->defaultAngle, 25.0f);
  EXPECT_NEAR(camera->thirdPersonAngle.x, 25.0f, 1e-4f);
  // Nose down 30 degrees, held there: the pitch damps toward 60.
  RovanBody* body = car->getCarBody();
  // The body is turned directly and Update is called without engine frames, so physics cannot
  // level the vehicle between steps. The loop repeats the same damping beside it, with 0.5 s
  // smoothing and 0.02 s steps, and both must arrive at the same angle.
  car->Object().GetComponent<RovanPlayer>()->setRotation(AngleAxisDegrees(30, Vec3(1, 0, 0)));
  ASSERT_GT(body->getPitchAngle(), 20.0f);
  float v = 0, expected = 25;
  for (int i = 0; i < 10; ++i) {
    expected = SmoothDamp(expected, 60.0f, v, 0.5f, INFINITY, 0.02f);
    fix->Update();
  }
  EXPECT_NEAR(camera->thirdPersonAngle.x, expected, 1e-3f);
  EXPECT_GT(camera->thirdPersonAngle.x, 26.0f);
  fix->SetEnabled(false);
  EXPECT_FLOAT_EQ(camera->thirdPersonAngle.x, 25.0f);
}

}  // namespace
}  // namespace ridgeline
