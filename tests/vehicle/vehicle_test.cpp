// Controller, body and wheel rules that need the vehicle built but little or no driving.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/worlds/world_definition.h"
#include "platform/base/log.h"
#include "support/proving_grounds.h"
#include "vehicle_fixture.h"

namespace ridgeline {
namespace {

// Here t is the wheel's tank control: 0 ignores steering, and its sign says which way steering
// pushes this wheel's motor.
struct MixCase {
  float t, value, steering, expected;
};

// At t = 0 the motor value passes through unchanged. At t = 1 or -1 the rows follow (value + t *
// steering) / 2, so value 1 with steering -1 gives 0 on one side and 1 on the other. The row at t
// = 0.5 expects 0.5 where that formula would give 0.525, so it must not be stretched to fractions.
TEST(RovanWheelRules, TankMixingTable) {
  for (MixCase c : {MixCase{0, 0.7f, 1, 0.7f},
                    {0, -1, -1, -1},
                    {1, 0, 1, 0.5f},
                    {-1, 0, 1, -0.5f},
                    {1, 1, 0, 0.5f},
                    {1, -1, 0, -0.5f},
                    {1, 1, -1, 0.0f},
                    {1, 1, 1, 1.0f},
                    {-1, 1, 1, 0.0f},
                    {0.5f, 0.8f, 0.5f, 0.5f}}) {
    EXPECT_FLOAT_EQ(RovanWheel::TankMix(c.t, c.value, c.steering), c.expected)
        << "t=" << c.t << " value=" << c.value << " steering=" << c.steering;
    // The same row goes through a bare wheel that was never attached to a vehicle, to show that
    // setMotor stores the mixed result and not the raw command.
    RovanWheel w;
    w.tankControl = c.t;
    w.setMotor(c.value, c.steering);
    EXPECT_FLOAT_EQ(w.getMotor(), c.expected);
    EXPECT_FLOAT_EQ(w.MOTOR, c.expected);
  }
}

// The " (Instance)" suffix is part of the match: "SnowGround (Instance)" is floor 3, while the
// bare "SnowGround" is unknown and gives -1. An empty name is unknown as well.
TEST(RovanWheelRules, FloorTypeByExactMaterialName) {
  struct Case {
    const char* name;
    int floor;
  };
  RovanWheel wheel;
  EXPECT_EQ(wheel.FloorTypeOf("DirtGround (Instance)"), -1) << "without a table nothing has a kind";
  wheel.floorKinds = GameFloorKinds();
  for (Case c : {Case{"AsphaltGround (Instance)", 0},
                 {"DirtGround (Instance)", 1},
                 {"SandGround (Instance)", 2},
                 {"SnowGround (Instance)", 3},
                 {"Regolith (Instance)", 4},
                 {"Asphalt", -1},
                 {"SnowGround", -1},
                 {"", -1}})
    EXPECT_EQ(wheel.FloorTypeOf(c.name), c.floor) << c.name;
}

// A world floor without a kind gets no skid marks, smoke or screech at all (the Moon had none).
TEST(RovanWheelRules, EveryWorldsFloorHasAKind) {
  RovanWheel wheel;
  wheel.floorKinds = GameFloorKinds();
  // The worlds folder is expected to sit beside the vehicles folder, so moving either one breaks
  // this path.
  const auto worlds = std::filesystem::path(RIDGELINE_VEHICLES_DIR).parent_path() / "worlds";
  for (const char* file : {"forest.json", "desert.json", "mountains.json", "moon.json"}) {
    std::string error;
    auto world = content::LoadWorldDefinition(worlds / file, &error);
    ASSERT_TRUE(world) << error;
    // With an empty list the loop below would check nothing and the test would pass for no reason.
    ASSERT_FALSE(world->surfaces.empty()) << file;
    // World files give the material name without the suffix, so it is added here to form the name
    // a wheel looks up.
    for (const auto& s : world->surfaces)
      EXPECT_NE(wheel.FloorTypeOf(s.physicsMaterial + " (Instance)"), -1) << file << ": " << s.name;
  }
}

// Each text breaks one rule, and the message must lead to the exact entry. A misspelt "kind" is
// reported as a missing "kind", not as an unknown field, so the required fields are what the
// reader complains about first.
TEST(RovanWheelRules, ABrokenFloorKindsFileNamesTheField) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  } cases[] = {
      {"a kind the effects do not know", R"({ "floors": [ { "material": "Ice", "kind": 5 } ] })",
       "field floors[0].kind: 5 is above the maximum 4"},
      {"one material twice",
       R"({ "floors": [ { "material": "Ice", "kind": 0 }, { "material": "Ice", "kind": 1 } ] })",
       "field floors[1].material: \"Ice\" is listed twice"},
      {"an empty name", R"({ "floors": [ { "material": "", "kind": 0 } ] })",
       "field floors[0].material: must not be empty"},
      {"a misspelt field", R"({ "floors": [ { "material": "Ice", "knid": 0 } ] })",
       "field floors[0].kind: missing"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseFloorKinds(c.text, "floor_kinds.json", &error)) << c.what;
    // A search that may only match at position 0 is a starts-with test: file, field and reason are
    // fixed, and whatever follows them is free.
    EXPECT_EQ(error.rfind(std::string("floor_kinds.json: ") + c.message, 0), 0u) << c.what << ": " << error;
  }
}

