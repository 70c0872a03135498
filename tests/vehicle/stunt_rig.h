#pragma once
// One of the game's vehicles, with its level-0 upgrades, the air control and the stunt thresholds as
// the game's content sets them, on level ground or before one of a world's kickers. Shared by the stunt
// tests and the stunt probe, so the probe's figures are the ones the tests hold.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "content/run/run_tuning.h"
#include "content/vehicles/vehicle_templates.h"
#include "content/worlds/generated_world.h"
#include "content/worlds/world_definition.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/jump_controller.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_input.h"
#include "vehicle/rovan_player.h"
#include "vehicle/rovan_wheel.h"

namespace ridgeline::test {

struct StuntContent {
  content::RunTuning run;
  GameVehicles vehicles;
};

// Nothing, with the reason in `error`, when a file is broken.
inline std::unique_ptr<StuntContent> LoadStuntContent(const std::filesystem::path& contentDir,
                                                      std::string* error) {
  auto run = content::LoadRunTuning(contentDir, error);
  if (!run) return nullptr;
  auto vehicles = LoadGameVehicles(contentDir / "vehicles", error);
  if (!vehicles) return nullptr;
  return std::make_unique<StuntContent>(StuntContent{*run, *vehicles});
}

struct SlideFigures {
  float peakLateral = 0;   // m/s, on the ground above the drift's forward speed
  float longestDrift = 0;  // s of one slide the drift detector would count
  bool spun = false;       // ended facing more than 120 degrees off its course
};

struct JumpFigures {
  float takeoffSpeed = 0;  // m/s along the body at the lip
  float airTime = 0;       // s of the longest flight
  float turned = 0;        // pitch degrees turned in the air, as the flip detector adds them
  bool upright = false;    // on its wheels a second after landing
  float speedAfter = 0;    // m/s along the body a second after landing
  float peakSpin = 0;      // rad/s the way of the flip
  float spinUp = 0;        // rad/s² the air control gave while pushed full
};

class StuntRig {
 public:
  StuntRig(const StuntContent& c, int vehicle, bool moon) : content_(c), physics_(engine_), moon_(moon) {
    engine_.AddSystem(&physics_);
    physics_.SetGravity(Vec3(0, moon ? -4.0f : -9.81f, 0));
    vehicle_ = vehicle;
  }
  ~StuntRig() {
    engine_.UnloadAll();
    engine_.RemoveSystem(&physics_);
  }
  StuntRig(const StuntRig&) = delete;
  StuntRig& operator=(const StuntRig&) = delete;

  // Level ground everywhere, and a kicker `height` high `ramp` long at z = `at` when height > 0.
  void BuildGround(float height = 0.0f, float ramp = 12.0f, float at = 150.0f) {
    kicker_ = content::JumpSite::Kicker(at, height, ramp);
    auto field = std::make_shared<HeightField>();
    field->columns = 41;
    field->rows = 400;
    field->cellSizeX = field->cellSizeZ = 1.0f;
    field->heights.resize(static_cast<size_t>(field->columns) * static_cast<size_t>(field->rows));
    const float z0 = -20.0f;
    for (int r = 0; r < field->rows; ++r)
      for (int col = 0; col < field->columns; ++col)
        field->heights[static_cast<size_t>(r * field->columns + col)] =
            height > 0 ? kicker_.RiseAt(z0 + static_cast<float>(r)) : 0.0f;
    SceneObject* g = engine_.CreateObject("Ground");
    g->SetTag("Ground");
    g->SetPosition(Vec3(-20.0f, 0, z0));
    auto* tc = g->AddComponent<TerrainCollider>();
    tc->SetField(field);
    tc->SetSharedMaterial(PhysicsMaterial::Make("DirtGround", 0.85f, 0.95f));
    // Wide level ground around the strip, for slides that leave it.
    SceneObject* flat = engine_.CreateObject("Flat");
    flat->SetPosition(Vec3(0, -0.5f, 0));
    auto* box = flat->AddComponent<BoxCollider>();
    box->SetSize(Vec3(2000, 0.98f, 2000));
    box->SetSharedMaterial(PhysicsMaterial::Make("DirtGround", 0.85f, 0.95f));
    flat->SetTag("Ground");
  }

  void Spawn() {
    const auto v = static_cast<size_t>(vehicle_);
    SceneObject* root =
        engine_.Instantiate(content_.vehicles.vehicles[v], "Vehicle", Vec3(0, 1.2f, 0), IdentityQuat());
    car = root->GetComponent<RovanPlayer>();
    driver = engine_.CreateObject("Controls")->AddComponent<RovanInput>();
    driver->desktopAxes = false;
    driver->vehicleController = car;
    jump = engine_.CreateObject("Air control")->AddComponent<JumpController>();
    const auto& air = content_.run.airControl;
    const auto& tyres = content_.vehicles.upgrades[v].wheels[0];
    jump->strengthInAir = moon_ ? air.moonStrengthInAir : air.strengthInAir;
    jump->strengthOnGround = moon_ ? 0.0f : tyres.rotationOnGroundStrength;
    jump->delayInAir = moon_ ? air.moonDelayInAirS : air.delayInAirS;
    engine_.Frame(0.0f);
    for (auto& w : car->wheels)
      if (w->wheelMaterial)
        w->wheelMaterial->dynamicFriction = w->wheelMaterial->staticFriction = tyres.friction;
    Run(1.0f);
  }

