// The game's six vehicles: their files load, each spawns from its template and drives in the physics
// world, and the spawner writes their upgrade levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/vehicles/vehicle_index.h"
#include "content/vehicles/vehicle_initiator.h"
#include "content/vehicles/vehicle_templates.h"
#include "core/data_manager.h"
#include "core/scene_management.h"
#include "game_vehicles.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"
#include "run/distance.h"
#include "run/fuel_tank.h"
#include "run/ghost.h"
#include "support/proving_grounds.h"
#include "vehicle/ground_detector.h"
#include "vehicle/jump_controller.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_camera.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {
namespace {

using test::Vehicles;

// Gives each test a fresh engine with physics registered as one of its systems. A test builds its
// ground first, then calls Spawn, which sets `car`, and then alternates between setting the car's
// inputs and calling Run. Inputs such as `motorDelta` are set once and then left while the frames
// go by.
class VehicleSpawn : public ::testing::Test {
 protected:
  VehicleSpawn() : physics(engine) { engine.AddSystem(&physics); }
  // `index` is the vehicle's place in the index file, so 4 is the tank. The zero-length frame
  // passes before the caller gets the car, without advancing time. The default height of 1.2 m
  // lets the car drop onto its wheels, which is why the driving tests run a second before they
  // measure anything. A second call would point `car` at the new vehicle.
  RovanPlayer* Spawn(int index, Vec3 at = Vec3(0, 1.2f, 0)) {
    SceneObject* o =
        engine.Instantiate(Vehicles().vehicles[static_cast<size_t>(index)], "Vehicle", at, IdentityQuat());
    car = o->GetComponent<RovanPlayer>();
    engine.Frame(0.0f);
    return car;
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole step, so a quotient that lands just under an integer
    // does not lose a frame: 1.5 s gives 75 steps and 0.02 s gives exactly one. Anything shorter
    // than half a step runs no frame at all.
    int n = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }
  // The height of the body's unit up vector: 1 is level, 0 is on its side and -1 is on its roof.
  // It is the cosine of the tilt in any direction, so 0.9 allows about 26 degrees, 0.8 about 37
  // and 0.7 about 45. Needs a spawned car.
  float Uprightness() const { return Up(car->getPhysicsBody()->Rotation()).y; }
  // The engine must stay declared ahead of the physics system, because members are built in
  // declaration order and the physics constructor is handed the engine.
  Engine engine;
  PhysicsSystem physics;
  RovanPlayer* car = nullptr;
};

// A complete vehicle file, its top-level members in order; `with` replaces a member's text, adds a new
// member or (with an empty text) leaves one out.
std::string VehicleFile(std::vector<std::pair<std::string, std::string>> with = {}, int engineLevels = 5) {
  // Repeats one level's JSON `n` times as an array, with commas only between entries. All levels
  // of a list are therefore identical, and `engineLevels` changes only the length of the engine
  // list.
  auto levels = [](const std::string& level, int n) {
    std::string list = "[";
    for (int i = 0; i < n; ++i) list += (i ? "," : "") + level;
    return list + "]";
  };
  // The defaults form a file that parses without error, so a test that changes one member knows
  // what caused the refusal. The wheel needs only a name and a position here because
  // `wheelDefaults` supplies the rest of its tuning.
  std::vector<std::pair<std::string, std::string>> members = {
      {"name", R"("Car")"},
      {"id", "2"},
      {"body", R"({"mass":10,"centerOfMass":[0,0,0],"size":[1,1,1],)"
               R"("rollCounter":{"mode":1,"targetAngle":0,"force":1,"smoothing":5},)"
               R"("pitchCounter":{"mode":2,"targetAngle":0,"force":1,"smoothing":5}})"},
      {"wheelDefaults",
       R"({"steering":true,"invertSteering":false,"motor":true,"handbrake":true,"tankControl":0,"radius":0.4,)"
       R"("mass":1,"friction":1,"suspensionSpring":1000,"suspensionDamper":60,"steeringMaxAngle":30,)"
       R"("steeringSpring":1000,"steeringDamper":10,"minDriftSpeed":1,"motorMaxSpeed":20,)"
       R"("motorAcceleration":300,"motorDrag":20,"brakingForce":200,"minBrakingSpeed":3})"},
      {"wheels", R"([{"name":"W","position":[0,0,0]}])"},
      {"upgrades", R"({"acceleration":300,"engine":)" + levels(R"({"motorMaxSpeed":20})", engineLevels) +
                       R"(,"fuel":)" + levels(R"({"maxFuel":100})", 5) + R"(,"wheels":)" +
                       levels(R"({"friction":1,"rotationOnGroundStrength":0})", 5) + R"(,"suspension":)" +
                       levels(R"({"suspensionSpring":1000,"suspensionDamper":60,"suspensionDistance":0,)"
                              R"("rearAccelMultiplier":1})",
                              5) +
                       "}"},
      {"fuelTank", R"({"drivingBurn":3,"passiveBurn":0.3,"terrainMultiplier":1.5,"gameOverTime":3})"},
      {"camera", R"({"start":[0,0.5,0],"end":[0,1,-3]})"},
      {"model", R"({"body":[{"shape":"box","size":[1,1,1]}],"wheel":[{"shape":"cylinder","size":[1,1,0]}]})"},
      {"ghost", R"({"color":[0.6,0.8,1,0.45]})"}};
  // A replacement swaps the member's whole text and merges nothing, so a case that alters one
  // nested field has to spell out the rest of that member as well.
  for (const auto& [name, text] : with) {
    // The init-capture gives the lambda a real variable to refer to, since C++17 does not let a
    // lambda capture a structured binding directly.
    auto it = std::find_if(members.begin(), members.end(),
                           [&name = name](const auto& m) { return m.first == name; });
    if (it == members.end())
      members.emplace_back(name, text);
    else
      it->second = text;
  }
  std::string file = "{";
  // The comma depends on what has been written, not on the loop position: a size of 1 means only
  // the brace is there. Leaving out any member, even the first, still yields valid JSON.
  for (const auto& [name, text] : members)
    if (!text.empty()) file += (file.size() > 1 ? ",\"" : "\"") + name + "\":" + text;
  return file + "}";
}

TEST(VehicleContentFile, ReadsTheGameValuesAroundTheTuning) {
  std::string error;
  auto c = ParseVehicleContent(
      VehicleFile({{"camera", R"({"start":[0,1,0],"end":[0,2,-5]})"},
                   {"rocketLaunchPoint", "[0,1,2]"},
                   {"model", R"({"body":[{"shape":"cylinder","size":[1,2,0],"color":[1,0,0]}],)"
                             R"("wheel":[{"shape":"box","size":[1,1,1]}]})"}}),
      "car.json", &error);
  ASSERT_TRUE(c.has_value()) << error;
  EXPECT_EQ(c->tuning.id, 2);
  EXPECT_EQ(c->cameraEnd, Vec3(0, 2, -5));
  ASSERT_TRUE(c->rocketLaunchPoint.has_value());
  ASSERT_EQ(c->body.size(), 1u);
  EXPECT_EQ(c->body[0].shape, ModelPart::Shape::Cylinder);
  EXPECT_FLOAT_EQ(c->body[0].color[1], 0.0f);
  // The part's colour was given as three numbers, so this checks that the missing alpha is filled
  // in as opaque.
  EXPECT_FLOAT_EQ(c->body[0].color[3], 1.0f);
  EXPECT_FLOAT_EQ(c->upgrades.engine[4].motorMaxSpeed, 20.0f);
  ASSERT_EQ(c->tuning.wheels.size(), 1u);
  EXPECT_FLOAT_EQ(c->tuning.wheels[0].radius, 0.4f);  // from the defaults
}

// Each case breaks one thing in a valid file: a missing member, a misspelt one, a wrong count, or
// a value out of range. The expected text carries the full path with list positions, such as
// `wheels[0].motorMaxSpede`, so a parser change that loses part of the path fails here.
TEST(VehicleContentFile, ErrorsNameTheFileAndField) {
  struct Case {
    std::string json;
    const char* expected;
  };
  for (const Case& c :
       {Case{VehicleFile({{"upgrades", ""}}), "car.json: field upgrades: missing"},
        Case{VehicleFile({{"camra", "{}"}}), "car.json: field camra: unknown field"},
        Case{VehicleFile({{"wheels", R"([{"name":"W","position":[0,0,0],"motorMaxSpede":3}])"}}),
             "car.json: field wheels[0].motorMaxSpede: unknown field"},
        Case{VehicleFile({}, 4), "car.json: field upgrades.engine: expected 5 entries, found 4"},
        Case{VehicleFile({{"id", "-1"}}), "car.json: field id: -1 is below the minimum 0"},
        Case{VehicleFile({{"model", R"({"body":[{"shape":"blob","size":[1,1,1]}],"wheel":[]})"}}),
             "car.json: field model.body[0].shape: \"blob\" is not one of box, roundedBox"},
        Case{VehicleFile(
                 {{"model", R"({"body":[{"shape":"box","size":[1,1,1]}],"wheel":[{"shape":"box"}]})"}}),
             "car.json: field model.wheel[0].size: missing"},
        Case{VehicleFile({{"ghost", R"({"color":[2,0,0]})"}}),
             "car.json: field ghost.color[0]: 2 is above the maximum 1"},
        Case{VehicleFile({{"ghost", R"({"color":[1,0]})"}}),
             "car.json: field ghost.color: expected 3 to 4 entries"},
        Case{VehicleFile({{"fuelTank", R"({"drivingBurn":-1})"}}),
             "car.json: field fuelTank.drivingBurn: -1 is below the minimum 0"},
        Case{VehicleFile({{"fuelTank", R"({"drivingBurn":1})"}}),
             "car.json: field fuelTank.passiveBurn: missing"},
        Case{VehicleFile(
                 {{"wheels", R"([{"name":"W","position":[0,0,0],"steeringOverSpeed":[[0,1],[0,2]]}])"}}),
             "car.json: field wheels[0].steeringOverSpeed: must be a list of [time, value] pairs"},
        Case{VehicleFile({{"wheels", "[]"}}), "car.json: field wheels: expected 1 to 16 entries, found 0"},
        Case{VehicleFile({{"wheelDefaults", ""}}), "car.json: field wheelDefaults: missing"},
        Case{VehicleFile({{"wheelDefaults", "{}"}}), "car.json: field wheelDefaults.radius: missing"}}) {
    std::string error;
    EXPECT_FALSE(ParseVehicleContent(c.json, "car.json", &error).has_value()) << c.json;
    // `rfind` with position 0 can match only at the start, so this is a prefix test. An expected
    // text may stop early, as the one for the unknown shape does partway through the list of
    // allowed names.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
  // A fractional fuel capacity is refused too.
  std::string json = VehicleFile();
  // 13 is the length of `"maxFuel":100`, so the whole pair is swapped. Only the first match
  // changes, which is why the error below names `fuel[0]` although all five levels started out the
  // same.
  json.replace(json.find(R"("maxFuel":100)"), 13, R"("maxFuel":1.5)");
  std::string error;
  EXPECT_FALSE(ParseVehicleContent(json, "car.json", &error).has_value());
  EXPECT_EQ(error, "car.json: field upgrades.fuel[0].maxFuel: expected a whole number, found 1.5");
}

TEST(VehicleContentFile, TheGameHasSixDistinctVehicles) {
  const GameVehicles& v = Vehicles();
  // An ASSERT rather than an EXPECT, because the loop and the tank checks below index the list up
  // to 5 and must not run on a shorter one.
  ASSERT_EQ(v.contents.size(), 6u);
  const size_t wheels[] = {4, 2, 4, 4, 6, 6};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(v.files[i]);
    EXPECT_EQ(v.contents[i]->tuning.wheels.size(), wheels[i]);
    EXPECT_FALSE(v.contents[i]->body.empty());
    EXPECT_FALSE(v.contents[i]->wheel.empty());
    for (size_t l = 1; l < 5; ++l) {  // every level is worth buying and takes nothing away
      SCOPED_TRACE("level " + std::to_string(l));
      // Main gains must rise strictly from the level below. Those compared with GE may stay equal
      // between two levels, but may not drop.
      const VehicleUpgrades& u = v.upgrades[i];
      EXPECT_GT(u.engine[l].motorMaxSpeed, u.engine[l - 1].motorMaxSpeed);
      EXPECT_GT(u.fuel[l].maxFuel, u.fuel[l - 1].maxFuel);
      EXPECT_GT(u.wheels[l].friction, u.wheels[l - 1].friction);
      EXPECT_GE(u.wheels[l].rotationOnGroundStrength, u.wheels[l - 1].rotationOnGroundStrength);
      EXPECT_GT(u.suspension[l].suspensionSpring, u.suspension[l - 1].suspensionSpring);
      EXPECT_GE(u.suspension[l].suspensionDamper, u.suspension[l - 1].suspensionDamper);
      EXPECT_LT(u.suspension[l].suspensionDistance, u.suspension[l - 1].suspensionDistance) << "sits lower";
      EXPECT_GE(u.suspension[l].rearAccelMultiplier, u.suspension[l - 1].rearAccelMultiplier);
    }
  }
  const VehicleContent& tank = *v.contents[4];
  EXPECT_EQ(tank.tuning.id, 4);
  EXPECT_TRUE(tank.rocketLaunchPoint.has_value());
  // The tank steers through its wheels' motors, so each of them needs a tank control value other
  // than zero; either sign is accepted here.
  for (const WheelTuning& w : tank.tuning.wheels) EXPECT_NE(w.tankControl, 0.0f) << w.name;
}

TEST(VehicleIndexFile, ListsTheVehiclesByNumberAndRefusesWhatWouldMisnumberThem) {
  EXPECT_EQ(Vehicles().files, (std::vector<std::string>{"jeep.json", "dirt_bike.json", "monster_truck.json",
                                                        "rally_car.json", "tank.json", "moon_buggy.json"}));
  const std::string good = R"({ "vehicles": [ { "number": 0, "file": "jeep.json" },
                                              { "number": 1, "file": "tank.json" } ] })";
  std::string error;
  // The unchanged text has to parse first, otherwise the refusals below could come from something
  // other than the edit each case makes.
  ASSERT_TRUE(ParseVehicleIndex(good, "index.json", &error)) << error;
  // Each case replaces the first occurrence of `find` in the good index. The empty-list case
  // matches across two lines, so its text must keep exactly the same line break and indentation as
  // `good`.
  struct Case {
    const char* what;
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      {"out of order", R"("number": 1)", R"("number": 2)",
       "field vehicles[1].number: expected 1: the vehicles are listed by number"},
      {"one file twice", R"("tank.json")", R"("jeep.json")",
       "field vehicles[1].file: \"jeep.json\" is listed twice"},
      {"a file outside the folder", R"("tank.json")", R"("../tank.json")",
       "field vehicles[1].file: expected a .json file name in the vehicles folder"},
      {"a misspelt field", R"("file": "tank.json")", R"("flie": "tank.json")",
       "field vehicles[1].file: missing"},
      {"an empty list", R"({ "number": 0, "file": "jeep.json" },
                                              { "number": 1, "file": "tank.json" })",
       "", "field vehicles: "},
  };
  for (const Case& c : cases) {
    std::string text = good;
    size_t at = text.find(c.find);
    // Stops the test when `find` no longer occurs in the good text, since the replacement below
    // needs a valid position.
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, std::string(c.find).size(), c.replace);
    EXPECT_FALSE(ParseVehicleIndex(text, "index.json", &error)) << c.what;
    EXPECT_EQ(error.rfind(std::string("index.json: ") + c.message, 0), 0u) << c.what << ": " << error;
  }
}