// Wrapped angles lie above -180 and up to and including 180. So 190 becomes 190 - 360 = -170, and
// both -180 and 540 come out as 180.
TEST(RovanBodyRules, WrapAndAngleBetween) {
  struct Case {
    float in, out;
  };
  for (Case c :
       {Case{45, 45}, {190, -170}, {-190, 170}, {180, 180}, {-180, 180}, {540, 180}, {360, 0}, {-90, -90}})
    EXPECT_FLOAT_EQ(RovanBody::WrapAngle(c.in), c.out) << c.in;
  // A vector of zero length has no direction; the angle must then be 0 and not a NaN that would
  // spread through later sums.
  EXPECT_FLOAT_EQ(RovanBody::Angle(Vec3(1, 0, 0), Vec3(0, 0, 0)), 0.0f);
  // Length must not matter, so the second vector is deliberately not a unit vector.
  EXPECT_NEAR(RovanBody::Angle(Vec3(1, 0, 0), Vec3(0, 3, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(RovanBody::Angle(Vec3(1, 0, 0), Vec3(-2, 0, 0)), 180.0f, 1e-4f);
}

// Returns the raw text so that tests can break it by replacing a piece. If the file cannot be
// opened the result is empty, and the check of the unbroken text in the next test fails first.
std::string TestVehicleText() {
  std::ifstream in(RIDGELINE_TEST_VEHICLE_JSON);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(VehicleTuningFile, ErrorsNameTheFileAndField) {
  struct Case {
    const char* find;     // in test_vehicle.json
    const char* replace;  // with this
    const char* expected;
  };
  const std::string good = TestVehicleText();
  std::string error;
  // The unbroken text has to parse, otherwise the failures below would prove nothing about the
  // edits.
  ASSERT_TRUE(ParseVehicleTuning(good, "car.json", &error).has_value()) << error;
  // Each edit changes only the first match in the file. That is why the radius edits land in
  // wheelDefaults, and why the handbrake edit lands in wheels[2], the first wheel with that
  // combination. Reordering or reformatting the JSON can move an edit to another field or leave it
  // without a match.
  for (const Case& c : {
           Case{"\"name\": \"TestVehicle\",", "{", "car.json: not valid JSON"},
           Case{"\"body\": {", "\"bodi\": {", "car.json: field body: missing"},
           Case{"\"size\": [1.6, 0.5, 3.4],", "", "car.json: field body.size: missing"},
           Case{"\"size\": [1.6, 0.5, 3.4]", "\"size\": [1.6, 0, 3.4]",
                "car.json: field body.size: must be positive"},
           Case{"\"mass\": 20,", "\"mass\": \"heavy\",", "car.json: field body.mass: expected a number"},
           Case{"\"radius\": 0.4,", "\"radius\": -1,",
                "car.json: field wheelDefaults.radius: -1 is below the minimum 0.01 m"},
           Case{"\"steering\": false, \"handbrake\": true }", "\"steering\": false, \"radius\": 11 }",
                "car.json: field wheels[2].radius: 11 is above the maximum 10 m"},
           Case{"{ \"name\": \"WheelFL\", ", "{ ", "car.json: field wheels[0].name: missing"},
           Case{"\"mode\": 1,", "\"mode\": 7,",
                "car.json: field body.rollCounter.mode: 7 is above the maximum 5"},
           Case{"\"motorMaxSpeed\": 20,", "\"motorMaxSpeed\": 20, \"motorMaxSpede\": 20,",
                "car.json: field wheelDefaults.motorMaxSpede: unknown field"},
           // The defaults hold every shared value: one left out is not silently the code's own.
           Case{"\"motorMaxSpeed\": 20,", "", "car.json: field wheelDefaults.motorMaxSpeed: missing"},
           Case{"\"wheelDefaults\": {", "\"wheelDefault\": {", "car.json: field wheelDefaults: missing"},
           Case{"\"radius\": 0.4,", "\"radius\": 0.4, \"name\": \"W\",",
                "car.json: field wheelDefaults.name: is set for each item, not in the defaults"},
           Case{"\"position\": [-0.85, -0.35, 1.25]", "\"position\": [-0.85, 1e9, 1.25]",
                "car.json: field wheels[0].position[1]: 1e+09 is above the maximum 20 m"},
       }) {
    std::string text = good;
    size_t at = text.find(c.find);
    // Stops the test when the vehicle file no longer contains the searched text, since an edit
    // that was never made would leave a valid file.
    ASSERT_NE(at, std::string::npos) << c.find;
    text.replace(at, std::string(c.find).size(), c.replace);
    // Cleared so that a message from the case before cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(ParseVehicleTuning(text, "car.json", &error).has_value()) << text;
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
  // A file that cannot be opened is reported through the same error string as a bad field, with no
  // exception.
  EXPECT_FALSE(LoadVehicleTuning("/nonexistent/car.json", &error).has_value());
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(VehicleTuningFile, AVehicleWithoutWheelsIsRefused) {
  // Such a car once drove (slid) and stored a record; a list of wheels is what makes a vehicle.
  std::string text = TestVehicleText();
  size_t from = text.find("\"wheels\": [");
  // Finds the line break and two-space indent that close the list after the last wheel; adding 3
  // lands on the bracket itself. The search depends on that indentation in the file.
  size_t to = text.find("\n  ]", text.find("\"WheelRR\"")) + 3;
  ASSERT_NE(from, std::string::npos);
  std::string error;
  for (const char* wheels : {"\"wheels\": []", "\"wheels\": {}", "\"wheels\": null"}) {
    std::string broken = text;
    // The length to + 1 - from takes in the closing bracket, so the whole list is swapped and the
    // JSON stays well formed. The refusal then comes from the wheels rule and not from a syntax
    // error.
    broken.replace(from, to + 1 - from, wheels);
    EXPECT_FALSE(ParseVehicleTuning(broken, "car.json", &error).has_value()) << wheels;
    // An empty list, an object and null may be worded differently, so only the file and the field
    // are fixed.
    EXPECT_NE(error.find("car.json: field wheels: "), std::string::npos) << error;
  }
}

// Each wheel gets a collider root under the car, with its spring, steering and axle objects under
// that root. Other code and tests find them by these names, which are built from the wheel's name,
// so two wheels with one name could not be told apart.
TEST_F(VehicleWorld, GeneratedObjectsAreNamedAfterTheWheel) {
  BuildFlatGround(engine);
  Spawn();
  ASSERT_EQ(car->wheels.size(), 4u);
  EXPECT_EQ(Wheel(0)->Object().Name(), "WheelFL");  // hierarchy order
  EXPECT_EQ(Wheel(3)->Object().Name(), "WheelRR");
  SceneObject* root = engine.FindObject("WheelFL wheel collider");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Parent(), &car->Object());
  for (const char* part : {"WheelFL spring", "WheelFL steering", "WheelFL axle"}) {
    SceneObject* o = engine.FindObject(part);
    ASSERT_NE(o, nullptr) << part;
    EXPECT_EQ(o->Parent(), root) << part;
  }
  // The tyre's collider sits on the axle object, so that is where its contact reports arrive.
  EXPECT_NE(engine.FindObject("WheelFL axle")->GetComponent<RovanWheelCollider>(), nullptr);
  SceneObject* temp = engine.FindObject("temp TestVehicle");
  ASSERT_NE(temp, nullptr);
  // The temporary object stands beside the car under the same parent, not inside it.
  EXPECT_EQ(temp->Parent(), car->Object().Parent());
  EXPECT_EQ(Wheel(0)->getCollider()->Radius(), 0.4f);
  EXPECT_NE(car->getCarBody()->Object().GetComponent<RovanBodyCollider>(), nullptr);
}

TEST_F(VehicleWorld, NoWheelsEdgeCases) {
  BuildFlatGround(engine);
  // The tuning must be changed before Spawn, which hands it to the assembly.
  tuning.wheels.clear();
  Spawn();
  EXPECT_FALSE(car->isGrounded());
  // With no wheels, "every wheel touches" holds trivially while "some wheel touches" does not, so
  // the car counts as fully grounded yet not grounded. Callers cannot take full contact as proof
  // of any contact.
  EXPECT_TRUE(car->isFullyGrounded());
  EXPECT_FALSE(car->isPartiallyGrounded());
  EXPECT_EQ(car->getWheelsMaxSpeed(), 0.0f);
  car->getPhysicsBody()->SetVelocity(Vec3(0, 0, 5));
  // The top speed is 0 here, so the ratio must be caught before the division: 5 / 0 would give
  // infinity.
  EXPECT_EQ(car->getForwardVelocityDelta(), 0.0f);
  EXPECT_EQ(car->getWheelsMaxSpin(0), 0.0f);
  car->motorDelta = 1;
  Run(1.0f);  // the body alone falls and rests on its box
  // The box is 0.5 m high in the test vehicle and the ground's top is at 0, so its centre comes to
  // rest near 0.25.
  EXPECT_NEAR(car->getPosition().y, tuning.bodySize.y / 2, 0.05f);
  EXPECT_TRUE(car->getCarBody()->isGrounded);
  EXPECT_FALSE(car->inAir());
}

// A controller with no body below it must still answer its queries. Readings give 0, the car
// counts as in the air because nothing can touch the ground, and setPosition moves the
// controller's own object instead.
TEST_F(VehicleWorld, NoBodyQueriesReadZero) {
  auto* root = engine.CreateObject("Bare");
  auto* player = root->AddComponent<RovanPlayer>();
  engine.Frame(0.02f);
  EXPECT_EQ(player->getCarBody(), nullptr);
  EXPECT_EQ(player->getPhysicsBody(), nullptr);
  EXPECT_EQ(player->getPitchAngle(), 0.0f);
  EXPECT_EQ(player->getForwardVelocity(), 0.0f);
  EXPECT_TRUE(player->inAir());
  player->setPosition(Vec3(1, 2, 3));
  EXPECT_EQ(root->Position(), Vec3(1, 2, 3));
}

// A wheel joins the simulation only when a vehicle initializes it. Until then commands are
// accepted but build no joints or colliders, and with no body of its own the wheel does not fall:
// it is still at height 1 after half a second.
TEST_F(VehicleWorld, NeverInitializedWheelStaysInert) {
  BuildFlatGround(engine);
  auto* lone = engine.CreateObject("Lone");
  lone->SetPosition(Vec3(5, 1, 0));
  auto* wheel = lone->AddComponent<RovanWheel>();
  wheel->setMotor(1, 0);
  wheel->setSteering(1);
  Run(0.5f);
  EXPECT_FALSE(wheel->initialized());
  EXPECT_EQ(engine.FindObject("Lone wheel collider"), nullptr);
  EXPECT_EQ(wheel->getCollider(), nullptr);
  EXPECT_FALSE(wheel->isTouchingGround());
  EXPECT_EQ(wheel->getForwardSpinVelocity(), 0.0f);
  EXPECT_EQ(lone->Position(), Vec3(5, 1, 0));
  wheel->reset();  // still nothing to configure
  EXPECT_EQ(engine.FindObject("Lone spring"), nullptr);
}

TEST_F(VehicleWorld, WheelsMaxSpeedAndForwardRatio) {
  struct Case {
    std::vector<std::pair<float, float>> wheels;  // motorMaxSpeed, multiplier
    float expected;
  };
  BuildFlatGround(engine);
  Spawn();
  // The scan compares plain top speeds but keeps multiplied ones.
  for (const Case& c :
       {Case{{{40, 1}, {50, 1}, {50, 1}, {40, 1}}, 50}, Case{{{50, 2}, {60, 1}, {10, 1}, {10, 1}}, 100},
        Case{{{40, 1}, {50, 0.5f}, {10, 1}, {10, 1}}, 25}}) {
    // In the second case wheel 0 leaves 50 * 2 = 100, and 60 does not beat that. In the third, 50
    // beats 40 but is kept as 50 * 0.5 = 25, so the answer is lower than the first wheel's own 40.
    // Changing the order of the wheels can therefore change the result.
    for (size_t i = 0; i < 4; ++i) {
      Wheel(i)->motorMaxSpeed = c.wheels[i].first;
      Wheel(i)->motorMaxSpeedMultiplier = c.wheels[i].second;
    }
    EXPECT_FLOAT_EQ(car->getWheelsMaxSpeed(), c.expected);
  }
  // Puts the top speed on wheel 1 alone, so that a reading of the first wheel only would show up
  // as a wrong ratio.
  for (size_t i = 0; i < 4; ++i) {
    Wheel(i)->motorMaxSpeed = i == 1 ? 50.0f : 40.0f;
    Wheel(i)->motorMaxSpeedMultiplier = 1.0f;
  }
  // The ratio is signed forward speed over the fastest wheel's top speed: 25 / 50 = 0.5, and
  // backwards -10 / 50 = -0.2.
  car->getPhysicsBody()->SetVelocity(Forward(car->getRotation()) * 25.0f);
  EXPECT_NEAR(car->getForwardVelocityDelta(), 0.5f, 1e-5f);
  car->getPhysicsBody()->SetVelocity(Forward(car->getRotation()) * -10.0f);
  EXPECT_NEAR(car->getForwardVelocityDelta(), -0.2f, 1e-5f);
}

// The argument picks the direction: -1 wants the fastest backward spin, 1 the fastest forward one,
// and 0 the largest in size with its sign kept, here -6 over 5. Other values give 0.
TEST_F(VehicleWorld, WheelsMaxSpinByDirection) {
  BuildFlatGround(engine);
  Spawn();
  float spins[4] = {-3, 2, 5, -6};
  for (size_t i = 0; i < 4; ++i) Wheel(i)->setForwardSpinVelocity(spins[i]);
  EXPECT_NEAR(car->getWheelsMaxSpin(-1), -6.0f, 1e-4f);
  EXPECT_NEAR(car->getWheelsMaxSpin(1), 5.0f, 1e-4f);
  EXPECT_NEAR(car->getWheelsMaxSpin(0), -6.0f, 1e-4f);
  EXPECT_EQ(car->getWheelsMaxSpin(2), 0.0f);
  // Now every wheel spins forward, at 1, 2, 3 and 4, so the backward search finds nothing below
  // its starting value.
  for (size_t i = 0; i < 4; ++i) Wheel(i)->setForwardSpinVelocity(1.0f + i);
  EXPECT_EQ(car->getWheelsMaxSpin(-1), 0.0f);  // the running result starts at 0
  EXPECT_NEAR(Wheel(2)->getForwardSpinVelocity(), 3.0f, 1e-4f);
}

// The controller's fields take effect only when a step passes them on, which is why each change is
// followed by one step. Only wheel 0 has tank control, so it shows the mixed motor value while
// wheel 1 shows the raw one.
TEST_F(VehicleWorld, CommandsArePushedIntoEveryWheelEachStep) {
  BuildFlatGround(engine);
  Spawn();
  Wheel(0)->tankControl = 1;
  car->boostDelta = 0.5f;
  car->motorDelta = 1;
  car->steeringDelta = 0;
  car->applyHandbrake = true;
  Run(0.02f);
  for (size_t i = 0; i < 4; ++i) {
    // The multiplier is 1 plus the boost, so 0.5 gives 1.5. The later boost of 3 is held to 1,
    // giving 2 and not 4.
    EXPECT_FLOAT_EQ(Wheel(i)->getAccelerationMultiplier(), 1.5f);
    EXPECT_TRUE(Wheel(i)->getHandbrake());
  }
  EXPECT_FLOAT_EQ(Wheel(0)->getMotor(), 0.5f);
  EXPECT_FLOAT_EQ(Wheel(1)->getMotor(), 1.0f);
  car->boostDelta = 3;
  car->steeringDelta = -1;
  Run(0.02f);
  EXPECT_FLOAT_EQ(Wheel(2)->getAccelerationMultiplier(), 2.0f);
  // Full throttle with full left steering on a tank wheel cancels out: (1 - 1) / 2 = 0.
  EXPECT_FLOAT_EQ(Wheel(0)->getMotor(), 0.0f);
  EXPECT_FLOAT_EQ(Wheel(3)->getSteering(), -1.0f);
}

struct AngleCase {
  const char* what;
  Quat rotation;
  float pitch, roll;
};

// Nose down is positive pitch and left side down is positive roll, both in degrees. Each angle
// measures how far the car's own axis tilts from the horizontal, so yaw has no influence, and on
// its roof the car reads 0 and 0 because both axes are level again. Roll alone therefore cannot
// tell upright from upside down.
TEST_F(VehicleWorld, PitchAndRollConventions) {
  Spawn(Vec3(0, 50, 0));
  RovanBody* body = car->getCarBody();
  for (const AngleCase& c :
       {AngleCase{"level", IdentityQuat(), 0, 0},
        {"nose up", AngleAxisDegrees(-90, Vec3(1, 0, 0)), -90, 0},
        {"nose down", AngleAxisDegrees(90, Vec3(1, 0, 0)), 90, 0},
        {"nose 30 down", AngleAxisDegrees(30, Vec3(1, 0, 0)), 30, 0},
        {"right side down", AngleAxisDegrees(-90, Vec3(0, 0, 1)), 0, -90},
        {"left side down", AngleAxisDegrees(90, Vec3(0, 0, 1)), 0, 90},
        {"left 20 down, yawed", AngleAxisDegrees(70, Vec3(0, 1, 0)) * AngleAxisDegrees(20, Vec3(0, 0, 1)), 0,
         20},
        {"on its roof", AngleAxisDegrees(180, Vec3(0, 0, 1)), 0, 0}}) {
    // Angles are read straight after the rotation is set, with no step between, so they must come
    // from the current pose and not from a stored one.
    body->setRotation(c.rotation);
    EXPECT_NEAR(body->getPitchAngle(), c.pitch, 1e-3f) << c.what;
    EXPECT_NEAR(body->getRollAngle(), c.roll, 1e-3f) << c.what;
    EXPECT_NEAR(car->getPitchAngle(), c.pitch, 1e-3f) << c.what;
  }
}

struct CounterCase {
  const char* what;
  float rollDegrees;  // body rolled about its forward axis (positive: left side down)
  float target, force, smoothing;
  float startSpin, expectedSpin;  // angular velocity about the body's forward axis, rad/s
};

// The counter aims for a spin of direction times error, with the error in degrees capped by the
// force. Rolled 30 with force 1 gives -1, with force 100 gives -30. Smoothing times the step is
// the blend: 5 * 0.02 = 0.1 moves the spin a tenth of the way to -1. At 1 or more, or with
// smoothing 0, the target replaces the spin outright.
TEST_F(VehicleWorld, RollCounterRule) {
  Spawn(Vec3(0, 50, 0));
  RovanBody* body = car->getCarBody();
  // Roll runs alone here, so pitch cannot add to the measured spin.
  body->rollCounterMode = CounterMode::Always;
  body->pitchCounterMode = CounterMode::Never;
  // The last row has roll -80 and target 170. The raw difference of -250 sets the direction to
  // positive, while its size is wrapped from 250 to 110, so the spin is +110. Wrapping before
  // taking the sign would turn it round.
  for (const CounterCase& c : {
           CounterCase{"level: direction -1, magnitude 0", 0, 0, 1, 0, 2.0f, 0.0f},
           {"left down: capped by the force", 30, 0, 1, 0, 0, -1.0f},
           {"left down: error below the cap", 30, 0, 100, 0, 0, -30.0f},
           {"right down", -30, 0, 1, 0, 0, 1.0f},
           {"smoothing blends", 30, 0, 1, 5, 0, -0.1f},
           {"smoothing x step >= 1 replaces", 30, 0, 1, 100, 0.5f, -1.0f},
           {"force 0 switches it off", 30, 0, 0, 0, 0.7f, 0.7f},
           {"direction unwrapped, magnitude wrapped", -80, 170, 200, 0, 0, 110.0f},
       }) {
    body->rollCounterTargetAngle = c.target;
    body->rollCounterForce = c.force;
    body->rollCounterSmoothing = c.smoothing;
    body->setRotation(AngleAxisDegrees(c.rollDegrees, Vec3(0, 0, 1)));
    body->setForwardAngularVelocity(Vec3(0, 0, c.startSpin));
    // Called directly with a fixed step, so gravity and the wheel joints have no time to disturb
    // the spin.
    body->refresh(0.02f);
    EXPECT_NEAR(body->getForwardAngularVelocity().z, c.expectedSpin, 1e-3f) << c.what;
  }
  // Pitch does the same on the lateral axis.
  body->rollCounterMode = CounterMode::Never;
  body->pitchCounterMode = CounterMode::Always;
  body->pitchCounterSmoothing = 0;
  body->pitchCounterForce = 1;
  body->setRotation(AngleAxisDegrees(40, Vec3(1, 0, 0)));  // nose down
  // The spin about the forward axis is there to show that the pitch counter replaces only its own
  // part: 3 becomes -1 and 0.25 stays.
  body->setForwardAngularVelocity(Vec3(3, 0, 0.25f));
  body->refresh(0.02f);
  EXPECT_NEAR(body->getForwardAngularVelocity().x, -1.0f, 1e-3f);
  EXPECT_NEAR(body->getForwardAngularVelocity().z, 0.25f, 1e-3f);
}

TEST_F(VehicleWorld, CounterModesFollowTheWheelsGroundContact) {
  // Ground only under the front wheels: the car lands partly grounded, then wholly once it tips.
  auto* ledge = engine.CreateObject("Ledge");
  // The ledge's top is at height 0 and it begins at z = 0. The front wheels come down near z = 0.4
  // + 1.25 = 1.65, on the ledge, while the rear wheels hang behind its edge.
  ledge->SetPosition(Vec3(0, -0.5f, 20.0f));
  ledge->AddComponent<BoxCollider>()->SetSize(Vec3(20, 1, 40));
  auto* low = engine.CreateObject("Low");
  // A lower floor with its top at -3 catches the car if it slips off.
  low->SetPosition(Vec3(0, -3.5f, 0));
  low->AddComponent<BoxCollider>()->SetSize(Vec3(40, 1, 80));
  Spawn(Vec3(0, 0.8f, 0.4f));
  RovanBody* body = car->getCarBody();
  EXPECT_TRUE(body->canCounterRotation(CounterMode::InAir));  // nothing touched yet
  EXPECT_FALSE(body->canCounterRotation(CounterMode::FullyGrounded));
  bool sawPartial = false;
  for (int i = 0; i < 150; ++i) {
    // One step at a time, so that each mode is compared with the car's own contact state at every
    // stage of the landing, including brief ones.
    Run(0.02f);
    bool partial = car->isPartiallyGrounded();
    EXPECT_EQ(body->canCounterRotation(CounterMode::PartiallyGrounded), partial);
    EXPECT_EQ(body->canCounterRotation(CounterMode::FullyGrounded), car->isFullyGrounded());
    EXPECT_EQ(body->canCounterRotation(CounterMode::PartiallyOrFullyGrounded), car->isGrounded());
    EXPECT_EQ(body->canCounterRotation(CounterMode::InAir), !car->isGrounded());
    EXPECT_TRUE(body->canCounterRotation(CounterMode::Always));
    EXPECT_FALSE(body->canCounterRotation(CounterMode::Never));
    // A number outside the enum must switch the counter off, not fall into a neighbouring mode.
    EXPECT_FALSE(body->canCounterRotation(static_cast<CounterMode>(9)));
    sawPartial |= partial;
  }
  // Without this the partial mode could have matched by being false in every step.
  EXPECT_TRUE(sawPartial);
  // Wholly on the ledge.
  car->setRotation(IdentityQuat());
  // Moved to the middle of the ledge and brought to rest, since speed left from the fall would
  // carry into the landing.
  car->setPosition(Vec3(0, 1.0f, 20.0f));
  car->immobilize();
  Run(1.0f);
  EXPECT_TRUE(car->isFullyGrounded() && car->isGrounded());
  EXPECT_TRUE(body->canCounterRotation(CounterMode::FullyGrounded));
  EXPECT_FALSE(body->canCounterRotation(CounterMode::PartiallyGrounded));
  EXPECT_FALSE(body->canCounterRotation(CounterMode::InAir));
}

TEST_F(VehicleWorld, PitchCounterInAirOnlyWhileAirborne) {
  struct Case {
    CounterMode mode;
    bool levels;
  };
  for (Case c :
       {Case{CounterMode::InAir, true}, {CounterMode::Never, false}, {CounterMode::FullyGrounded, false}}) {
    // The mode goes into the tuning before the spawn, so this also checks that it reaches the
    // assembled body.
    tuning.pitch.mode = c.mode;
    tuning.roll.mode = CounterMode::Never;
    // There is no ground in this world, so nothing can interrupt the fall during the 2.5 s.
    Spawn(Vec3(0, 200, 0));
    car->getCarBody()->setForwardAngularVelocity(Vec3(2, 0, 0));
    Run(2.5f);  // still falling: every wheel in the air
    EXPECT_TRUE(car->inAir());
    float spin = car->getCarBody()->getForwardAngularVelocity().x;
    if (c.levels) {
      EXPECT_LT(std::fabs(spin), 0.3f);
      EXPECT_LT(std::fabs(car->getPitchAngle()), 5.0f);
    } else {
      EXPECT_GT(std::fabs(spin), 0.7f) << static_cast<int>(c.mode);  // shared with the wheel chains, kept
    }
    // The car is removed and one step run, so that the next one does not spawn on top of it.
    engine.Destroy(&car->Object());
    Run(0.02f);
  }
}

TEST_F(VehicleWorld, GroundFlagCycleAndContactOrder) {
  // Journals the tyre's reports as they arrive on the axle object.
  struct Journal : Component {
    std::vector<std::string>* out;
    explicit Journal(std::vector<std::string>* o) : out(o) {}
    void OnCollisionEnter(const Collision&) override { out->push_back("enter"); }
    void OnCollisionStay(const Collision&) override { out->push_back("stay"); }
    void OnCollisionExit(const Collision&) override { out->push_back("exit"); }
  };
  BuildFlatGround(engine);
  Spawn(Vec3(0, 1.5f, 0));
  std::vector<std::string> events;
  // The journal goes on the axle object because the tyre's collider is there. It hears the same
  // reports as the wheel.
  Wheel(0)->axleObject->AddComponent<Journal>(&events);
  std::vector<std::string> perFrame;
  std::vector<bool> touching;
  for (int i = 0; i < 60; ++i) {
    events.clear();
    Run(0.02f);
    // Only the first report of a step is kept; "-" marks a step without contact.
    perFrame.push_back(events.empty() ? "-" : events.front());
    touching.push_back(Wheel(0)->isTouchingGround());
  }
  size_t enter = std::find(perFrame.begin(), perFrame.end(), "enter") - perFrame.begin();
  // The checks below look two steps past the first contact, so the landing must come early enough
  // in the recording.
  ASSERT_LT(enter + 2, perFrame.size());
  EXPECT_EQ(perFrame[enter + 1], "stay");
  for (size_t i = 0; i < enter; ++i) EXPECT_EQ(perFrame[i], "-");
  // Enter alone does not ground the wheel; the first stay does, one step later.
  EXPECT_FALSE(touching[enter]);
  // The state lags by a step. If "enter" comes at step k, the first "stay" comes at k + 1, and the
  // wheel reports contact at k + 2. Code that reacts to landing or take-off has to allow for this
  // delay.
  EXPECT_FALSE(touching[enter + 1]);
  EXPECT_TRUE(touching[enter + 2]);
  EXPECT_EQ(Wheel(0)->floorType, 1);  // "DirtGround (Instance)"

  // Lifts the tyre clear in one move, so that the next step reports only the end of the contact.
  car->setPosition(car->getPosition() + Vec3(0, 5, 0));
  events.clear();
  Run(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"exit"}));
  EXPECT_TRUE(Wheel(0)->isTouchingGround());  // still the previous step's contact
  Run(0.02f);
  EXPECT_FALSE(Wheel(0)->isTouchingGround());
}

TEST_F(VehicleWorld, FloorTypeFollowsTheTouchedMaterial) {
  SceneObject* ground = BuildFlatGround(engine);
  Spawn();
  Run(0.5f);
  auto* collider = ground->GetComponent<BoxCollider>();
  struct Case {
    const char* name;
    int floor;
  };
  // Each row differs from the floor before it, so a wheel that kept its old value would fail. The
  // unknown name in the middle must drop the floor back to -1 instead of leaving snow in place.
  for (Case c : {Case{"AsphaltGround (Instance)", 0},
                 {"SandGround (Instance)", 2},
                 {"SnowGround (Instance)", 3},
                 {"Asphalt", -1},
                 {"DirtGround (Instance)", 1}}) {
    collider->SetSharedMaterial(PhysicsMaterial::Make(c.name, 1, 1));
    // Three steps give the new material time to pass through the one-step delay of the contact
    // state.
    Run(0.06f);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Wheel(i)->floorType, c.floor) << c.name;
  }
}

// With the wheels pointing up, only the body touches the ground. Being in the air therefore needs
// both the wheels and the body to be clear, and testing the wheels alone would get this case
// wrong.
TEST_F(VehicleWorld, LyingOnItsRoofIsNotInTheAir) {
  BuildFlatGround(engine);
  Spawn(Vec3(0, 1.2f, 0), AngleAxisDegrees(180, Vec3(0, 0, 1)));
  Run(2.0f);
  EXPECT_FALSE(car->isGrounded());
  EXPECT_TRUE(car->getCarBody()->isGrounded);
  EXPECT_FALSE(car->inAir());
}

TEST_F(VehicleWorld, ReenablingAWheelRestoresItsConfiguration) {
  BuildFlatGround(engine);
  Spawn();
  Run(0.5f);
  RovanWheel* w = Wheel(0);
  // The wheel's rest pose is its stored initial rotation combined with the body's, not the
  // rotation it happens to have when it is switched off.
  Quat rest = w->initialRotation * car->getCarBody()->Object().LocalRotation();
  // Spoils two joint settings and, further down, the wheel's rotation, so that each has to be put
  // back by enabling and cannot pass by having stayed right.
  w->springJoint->yMotion = ConfigurableJointMotion::Free;
  w->steeringHinge->useMotor = true;
  w->SetEnabled(false);
  w->Object().SetLocalRotation(AngleAxisDegrees(50, Vec3(0, 1, 0)));
  w->SetEnabled(true);
  // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1
  // and its size is compared.
  EXPECT_NEAR(std::fabs(glm::dot(w->Object().LocalRotation(), rest)), 1.0f, 1e-5f);
  EXPECT_EQ(w->springJoint->yMotion, ConfigurableJointMotion::Limited);
  EXPECT_FALSE(w->steeringHinge->useMotor);
  // Another second of simulation shows that the restored joints still carry the car, with every
  // anchor within 1 cm.
  Run(1.0f);
  EXPECT_TRUE(car->isFullyGrounded());
  EXPECT_LT(MaxJointError(), 0.01f);
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

// The mass and centre of mass are plain fields on RovanBody until initialization, which creates
// the rigid body and copies them into it. They have to be set before the first frame, as here, to
// be picked up at that point.
TEST_F(VehicleWorld, BodyWithoutRigidBodyGetsOneAtInitialize) {
  auto* root = engine.CreateObject("Kart");
  auto* player = root->AddComponent<RovanPlayer>();
  auto* bodyObject = engine.CreateObject("Body", root);
  auto* body = bodyObject->AddComponent<RovanBody>();
  body->bodyMass = 42;
  body->centerOfMass = Vec3(0, -0.5f, 0);
  // Before the first frame there is no rigid body, so callers this early must expect null.
  EXPECT_EQ(body->getPhysicsBody(), nullptr);
  engine.Frame(0.0f);  // the controller starts and initializes its body
  RigidBody* rb = body->getPhysicsBody();
  ASSERT_NE(rb, nullptr);
  // The new rigid body goes on the body's own object and not on the controller's, and both hand
  // out the same one.
  EXPECT_EQ(rb, bodyObject->GetComponent<RigidBody>());
  EXPECT_EQ(player->getPhysicsBody(), rb);
  EXPECT_EQ(rb->Mass(), 42.0f);
  EXPECT_EQ(rb->CenterOfMass(), Vec3(0, -0.5f, 0));
  EXPECT_EQ(rb->AngularDrag(), 0.0f);
  EXPECT_TRUE(body->initialized());
}

}  // namespace
}  // namespace ridgeline
