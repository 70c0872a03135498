#pragma once
// Vehicle tuning as data (JSON, read in vehicle_file.cpp) and the assembly of a joint-based vehicle
// from it (vehicle_assembly.cpp).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/curve.h"
#include "platform/base/math.h"
#include "platform/physics/physics.h"
#include "vehicle/rovan_body.h"

namespace ridgeline {

class Engine;
class RovanPlayer;
struct FloorKinds;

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
  // Curves as [[time, value], ...] with straight segments; absent keeps the wheel's flat default.
  std::optional<AnimationCurve> steeringOverSpeed, steeringOverSpeedDrift, motorAccelerationOverSpeed;
  template <typename V>
  void Visit(V& v);
};

struct CounterTuning {
  CounterMode mode = CounterMode::Never;
  float targetAngle = 0.0f, force = 1.0f, smoothing = 5.0f;
  std::optional<AnimationCurve> overSpeed;
  template <typename V>
  void Visit(V& v);
};

struct VehicleTuning {
  std::string name = "Vehicle";
  int id = 0;  // the controller's model number; 4 is the tank-steered one
  float bodyMass = 10.0f;
  Vec3 centerOfMass{0.0f};
  Vec3 bodySize{1.6f, 0.5f, 3.4f};
  CounterTuning roll{CounterMode::Always, 0, 1, 5, std::nullopt};
  CounterTuning pitch{CounterMode::InAir, 0, 1, 5, std::nullopt};
  std::vector<WheelTuning> wheels;
  // Not in the vehicle file: the game's floor kinds, given to every wheel (see FloorKinds).
  std::shared_ptr<const FloorKinds> floorKinds;
  template <typename V>
  void Visit(V& v);
};

// The upgrade tracks, also the index into a vehicle's saved upgrades.
enum class Upgrade : int { Engine = 0, Fuel = 1, Suspension = 2, Tires = 3 };

// What each of the five levels of a vehicle's four upgrade tracks is worth.
struct VehicleUpgrades {
  static constexpr int kLevels = 5;
  struct Engine {
    float motorMaxSpeed = 20.0f;
    template <typename V>
    void Visit(V& v);
  };
  struct Fuel {
    int maxFuel = 100;
    template <typename V>
    void Visit(V& v);
  };
  struct Wheels {
    float friction = 1.0f;
    float rotationOnGroundStrength = 0.0f;
    template <typename V>
    void Visit(V& v);
  };
  struct Suspension {
    float suspensionSpring = 1000.0f, suspensionDamper = 60.0f;
    float suspensionDistance = 0.0f;  // the wheels' attachment height (suspensionOffset.y)
    float rearAccelMultiplier = 1.0f;
    template <typename V>
    void Visit(V& v);
  };
  float acceleration = 300.0f;  // every driven wheel's motorAcceleration before the rear factor
  std::vector<Engine> engine = std::vector<Engine>(kLevels);
  std::vector<Fuel> fuel = std::vector<Fuel>(kLevels);
  std::vector<Wheels> wheels = std::vector<Wheels>(kLevels);
  std::vector<Suspension> suspension = std::vector<Suspension>(kLevels);
  template <typename V>
  void Visit(V& v);
};

struct FuelTankTuning {
  float drivingBurn = 3.0f, passiveBurn = 0.3f, terrainMultiplier = 1.5f, gameOverTime = 3.0f;
  std::optional<AnimationCurve> speedToBurn;  // burn factor over |forward-velocity ratio|; absent: flat 1
  template <typename V>
  void Visit(V& v);
};

// Red, green, blue and alpha 0..1, written [r, g, b] or [r, g, b, a] in the files.
struct Rgba {
  float values[4] = {1, 1, 1, 1};
  float operator[](size_t i) const { return values[i]; }
  float& operator[](size_t i) { return values[i]; }
};

// One primitive of a vehicle's look, placed under the body (or a wheel).
struct ModelPart {
  enum class Shape { Box, RoundedBox, Cylinder, Sphere, Capsule, Cone, Torus };
  Shape shape = Shape::Box;
  Vec3 size{1.0f};  // box: extents; cylinder/cone: (diameter, height, -); sphere: (diameter); capsule:
                    // (diameter, height); torus: (outer diameter, tube diameter)
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};  // Euler degrees
  Rgba color;
  template <typename V>
  void Visit(V& v);
};

// Everything a vehicle file holds: its physics tuning plus the game's values around it.
struct VehicleContent {
  VehicleTuning tuning;
  VehicleUpgrades upgrades;
  FuelTankTuning fuelTank;
  Vec3 cameraStart{0, 0.5f, 0}, cameraEnd{0, 1, -3};
  std::vector<ModelPart> body;   // under the body object
  std::vector<ModelPart> wheel;  // under every visible wheel, scaled by nothing: metres
  Rgba ghostColor{{0.6f, 0.8f, 1.0f, 0.45f}};
  std::optional<Vec3> rocketLaunchPoint;  // under the body
  template <typename V>
  void Visit(V& v);
};

// Reads and checks a tuning file (src/content/vehicles/README.md) through the strict content reader. On
// any problem returns nothing and sets `error` to "<file>: field <path>: <reason>".
std::optional<VehicleTuning> LoadVehicleTuning(const std::filesystem::path& file, std::string* error);
std::optional<VehicleTuning> ParseVehicleTuning(const std::string& json, const std::string& source,
                                                std::string* error);

// A full vehicle file (tuning plus "upgrades", "fuelTank", "camera", "model", "ghost" and optionally
// "rocketLaunchPoint"); the same file/field error messages as the tuning.
std::optional<VehicleContent> LoadVehicleContent(const std::filesystem::path& file, std::string* error);
std::optional<VehicleContent> ParseVehicleContent(const std::string& json, const std::string& source,
                                                  std::string* error);

// Builds root (RovanPlayer) -> body (RovanBody, box collider) and one child per wheel (RovanWheel).
// The chains are built when the controller starts (before the next frame or step). The wheels are
// GroundDetectingWheels.
RovanPlayer* AssembleVehicle(Engine& engine, const VehicleTuning& tuning, const Vec3& position,
                             const Quat& rotation = IdentityQuat(), SceneObject* parent = nullptr);
// The same under an existing root (a template's).
RovanPlayer* AssembleVehicleInto(SceneObject& root, const VehicleTuning& tuning);

}  // namespace ridgeline