// Uses vehicle 4 because it has both six wheels and a rocket launch point. Where a part sits
// matters as well: `GetComponent` looks only at the object itself, so the fuel tank must be on the
// root and the checkpoint counter and ghost recorder on the car body.
TEST_F(VehicleSpawn, TemplatesCarryTheRunPartsAndTheLook) {
  BuildFlatGround(engine, 100.0f);
  Spawn(4);
  SceneObject& root = car->Object();
  EXPECT_EQ(car->id, 4);
  EXPECT_NE(root.GetComponent<FuelTank>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<GhostRecorder>()->ID, 4);
  EXPECT_NE(root.GetComponent<SimpleDistanceCounter>(), nullptr);
  EXPECT_NE(car->getCarBody()->Object().GetComponent<CheckpointDistanceCounter>(), nullptr);
  EXPECT_NE(car->getCarBody()->Object().GetComponent<GhostRecorder>(), nullptr);
  EXPECT_NE(root.GetComponent<CameraOffset>(), nullptr);
  EXPECT_EQ(root.GetComponent<GroundDetector>()->wheels.size(), 6u);
  EXPECT_EQ(root.GetComponentsInChildren<GroundDetectingWheel>().size(), 6u);
  EXPECT_NE(engine.FindObject("RocketLaunchPoint"), nullptr);
  EXPECT_GE(car->getCarBody()->Object().GetComponentsInChildren<MeshRenderer>().size(), 5u);
  for (auto& w : car->wheels) EXPECT_FALSE(w->Object().GetComponentsInChildren<MeshRenderer>().empty());
  // Ghost and preview: the look only, no physics.
  SceneObject* ghost = engine.Instantiate(Vehicles().ghosts[4], "Ghost", Vec3(5, 0, 0), IdentityQuat());
  EXPECT_NE(ghost->GetComponent<GhostPlayer>(), nullptr);
  EXPECT_EQ(ghost->GetComponentInChildren<RigidBody>(), nullptr);
  EXPECT_FALSE(ghost->GetComponentsInChildren<MeshRenderer>().empty());
  SceneObject* preview = engine.Instantiate(Vehicles().previews[1], "Preview", Vec3(9, 0, 0), IdentityQuat());
  EXPECT_EQ(preview->GetComponentInChildren<Collider>(), nullptr);
  EXPECT_GE(preview->GetComponentsInChildren<MeshRenderer>().size(), 5u);
}

