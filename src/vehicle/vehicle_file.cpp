// The vehicle files (src/content/vehicles/*.json) as the strict content reader sees them: every shared
// wheel value once under "wheelDefaults", each wheel its name, place and what it does differently.

#include <cmath>

#include "platform/json/content_reader.h"
#include "vehicle/vehicle_assembly.h"

template <>
struct ridgeline::json::Convert<ridgeline::Vec3> {
  using From = std::array<float, 3>;
  // The fixed array of three is taken in x, y, z order.
  static std::string Make(const From& a, Vec3& out) {
    out = Vec3(a[0], a[1], a[2]);
    return "";
  }
};

// [[time, value], ...] with increasing times; straight segments between the keys.
template <>
struct ridgeline::json::Convert<ridgeline::AnimationCurve> {
  using From = std::vector<std::array<float, 2>>;
  // Gives neighbouring keys a shared slope so the curve runs straight between them. With [[0, 1],
  // [10, 0.5], [20, 0.5]] the slopes are -0.05 and 0, so the middle key enters at -0.05 and leaves
  // at 0.
  static std::string Make(const From& pairs, AnimationCurve& out) {
    const char* what = "must be a list of [time, value] pairs with increasing times";
    if (pairs.empty()) return what;
    std::vector<Keyframe> keys;
    for (const auto& [time, value] : pairs) {
      // Equal times are refused as well as falling ones: the slope below divides by the time
      // difference, which must be positive.
      if (!keys.empty() && time <= keys.back().time) return what;
      keys.push_back({time, value, 0.0f, 0.0f});
    }
    // Comparing i + 1 with the size keeps the loop from running for a single key, whose tangents
    // stay 0, as do the first key's inTangent and the last key's outTangent.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
      keys[i].outTangent = slope;
      keys[i + 1].inTangent = slope;
    }
    out = AnimationCurve(std::move(keys));
    return "";
  }
};

template <>
struct ridgeline::json::Convert<ridgeline::Rgba> {
  using From = std::vector<float>;
  static std::string Make(const From& values, Rgba& out) {
    // Starting from a fresh Rgba makes a three-value colour opaque: [1, 0, 0] leaves alpha at 1
    // whatever out held before.
    out = Rgba{};
    // The loop has no limit of its own, and Rgba holds four floats, so fields of this type are
    // declared with kRgbOrRgba.
    for (size_t i = 0; i < values.size(); ++i) out[i] = values[i];
    return "";
  }
};