  void Run(float seconds) {
    const int n = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < n; ++i) engine_.Frame(kStep);
  }
  void Drive(float motor, float steering) {
    driver->SetMotor(motor);
    driver->SetSteering(steering);
  }
  // Keeps the vehicle on x = 0 heading +z (a light hand on the wheel).
  float HoldLine() const {
    const Vec3 f = Forward(car->getRotation());
    return std::clamp(-0.08f * car->getPosition().x - 1.2f * f.x, -1.0f, 1.0f);
  }

  // Full throttle up to speed, then `steerFor` seconds of full lock (a flick first steers the other
  // way for 0.4 s), measured as the drift detector reads the vehicle.
  SlideFigures Corner(float runUp, float steerFor, bool flick) {
    for (float t = 0; t < runUp; t += kStep) {
      Drive(1.0f, HoldLine());
      engine_.Frame(kStep);
    }
    const auto& d = content_.run.tricks.drift;
    SlideFigures f;
    float slide = 0;
    for (float t = 0; t < steerFor; t += kStep) {
      Drive(1.0f, flick && t < 0.4f ? -1.0f : 1.0f);
      engine_.Frame(kStep);
      const float lateral = std::fabs(car->getLateralVelocity());
      const bool fast = std::fabs(car->getForwardVelocity()) >= d.minimumForwardSpeedMS;
      if (car->isGrounded() && fast) f.peakLateral = std::max(f.peakLateral, lateral);
      const bool paying = lateral >= d.minimumLateralSpeedMS && lateral <= d.maximumLateralSpeedMS;
      slide = car->isGrounded() && fast && paying ? slide + kStep : 0.0f;
      f.longestDrift = std::max(f.longestDrift, slide);
      const Vec3 face = Forward(car->getRotation());
      const Vec3 go = car->getPhysicsBody()->Velocity();
      if (glm::length(Vec3(go.x, 0, go.z)) > 3.0f) {
        float off = std::fabs(std::atan2(face.x, face.z) - std::atan2(go.x, go.z)) * kRad2Deg;
        if (off > 180.0f) off = 360.0f - off;
        f.spun = f.spun || off > 120.0f;
      }
    }
    return f;
  }

  // Full throttle at the kicker; from take-off the stick turns the body the way of `direction` (1 throttle
  // for a front flip, -1 brake for a back flip) as a player lands one: full until the turn left can be
  // stopped in time, then against it, so the vehicle comes round wheels-down.
  JumpFigures Jump(float direction) {
    JumpFigures f;
    bool flying = false, landed = false;
    float old = car->getPitchAngle(), t = 0, sinceLanding = 0;
    FlipState flip;
    for (int i = 0; i < 3000 && sinceLanding < 1.0f; ++i) {
      const bool inAir = car->inAir();
      if (inAir && !flying && !landed && car->getPosition().z > kicker_.zStart) {
        flying = true;
        f.takeoffSpeed = car->getForwardVelocity();
        t = 0;
      }
      if (flying && !inAir && t > 0.1f) {
        flying = false;
        landed = true;
      }
      if (flying) {
        t += kStep;
        f.airTime = std::max(f.airTime, t);
        const float p = car->getPitchAngle();
        f.turned += std::fabs(p - old);
        const float spin = direction * car->getCarBody()->getForwardAngularVelocity().x;
        f.peakSpin = std::max(f.peakSpin, spin);
        Drive(direction * FlipStick(f.turned, spin, t, flip), 0.0f);
        f.spinUp = flip.rate;
      } else if (landed) {
        sinceLanding += kStep;
        Drive(0.0f, 0.0f);
      } else {
        Drive(1.0f, HoldLine());
      }
      old = car->getPitchAngle();
      engine_.Frame(kStep);
    }
    f.upright = landed && Up(car->getRotation()).y > 0.6f;
    f.speedAfter = car->getForwardVelocity();
    return f;
  }

  struct FlipState {
    float spinAt = 0, pushed = 0, rate = 0;
  };
  // The stick for a flip turned `turned` degrees so far at `spin` rad/s: the quickest spin-up the air
  // control gave while pushed full is what it can take away again before the wheels come round.
  float FlipStick(float turned, float spin, float t, FlipState& s) const {
    if (t <= jump->delayInAir) {
      s.spinAt = spin;
      return 1.0f;
    }
    if (s.pushed > 0.1f) s.rate = std::max(s.rate, (spin - s.spinAt) / s.pushed);
    const float left = std::max(flipTarget - turned, 0.0f) * kDeg2Rad;
    if (s.rate == 0.0f || spin < std::sqrt(2.0f * s.rate * left)) {
      s.pushed += kStep;
      return 1.0f;
    }
    return -1.0f;
  }

  static constexpr float kStep = 0.02f;
  float flipTarget = 385.0f;  // degrees the stick aims to turn the body
  RovanPlayer* car = nullptr;
  RovanInput* driver = nullptr;
  JumpController* jump = nullptr;

 private:
  const StuntContent& content_;
  Engine engine_;
  PhysicsSystem physics_;
  bool moon_ = false;
  int vehicle_ = 0;
  content::JumpSite kicker_;
};

}  // namespace ridgeline::test