// One vehicle's minimum performance; going faster or higher also passes. Gaining 17 m on a 10
// degree slope means driving about 98 m along it, since 17 / sin 10° is 98.
struct DriveCase {
  int index;
  float flatSpeed;  // at least this after 6 s of full throttle on flat ground
  float climb;      // at least this height gained in 10 s up a 10 degree slope
};

// Combines the world fixture with a parameter, so every TEST_P below runs once for each DriveCase,
// each time in a new world.
class EachVehicle : public VehicleSpawn, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(EachVehicle, DrivesOnFlatGround) {
  BuildFlatGround(engine, 2000.0f);
  Spawn(GetParam().index);
  Run(1.0f);
  ASSERT_TRUE(car->isGrounded()) << car->Object().Name();
  const Vec3 start = car->getPosition();
  car->motorDelta = 1;
  float worstUp = 1;
  // 300 steps of 0.02 s make the 6 s. Stepping singly lets a brief tilt midway count, which a
  // check at the end would miss.
  for (int i = 0; i < 300; ++i) {
    Run(0.02f);
    worstUp = std::min(worstUp, Uprightness());
  }
  const Vec3 end = car->getPosition();
  std::printf("[ vehicle %d ] flat: speed %.2f m/s, %.1f m in 6 s, drift x %.2f, min up %.3f, faults %ld\n",
              GetParam().index, car->getForwardVelocity(), end.z - start.z, end.x - start.x, worstUp,
              physics.FaultCount());
  EXPECT_GE(car->getForwardVelocity(), GetParam().flatSpeed);
  EXPECT_GT(end.z - start.z, 10.0f);
  // The sideways limit grows with the distance driven: a car that covers 80 m may end up less than
  // 8 m off its line.
  EXPECT_LT(std::fabs(end.x - start.x), 0.1f * (end.z - start.z)) << "pulls to one side";
  EXPECT_GT(worstUp, 0.9f) << "tipped while driving straight";
  EXPECT_EQ(physics.FaultCount(), 0);
}

