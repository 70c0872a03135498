// Drives one vehicle file headless and prints what it does, once a second, for tuning by feel:
//   ridgeline_drive_probe <vehicle.json> <flat|slope[degrees]|hills[metres]|turn|slalom|brake> [seconds]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "content/vehicles/vehicle_templates.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "support/proving_grounds.h"
#include "vehicle/jump_controller.h"
#include "vehicle/rovan_input.h"
#include "vehicle/rovan_player.h"
#include "vehicle/rovan_wheel.h"

using namespace ridgeline;

// Loads one vehicle, builds the ground the scenario name asks for, lets the car settle, then
// drives it with scripted throttle and steering in fixed 0.02 s steps. Each step adds to the
// contact and speed totals, and each full second prints a row. A fourth argument adds an air
// control with that strength on the ground, fed by its own input object. The exit code is 2 for
// missing arguments and 1 for a vehicle that fails to load.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s <vehicle.json> <flat|slope[degrees]|hills[metres]|turn|slalom|brake> [seconds]\n",
                 argv[0]);
    return 2;
  }
  std::string error;
  auto content = LoadVehicleContent(argv[1], &error);
  if (!content) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::string scenario = argv[2];
  const float seconds = argc > 3 ? std::stof(argv[3]) : 10.0f;
  Engine engine;
  PhysicsSystem physics(engine);
  engine.AddSystem(&physics);
  Vec3 at(0, 1.2f, 0);
  if (scenario.rfind("slope", 0) == 0) {  // "slope" is 10 degrees, "slope25" 25
    BuildSlope(engine, scenario.size() > 5 ? std::stof(scenario.substr(5)) : 10.0f, 400.0f);
    at.z = -8;
  } else if (scenario.rfind("hills", 0) == 0) {  // "hills" swells 1 m high, "hills0.3" 0.3 m
    BuildHills(engine, 1200.0f, scenario.size() > 5 ? std::stof(scenario.substr(5)) : 1.0f, 30.0f);
  } else {
    // Flat, turn, slalom and brake share this ground, and so does a name that matches no scenario.
    BuildFlatGround(engine, 3000.0f);
  }
  auto shared = std::make_shared<const VehicleContent>(*content);
  SceneObject* root = engine.Instantiate(MakeVehicleTemplate(shared, 0), "Vehicle", at, IdentityQuat());
  auto* car = root->GetComponent<RovanPlayer>();
  RovanInput* driver = nullptr;
  if (argc > 4) {  // the air control acting on the throttle, as in a level
    driver = engine.CreateObject("Controls")->AddComponent<RovanInput>();
    driver->desktopAxes = false;
    engine.CreateObject("Air control")->AddComponent<JumpController>()->strengthOnGround = std::stof(argv[4]);
  }
  engine.Frame(0);
  // One second at rest, so the drop from 1.2 m stays out of the figures.
  for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
  car->motorDelta = 1;
  // The throttle goes to the car and to the input object alike; the two must be changed together,
  // as the brake scenario does.
  if (driver) driver->SetMotor(1);
  // 10 s make 500 steps. A run shorter than one step makes none, which is why the summary divides
  // by at least 1.
  int steps = static_cast<int>(seconds / 0.02f);
  std::printf("  t     x      y      z   speed  pitch   roll  yaw  grounded\n");
  long tyreSteps = 0, tyresOff = 0, airSteps = 0;
  double speedSum = 0;
  for (int i = 0; i < steps; ++i) {
    float t = i * 0.02f;
    if (scenario == "turn") car->steeringDelta = t > 3 ? 1.0f : 0.0f;
    if (scenario == "brake" && t > 4) {
      car->motorDelta = -1;
      if (driver) driver->SetMotor(-1);
    }
    if (scenario == "slalom") car->steeringDelta = 0.4f * std::sin(t * 1.5f);
    if (scenario.rfind("hills", 0) == 0) {  // weave down the middle of the track
      Vec3 f = Forward(car->getRotation());
      // A slow sine does the weaving, while the other two terms pull the car back to x = 0 and to
      // heading +z. With the sine at zero, 5 m to the right gives -0.15 and a heading 0.2 rad to
      // the right another -0.1.
      car->steeringDelta =
          std::clamp(0.25f * std::sin(t * 1.5f) - 0.03f * car->getPosition().x - 0.5f * std::atan2(f.x, f.z),
                     -0.6f, 0.6f);
    }
    engine.Frame(0.02f);
    // Counted per wheel: four wheels over 500 steps make 2000 tyre-steps, so one wheel lifted
    // throughout reads as 25%.
    for (auto& w : car->wheels) tyresOff += !w->isTouchingGround();
    tyreSteps += static_cast<long>(car->wheels.size());
    airSteps += car->inAir();
    speedSum += car->getForwardVelocity();
    // True at steps 49, 99 and so on. The frame has already run, so step 49 with t = 0.98 is
    // printed as 1.0 s.
    if (i % 50 == 49) {
      Vec3 p = car->getPosition();
      Vec3 f = Forward(car->getRotation());
      std::printf("%4.1f %6.1f %6.2f %6.1f %6.2f %6.1f %6.1f %5.0f  %d%d\n", t + 0.02f, p.x, p.y, p.z,
                  car->getForwardVelocity(), car->getPitchAngle(), car->getRollAngle(),
                  std::atan2(f.x, f.z) * kRad2Deg, car->isGrounded(), car->isFullyGrounded());
    }
  }
  // The contact summary: a tyre rolling on a smooth track should read grounded nearly always.
  std::printf("mean speed %.1f m/s, tyres off the ground %.1f%% of tyre-steps, in the air %.1f%% of steps\n",
              speedSum / std::max(steps, 1), 100.0 * tyresOff / std::max(tyreSteps, 1L),
              100.0 * airSteps / std::max(steps, 1));
  // Faults are only reported; the exit code stays 0 whatever the count.
  std::printf("faults %ld\n", physics.FaultCount());
  engine.UnloadAll();
  engine.RemoveSystem(&physics);
  return 0;
}