namespace ridgeline {

namespace {

using json::Count;
using json::Range;

constexpr Range kMetres{-20, 20, "m"};
constexpr Count kRgbOrRgba{3, 4};
constexpr Range kUnit{0, 1};

constexpr std::pair<const char*, ModelPart::Shape> kShapes[] = {
    {"box", ModelPart::Shape::Box},           {"roundedBox", ModelPart::Shape::RoundedBox},
    {"cylinder", ModelPart::Shape::Cylinder}, {"sphere", ModelPart::Shape::Sphere},
    {"capsule", ModelPart::Shape::Capsule},   {"cone", ModelPart::Shape::Cone},
    {"torus", ModelPart::Shape::Torus}};

// Strict on every axis: a single zero fails it.
bool Positive(const Vec3& v) { return v.x > 0 && v.y > 0 && v.z > 0; }

// The whole file of a physics-only vehicle: its tuning and a note on the units.
struct TuningFile {
  VehicleTuning tuning;
  std::string units;
  template <typename V>
  void Visit(V& v) {
    // Accepted so that a file may carry the note; no value is converted by it.
    v.Optional("units", units);
    // Passing the same visitor on, without a key, puts the tuning's fields at the top level of the
    // file beside units.
    tuning.Visit(v);
  }
};

struct ContentFile {
  VehicleContent content;
  std::string units;
  template <typename V>
  void Visit(V& v) {
    v.Optional("units", units);
    content.Visit(v);
  }
};

}  // namespace

template <typename V>
void WheelTuning::Visit(V& v) {
  // Name and position are asked for through Each because they belong to the single wheel and are
  // not taken from wheelDefaults.
  v.Each("name", name);
  v.Each("position", position, kMetres);
  // The lower bounds of radius and mass stay above zero, so a massless or zero-sized wheel cannot
  // be loaded.
  v("radius", radius, Range{0.01, 10, "m"});
  v("mass", mass, Range{0.01, 1e4, "kg"});
  v("friction", friction, Range{0, 10});
  v("suspensionSpring", suspensionSpring, Range{0, 1e7, "N/m"});
  v("suspensionDamper", suspensionDamper, Range{0, 1e6, "N s/m"});
  v("steering", steering);
  v("steeringMaxAngle", steeringMaxAngle, Range{0, 90, "degrees"});
  v("steeringSpring", steeringSpring, Range{0, 1e7});
  v("steeringDamper", steeringDamper, Range{0, 1e6});
  v("invertSteering", invertSteering);
  v("minDriftSpeed", minDriftSpeed, Range{0, 1e3, "m/s"});
  v("motor", motor);
  v("motorMaxSpeed", motorMaxSpeed, Range{0, 1e3, "m/s"});
  v("motorAcceleration", motorAcceleration, Range{0, 1e5, "m/s per second"});
  v("motorDrag", motorDrag, Range{0, 1e5});
  v("brakingForce", brakingForce, Range{0, 1e5});
  v("minBrakingSpeed", minBrakingSpeed, Range{0, 1e3, "m/s"});
  v("handbrake", handbrake);
  v("tankControl", tankControl, Range{-10, 10});
  v("steeringOverSpeed", steeringOverSpeed);
  v("steeringOverSpeedDrift", steeringOverSpeedDrift);
  v("motorAccelerationOverSpeed", motorAccelerationOverSpeed);
}

template <typename V>
void CounterTuning::Visit(V& v) {
  v("mode", mode, Range{0, 5});
  v("targetAngle", targetAngle, Range{-180, 180, "degrees"});
  v("force", force, Range{0, 1e4, "rad/s"});
  v("smoothing", smoothing, Range{0, 1e4, "per second"});
  v("overSpeed", overSpeed);
}

namespace {
// "body" of a vehicle file: the tuning's body fields.
struct BodySection {
  // A reference, so the values read land directly in the VehicleTuning being visited.
  VehicleTuning& t;
  template <typename V>
  void Visit(V& v) {
    v("mass", t.bodyMass, Range{0.01, 1e5, "kg"});
    v("centerOfMass", t.centerOfMass, kMetres);
    v("size", t.bodySize, kMetres);
    // kMetres runs from -20 to 20, so a size of [1.6, 0, 3.4] passes the range and is stopped by
    // this rule.
    v.Rule(Positive(t.bodySize), "size", "must be positive");
    v("rollCounter", t.roll);
    v("pitchCounter", t.pitch);
  }
};
}  // namespace

template <typename V>
void VehicleTuning::Visit(V& v) {
  v("name", name);
  v.Rule(!name.empty(), "name", "must not be empty");
  v.Optional("id", id, Range{0, 100});
  BodySection body{*this};
  v("body", body);
  // Starts from WheelTuning's own member defaults. It has to be read before the wheels, since
  // Items takes it as the base for them.
  WheelTuning defaults;
  v.Defaults("wheelDefaults", defaults);
  v.Items("wheels", wheels, defaults, Count{1, 16});
}

template <typename V>
void VehicleUpgrades::Engine::Visit(V& v) {
  v("motorMaxSpeed", motorMaxSpeed, Range{0, 1e3, "m/s"});
}
template <typename V>
void VehicleUpgrades::Fuel::Visit(V& v) {
  v("maxFuel", maxFuel, Range{1, 1e6, "fuel units"});
}
template <typename V>
void VehicleUpgrades::Wheels::Visit(V& v) {
  v("friction", friction, Range{0, 10});
  v("rotationOnGroundStrength", rotationOnGroundStrength, Range{0, 100});
}
template <typename V>
void VehicleUpgrades::Suspension::Visit(V& v) {
  v("suspensionSpring", suspensionSpring, Range{0, 1e7, "N/m"});
  v("suspensionDamper", suspensionDamper, Range{0, 1e6, "N s/m"});
  v("suspensionDistance", suspensionDistance, Range{-5, 5, "m"});
  v("rearAccelMultiplier", rearAccelMultiplier, Range{0, 10});
}
template <typename V>
void VehicleUpgrades::Visit(V& v) {
  // Equal minimum and maximum: a track with four or six levels is refused, which keeps a level
  // from 0 to 4 a valid index in all four.
  constexpr Count kFive{kLevels, kLevels};
  v("acceleration", acceleration, Range{0, 1e5, "m/s per second"});
  v("engine", engine, kFive);
  v("fuel", fuel, kFive);
  v("wheels", wheels, kFive);
  v("suspension", suspension, kFive);
}

template <typename V>
void FuelTankTuning::Visit(V& v) {
  v("drivingBurn", drivingBurn, Range{0, 1e3, "per second"});
  v("passiveBurn", passiveBurn, Range{0, 1e3, "per second"});
  v("terrainMultiplier", terrainMultiplier, Range{0.01, 100});
  v("gameOverTime", gameOverTime, Range{0, 60, "s"});
  v("speedToBurn", speedToBurn);  // absent: 1 at every speed
}

template <typename V>
void ModelPart::Visit(V& v) {
  v("shape", shape, json::Names(kShapes));
  v("size", size, kMetres);
  // Only x must be above zero, because some shapes leave the other components unused: a sphere of
  // [0.8, 0, 0] is accepted, while [0, 1, 1] is refused.
  v.Rule(size.x > 0 && size.y >= 0 && size.z >= 0, "size", "must be positive");
  v.Optional("position", position, kMetres);
  v.Optional("rotation", rotation, Range{-360, 360, "degrees"});
  v.Optional("color", color, kRgbOrRgba, kUnit);
}

namespace {
struct CameraSection {
  VehicleContent& c;
  template <typename V>
  void Visit(V& v) {
    v("start", c.cameraStart, kMetres);
    v("end", c.cameraEnd, kMetres);
  }
};
struct ModelSection {
  VehicleContent& c;
  template <typename V>
  void Visit(V& v) {
    v("body", c.body, Count{1, 200});
    v("wheel", c.wheel, Count{1, 50});
  }
};
struct GhostSection {
  VehicleContent& c;
  template <typename V>
  void Visit(V& v) {
    v("color", c.ghostColor, kRgbOrRgba, kUnit);
  }
};
}  // namespace

template <typename V>
void VehicleContent::Visit(V& v) {
  // The tuning's keys share the top level with the sections below, so the physics part reads the
  // same in both kinds of file.
  tuning.Visit(v);
  v("upgrades", upgrades);
  v("fuelTank", fuelTank);
  CameraSection camera{*this};
  v("camera", camera);
  ModelSection model{*this};
  v("model", model);
  GhostSection ghost{*this};
  v("ghost", ghost);
  v("rocketLaunchPoint", rocketLaunchPoint, kMetres);
}

std::optional<VehicleTuning> ParseVehicleTuning(const std::string& json, const std::string& source,
                                                std::string* error) {
  // Read into a local, so a failure part-way returns nothing instead of a half-filled tuning.
  TuningFile file;
  if (!json::ReadContent(json, source, file, error)) return std::nullopt;
  return file.tuning;
}

std::optional<VehicleContent> ParseVehicleContent(const std::string& json, const std::string& source,
                                                  std::string* error) {
  ContentFile file;
  if (!json::ReadContent(json, source, file, error)) return std::nullopt;
  return file.content;
}

// Differs from ParseVehicleContent in taking a path, so the reader opens the file itself.
std::optional<VehicleContent> LoadVehicleContent(const std::filesystem::path& file, std::string* error) {
  ContentFile content;
  if (!json::LoadContent(file, content, error)) return std::nullopt;
  return content.content;
}

std::optional<VehicleTuning> LoadVehicleTuning(const std::filesystem::path& file, std::string* error) {
  TuningFile tuning;
  if (!json::LoadContent(file, tuning, error)) return std::nullopt;
  return tuning.tuning;
}

}  // namespace ridgeline