TEST_P(EachVehicle, ClimbsAGentleSlope) {
  BuildSlope(engine, 10.0f, 300.0f);
  Spawn(GetParam().index, Vec3(0, 1.2f, -8.0f));
  Run(1.0f);
  // Read after the settling second, so the drop from the spawn height is not counted against the
  // climb.
  const float y0 = car->getPosition().y;
  car->motorDelta = 1;
  Run(10.0f);
  const float gained = car->getPosition().y - y0;
  std::printf("[ vehicle %d ] slope: climbed %.2f m in 10 s, speed %.2f m/s\n", GetParam().index, gained,
              car->getForwardVelocity());
  EXPECT_GE(gained, GetParam().climb);
  // The slope alone tilts the car by 10 degrees and brings the reading down to about 0.985, which
  // leaves room for some pitching on the way up.
  EXPECT_GT(Uprightness(), 0.9f);
}

// Half a second of full steering at speed turns every vehicle; the tank turns on the spot too.
TEST_P(EachVehicle, SteersAtSpeed) {
  BuildFlatGround(engine, 2000.0f);
  Spawn(GetParam().index);
  Run(1.0f);
  car->motorDelta = 1;
  Run(3.0f);
  // Heading in degrees from +z, positive towards +x, which is the car's right. A forward vector of
  // (1, 0, 1) reads as 45.
  auto yaw = [&] {
    Vec3 f = Forward(car->getRotation());
    return std::atan2(f.x, f.z) * kRad2Deg;
  };
  const float before = yaw();
  car->steeringDelta = 1;
  // The throttle stays at full during the 1.5 s of steering, after 3 s of straight driving to gain
  // speed.
  Run(1.5f);
  const float turned = yaw() - before;
  std::printf("[ vehicle %d ] turned %.1f degrees in 1.5 s at full steering, up %.3f\n", GetParam().index,
              turned, Uprightness());
  EXPECT_GT(turned, 15.0f) << "full right steering turns right";
  EXPECT_GT(Uprightness(), 0.8f);
}

