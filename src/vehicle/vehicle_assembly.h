#pragma once
// Vehicle tuning as data (JSON) and the assembly of a joint-based vehicle from it, plus the proving
// grounds the vehicle is tried on (flat, a slope, rolling hills).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/physics/physics.h"
#include "vehicle/rovan_body.h"

namespace ridgeline {

class Engine;
class RovanPlayer;

struct WheelTuning {
  std::string name;
  Vec3 position{0.0f};  // under the vehicle root
  bool steering = true;
  bool motor = true;
  bool handbrake = true;
  bool invertSteering = false;
  float tankControl = 0.0f;
  float radius = 0.4f, mass = 1.0f, friction = 1.0f;
  float suspensionSpring = 1000.0f, suspensionDamper = 20.0f;
  float steeringMaxAngle = 30.0f, steeringSpring = 1000.0f, steeringDamper = 10.0f, minDriftSpeed = 1.0f;
  float motorMaxSpeed = 50.0f, motorAcceleration = 500.0f, motorDrag = 100.0f;
  float brakingForce = 200.0f, minBrakingSpeed = 3.0f;
};

struct CounterTuning {
  CounterMode mode = CounterMode::Never;
  float targetAngle = 0.0f, force = 1.0f, smoothing = 5.0f;
};

struct VehicleTuning {
  std::string name = "Vehicle";
  float bodyMass = 10.0f;
  Vec3 centerOfMass{0.0f};
  Vec3 bodySize{1.6f, 0.5f, 3.4f};
  CounterTuning roll{CounterMode::Always, 0, 1, 5};
  CounterTuning pitch{CounterMode::InAir, 0, 1, 5};
  std::vector<WheelTuning> wheels;
};

// Reads and checks a tuning file. On any problem returns nothing and sets `error` to a message naming
// the file and the field.
std::optional<VehicleTuning> LoadVehicleTuning(const std::filesystem::path& file, std::string* error);
std::optional<VehicleTuning> ParseVehicleTuning(const std::string& json, const std::string& source,
                                                std::string* error);

// Builds root (RovanPlayer) -> body (RovanBody, box collider) and one child per wheel (RovanWheel).
// The chains are built when the controller starts (before the next frame or step).
RovanPlayer* AssembleVehicle(Engine& engine, const VehicleTuning& tuning, const Vec3& position,
                             const Quat& rotation = IdentityQuat(), SceneObject* parent = nullptr);

// Grounds, tagged "Ground", with the instanced material "DirtGround (Instance)".
SceneObject* BuildFlatGround(Engine& engine, float size = 400.0f);
// A plane rising along +z at `degrees`, starting at the origin, with flat ground before it.
SceneObject* BuildSlope(Engine& engine, float degrees, float length = 200.0f);
// Rolling hills along +z (a heightfield), `length` long, 40 m wide, centred on x = 0.
SceneObject* BuildHills(Engine& engine, float length = 600.0f, float amplitude = 1.0f,
                        float wavelength = 30.0f);
// Height of BuildHills' surface at (x, z), for placing things on it.
float HillsHeight(float x, float z, float amplitude = 1.0f, float wavelength = 30.0f);

}  // namespace ridgeline