// Looked up by the case's `index`, not by its place in the list below, so the order here must
// follow the vehicle numbers. The names become part of the test names, where GoogleTest accepts
// only letters, digits and underscores.
const char* const kCaseNames[] = {"jeep", "dirt_bike", "monster_truck", "rally_car", "tank", "moon_buggy"};
INSTANTIATE_TEST_SUITE_P(Vehicles, EachVehicle,
                         ::testing::Values(DriveCase{0, 15.5f, 17}, DriveCase{1, 17.5f, 19},
                                           DriveCase{2, 13.5f, 15}, DriveCase{3, 21.5f, 24},
                                           DriveCase{4, 11.5f, 12}, DriveCase{5, 16.5f, 18}),
                         [](const auto& info) { return std::string(kCaseNames[info.param.index]); });

TEST_F(VehicleSpawn, TankTurnsOnTheSpot) {
  BuildFlatGround(engine, 200.0f);
  Spawn(4);
  Run(1.0f);
  ASSERT_EQ(car->id, 4);
  const Vec3 start = car->getPosition();
  car->steeringDelta = 1;  // no throttle
  Run(3.0f);
  Vec3 f = Forward(car->getRotation());
  // The car spawns unrotated, facing +z, so its heading now is the angle it has turned and no
  // starting value is subtracted. The check below takes the absolute value and accepts a turn
  // either way.
  const float yaw = std::atan2(f.x, f.z) * kRad2Deg;
  std::printf("[ tank ] on the spot: %.1f degrees in 3 s, moved %.2f m\n", yaw,
              glm::length(car->getPosition() - start));
  EXPECT_GT(std::fabs(yaw), 30.0f);
  EXPECT_LT(glm::length(car->getPosition() - start), 2.0f);
}

// Only its roll counter-rotation keeps the bike up: weaving over rolling hills for 20 s it never falls.
TEST_F(VehicleSpawn, DirtBikeStaysUprightForTwentySeconds) {
  // Hills of 0.8 m amplitude and 30 m length, on a track long enough for the whole run.
  BuildHills(engine, 800.0f, 0.8f, 30.0f);
  Spawn(1, Vec3(0, 1.2f, 0));
  Run(1.0f);
  car->motorDelta = 1;
  float worstUp = 1;
  const Vec3 start = car->getPosition();
  for (int i = 0; i < 1000; ++i) {
    // A driver weaving down the middle of the 40 m wide track.
    const Vec3 f = Forward(car->getRotation());
    const float weave = 0.25f * std::sin(i * 0.02f * 1.5f);
    // Three terms add up: the weave, a pull back towards x = 0 and a correction of the heading
    // towards +z. With the weave at zero and the bike pointing straight ahead 5 m to the right,
    // the result is -0.15, a gentle left. The clamp keeps the steering within 60 percent of full
    // lock.
    car->steeringDelta =
        std::clamp(weave - 0.03f * car->getPosition().x - 0.5f * std::atan2(f.x, f.z), -0.6f, 0.6f);
    Run(0.02f);
    worstUp = std::min(worstUp, Uprightness());
  }
  // Only progress along +z counts, so circling or weaving adds nothing. The 250 m asked for below
  // is an average of 12.5 m/s over the 20 s.
  const float travelled = car->getPosition().z - start.z;
  std::printf("[ dirt bike ] 20 s on the hills: %.0f m, lowest up %.3f, roll now %.1f\n", travelled, worstUp,
              car->getRollAngle());
  EXPECT_GT(worstUp, 0.7f) << "fell over";
  EXPECT_GT(travelled, 250.0f) << "kept going down the track";
  EXPECT_EQ(physics.FaultCount(), 0);
}

}  // namespace
}  // namespace ridgeline
