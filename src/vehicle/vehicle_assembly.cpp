#include "vehicle/vehicle_assembly.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <initializer_list>
#include <fstream>
#include <sstream>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/ground_detector.h"
#include "vehicle/rovan_player.h"
#include "vehicle/rovan_wheel.h"

namespace ridgeline {

namespace {

struct Reader {
  std::string source;
  std::string* error;
  bool ok = true;

  void Fail(const std::string& field, const std::string& what) {
    if (!ok) return;
    ok = false;
    if (error) *error = source + ": " + field + ": " + what;
  }
  // Optional number in [lo, hi]; missing keeps the default.
  void Number(const rapidjson::Value& obj, const char* key, const std::string& path, float& out, float lo,
              float hi) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return;
    if (!it->value.IsNumber()) return Fail(path + key, "must be a number");
    double v = it->value.GetDouble();
    if (!(v >= lo && v <= hi)) {
      std::ostringstream m;
      m << "must be between " << lo << " and " << hi << " (got " << v << ")";
      return Fail(path + key, m.str());
    }
    out = static_cast<float>(v);
  }
  void Bool(const rapidjson::Value& obj, const char* key, const std::string& path, bool& out) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return;
    if (!it->value.IsBool()) return Fail(path + key, "must be true or false");
    out = it->value.GetBool();
  }
  void Vector(const rapidjson::Value& obj, const char* key, const std::string& path, Vec3& out,
              bool required) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) {
      if (required) Fail(path + key, "is missing");
      return;
    }
    const auto& a = it->value;
    if (!a.IsArray() || a.Size() != 3 || !a[0].IsNumber() || !a[1].IsNumber() || !a[2].IsNumber())
      return Fail(path + key, "must be an array of three numbers");
    out = Vec3(a[0].GetFloat(), a[1].GetFloat(), a[2].GetFloat());
  }
  // [[time, value], ...], times increasing; straight segments between the keys.
  void Curve(const rapidjson::Value& obj, const char* key, const std::string& path,
             std::optional<AnimationCurve>& out) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return;
    const auto& a = it->value;
    const char* what = "must be a list of [time, value] pairs with increasing times";
    if (!a.IsArray() || a.Size() == 0) return Fail(path + key, what);
    std::vector<Keyframe> keys;
    for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
      const auto& k = a[i];
      if (!k.IsArray() || k.Size() != 2 || !k[0].IsNumber() || !k[1].IsNumber()) return Fail(path + key, what);
      Keyframe f;
      f.time = k[0].GetFloat();
      f.value = k[1].GetFloat();
      if (!keys.empty() && f.time <= keys.back().time) return Fail(path + key, what);
      keys.push_back(f);
    }
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
      keys[i].outTangent = slope;
      keys[i + 1].inTangent = slope;
    }
    out = AnimationCurve(std::move(keys));
  }
  void Counter(const rapidjson::Value& obj, const char* key, CounterTuning& out) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return;
    if (!it->value.IsObject()) return Fail(std::string("body.") + key, "must be an object");
    std::string path = std::string("body.") + key + ".";
    float mode = static_cast<float>(out.mode);
    Number(it->value, "mode", path, mode, 0, 5);
    if (mode != std::floor(mode)) Fail(path + "mode", "must be a whole number 0..5");
    out.mode = static_cast<CounterMode>(static_cast<int>(mode));
    Number(it->value, "targetAngle", path, out.targetAngle, -180, 180);
    Number(it->value, "force", path, out.force, 0, 1e4f);
    Number(it->value, "smoothing", path, out.smoothing, 0, 1e4f);
    Curve(it->value, "overSpeed", path, out.overSpeed);
  }
  // A misspelt field would otherwise fall back to its default without a word.
  void OnlyKnown(const rapidjson::Value& obj, const std::string& path, std::initializer_list<const char*> known) {
    for (auto m = obj.MemberBegin(); m != obj.MemberEnd() && ok; ++m) {
      const std::string name = m->name.GetString();
      bool found = false;
      for (const char* k : known) found = found || name == k;
      if (!found) Fail(path + name, "is not a known field");
    }
  }
  void Wheel(const rapidjson::Value& obj, const std::string& path, WheelTuning& w) {
    OnlyKnown(obj, path,
              {"name", "position", "radius", "mass", "friction", "suspensionSpring", "suspensionDamper",
               "steeringMaxAngle", "steeringSpring", "steeringDamper", "minDriftSpeed", "motorMaxSpeed",
               "motorAcceleration", "motorDrag", "brakingForce", "minBrakingSpeed", "tankControl", "steering",
               "motor", "handbrake", "invertSteering", "steeringOverSpeed", "steeringOverSpeedDrift",
               "motorAccelerationOverSpeed"});
    Number(obj, "radius", path, w.radius, 0.01f, 10);
    Number(obj, "mass", path, w.mass, 0.01f, 1e4f);
    Number(obj, "friction", path, w.friction, 0, 10);
    Number(obj, "suspensionSpring", path, w.suspensionSpring, 0, 1e7f);
    Number(obj, "suspensionDamper", path, w.suspensionDamper, 0, 1e6f);
    Number(obj, "steeringMaxAngle", path, w.steeringMaxAngle, 0, 90);
    Number(obj, "steeringSpring", path, w.steeringSpring, 0, 1e7f);
    Number(obj, "steeringDamper", path, w.steeringDamper, 0, 1e6f);
    Number(obj, "minDriftSpeed", path, w.minDriftSpeed, 0, 1e3f);
    Number(obj, "motorMaxSpeed", path, w.motorMaxSpeed, 0, 1e3f);
    Number(obj, "motorAcceleration", path, w.motorAcceleration, 0, 1e5f);
    Number(obj, "motorDrag", path, w.motorDrag, 0, 1e5f);
    Number(obj, "brakingForce", path, w.brakingForce, 0, 1e5f);
    Number(obj, "minBrakingSpeed", path, w.minBrakingSpeed, 0, 1e3f);
    Number(obj, "tankControl", path, w.tankControl, -10, 10);
    Bool(obj, "steering", path, w.steering);
    Bool(obj, "motor", path, w.motor);
    Bool(obj, "handbrake", path, w.handbrake);
    Bool(obj, "invertSteering", path, w.invertSteering);
    Curve(obj, "steeringOverSpeed", path, w.steeringOverSpeed);
    Curve(obj, "steeringOverSpeedDrift", path, w.steeringOverSpeedDrift);
    Curve(obj, "motorAccelerationOverSpeed", path, w.motorAccelerationOverSpeed);
  }
};

}  // namespace

namespace {

bool ParseDocument(rapidjson::Document& doc, const std::string& json, const std::string& source,
                   std::string* error) {
  doc.Parse(json.c_str(), json.size());
  if (doc.HasParseError()) {
    if (error) {
      std::ostringstream m;
      m << source << ": not valid JSON at offset " << doc.GetErrorOffset() << ": "
        << rapidjson::GetParseError_En(doc.GetParseError());
      *error = m.str();
    }
    return false;
  }
  if (!doc.IsObject()) {
    if (error) *error = source + ": (top): must be an object";
    return false;
  }
  return true;
}

std::optional<VehicleTuning> ReadTuning(const rapidjson::Document& doc, Reader& r) {
  VehicleTuning t;
  if (auto it = doc.FindMember("id"); it != doc.MemberEnd()) {
    if (it->value.IsInt() && it->value.GetInt() >= 0)
      t.id = it->value.GetInt();
    else
      r.Fail("id", "must be a whole number 0 or more");
  }
  if (auto it = doc.FindMember("name"); it != doc.MemberEnd()) {
    if (it->value.IsString() && it->value.GetStringLength() > 0)
      t.name = it->value.GetString();
    else
      r.Fail("name", "must be a non-empty text");
  }
  auto body = doc.FindMember("body");
  if (body == doc.MemberEnd() || !body->value.IsObject()) {
    r.Fail("body", "is missing or not an object");
    return std::nullopt;
  }
  r.OnlyKnown(body->value, "body.", {"mass", "centerOfMass", "size", "rollCounter", "pitchCounter"});
  r.Number(body->value, "mass", "body.", t.bodyMass, 0.01f, 1e5f);
  r.Vector(body->value, "centerOfMass", "body.", t.centerOfMass, false);
  r.Vector(body->value, "size", "body.", t.bodySize, true);
  if (r.ok && (t.bodySize.x <= 0 || t.bodySize.y <= 0 || t.bodySize.z <= 0))
    r.Fail("body.size", "must be positive");
  r.Counter(body->value, "rollCounter", t.roll);
  r.Counter(body->value, "pitchCounter", t.pitch);
  WheelTuning defaults;
  if (auto it = doc.FindMember("wheelDefaults"); it != doc.MemberEnd()) {
    if (!it->value.IsObject())
      r.Fail("wheelDefaults", "must be an object");
    else
      r.Wheel(it->value, "wheelDefaults.", defaults);
  }
  auto wheels = doc.FindMember("wheels");
  if (wheels == doc.MemberEnd() || !wheels->value.IsArray()) {
    r.Fail("wheels", "is missing or not an array");
    return std::nullopt;
  }
  for (rapidjson::SizeType i = 0; i < wheels->value.Size() && r.ok; ++i) {
    const auto& w = wheels->value[i];
    std::string path = "wheels[" + std::to_string(i) + "].";
    if (!w.IsObject()) {
      r.Fail(path.substr(0, path.size() - 1), "must be an object");
      break;
    }
    WheelTuning wt = defaults;
    auto name = w.FindMember("name");
    if (name == w.MemberEnd() || !name->value.IsString() || name->value.GetStringLength() == 0) {
      r.Fail(path + "name", "is missing or empty");
      break;
    }
    wt.name = name->value.GetString();
    r.Vector(w, "position", path, wt.position, true);
    r.Wheel(w, path, wt);
    t.wheels.push_back(wt);
  }
  if (!r.ok) return std::nullopt;
  return t;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fixed-length array of objects under obj[key]; each element is handed to `each`.
template <typename F>
void Table(Reader& r, const rapidjson::Value& obj, const char* key, const std::string& path, F&& each) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsArray()) return r.Fail(path + key, "is missing or not an array");
  if (it->value.Size() != VehicleUpgrades::kLevels)
    return r.Fail(path + key, "must have " + std::to_string(VehicleUpgrades::kLevels) + " levels (got " +
                                  std::to_string(it->value.Size()) + ")");
  for (rapidjson::SizeType i = 0; i < it->value.Size() && r.ok; ++i) {
    std::string at = path + key + "[" + std::to_string(i) + "]";
    if (!it->value[i].IsObject()) return r.Fail(at, "must be an object");
    each(it->value[i], at + ".", static_cast<size_t>(i));
  }
}

void Color4(Reader& r, const rapidjson::Value& obj, const char* key, const std::string& path, float* out) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd()) return;
  const auto& a = it->value;
  if (!a.IsArray() || (a.Size() != 3 && a.Size() != 4)) return r.Fail(path + key, "must be 3 or 4 numbers 0..1");
  for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
    if (!a[i].IsNumber() || a[i].GetDouble() < 0 || a[i].GetDouble() > 1)
      return r.Fail(path + key, "must be 3 or 4 numbers 0..1");
    out[i] = a[i].GetFloat();
  }
}

void Parts(Reader& r, const rapidjson::Value& obj, const char* key, const std::string& path,
           std::vector<ModelPart>& out) {
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd()) return;
  if (!it->value.IsArray()) return r.Fail(path + key, "must be an array");
  static const std::pair<const char*, ModelPart::Shape> kShapes[] = {
      {"box", ModelPart::Shape::Box},         {"roundedBox", ModelPart::Shape::RoundedBox},
      {"cylinder", ModelPart::Shape::Cylinder}, {"sphere", ModelPart::Shape::Sphere},
      {"capsule", ModelPart::Shape::Capsule}, {"cone", ModelPart::Shape::Cone},
      {"torus", ModelPart::Shape::Torus}};
  for (rapidjson::SizeType i = 0; i < it->value.Size() && r.ok; ++i) {
    const auto& p = it->value[i];
    std::string at = path + key + "[" + std::to_string(i) + "].";
    if (!p.IsObject()) return r.Fail(at.substr(0, at.size() - 1), "must be an object");
    ModelPart part;
    auto shape = p.FindMember("shape");
    bool known = false;
    if (shape != p.MemberEnd() && shape->value.IsString())
      for (auto& [name, s] : kShapes)
        if (shape->value.GetString() == std::string(name)) part.shape = s, known = true;
    if (!known) return r.Fail(at + "shape", "must be one of box, roundedBox, cylinder, sphere, capsule, cone, torus");
    r.Vector(p, "size", at, part.size, true);
    r.Vector(p, "position", at, part.position, false);
    r.Vector(p, "rotation", at, part.rotation, false);
    Color4(r, p, "color", at, part.color);
    if (r.ok && (part.size.x <= 0 || part.size.y < 0 || part.size.z < 0)) return r.Fail(at + "size", "must be positive");
    out.push_back(part);
  }
}

}  // namespace

std::optional<VehicleTuning> ParseVehicleTuning(const std::string& json, const std::string& source,
                                                std::string* error) {
  rapidjson::Document doc;
  if (!ParseDocument(doc, json, source, error)) return std::nullopt;
  Reader r{source, error};
  return ReadTuning(doc, r);
}

std::optional<VehicleContent> ParseVehicleContent(const std::string& json, const std::string& source,
                                                  std::string* error) {
  rapidjson::Document doc;
  if (!ParseDocument(doc, json, source, error)) return std::nullopt;
  Reader r{source, error};
  auto tuning = ReadTuning(doc, r);
  if (!tuning) return std::nullopt;
  r.OnlyKnown(doc, "", {"name", "id", "units", "body", "wheelDefaults", "wheels", "upgrades", "fuelTank", "camera",
                        "model", "ghost", "rocketLaunchPoint"});
  if (!r.ok) return std::nullopt;
  VehicleContent c;
  c.tuning = *tuning;
  auto up = doc.FindMember("upgrades");
  if (up == doc.MemberEnd() || !up->value.IsObject()) {
    r.Fail("upgrades", "is missing or not an object");
    return std::nullopt;
  }
  VehicleUpgrades& u = c.upgrades;
  const std::string U = "upgrades.";
  r.Number(up->value, "acceleration", U, u.acceleration, 0, 1e5f);
  Table(r, up->value, "engine", U, [&](const rapidjson::Value& v, const std::string& at, size_t i) {
    r.Number(v, "motorMaxSpeed", at, u.engine[i].motorMaxSpeed, 0, 1e3f);
  });
  Table(r, up->value, "fuel", U, [&](const rapidjson::Value& v, const std::string& at, size_t i) {
    float f = static_cast<float>(u.fuel[i].maxFuel);
    r.Number(v, "maxFuel", at, f, 1, 1e6f);
    if (f != std::floor(f)) r.Fail(at + "maxFuel", "must be a whole number");
    u.fuel[i].maxFuel = static_cast<int>(f);
  });
  Table(r, up->value, "wheels", U, [&](const rapidjson::Value& v, const std::string& at, size_t i) {
    r.Number(v, "friction", at, u.wheels[i].friction, 0, 10);
    r.Number(v, "rotationOnGroundStrength", at, u.wheels[i].rotationOnGroundStrength, 0, 100);
  });
  Table(r, up->value, "suspension", U, [&](const rapidjson::Value& v, const std::string& at, size_t i) {
    auto& s = u.suspension[i];
    r.Number(v, "suspensionSpring", at, s.suspensionSpring, 0, 1e7f);
    r.Number(v, "suspensionDamper", at, s.suspensionDamper, 0, 1e6f);
    r.Number(v, "suspensionDistance", at, s.suspensionDistance, -5, 5);
    r.Number(v, "rearAccelMultiplier", at, s.rearAccelMultiplier, 0, 10);
  });
  if (auto it = doc.FindMember("fuelTank"); it != doc.MemberEnd()) {
    if (!it->value.IsObject()) {
      r.Fail("fuelTank", "must be an object");
    } else {
      r.Number(it->value, "drivingBurn", "fuelTank.", c.fuelTank.drivingBurn, 0, 1e3f);
      r.Number(it->value, "passiveBurn", "fuelTank.", c.fuelTank.passiveBurn, 0, 1e3f);
      r.Number(it->value, "terrainMultiplier", "fuelTank.", c.fuelTank.terrainMultiplier, 0.01f, 100);
      r.Number(it->value, "gameOverTime", "fuelTank.", c.fuelTank.gameOverTime, 0, 60);
    }
  }
  if (auto it = doc.FindMember("camera"); it != doc.MemberEnd()) {
    if (!it->value.IsObject()) {
      r.Fail("camera", "must be an object");
    } else {
      r.Vector(it->value, "start", "camera.", c.cameraStart, false);
      r.Vector(it->value, "end", "camera.", c.cameraEnd, false);
    }
  }
  if (auto it = doc.FindMember("model"); it != doc.MemberEnd()) {
    if (!it->value.IsObject()) {
      r.Fail("model", "must be an object");
    } else {
      Parts(r, it->value, "body", "model.", c.body);
      Parts(r, it->value, "wheel", "model.", c.wheel);
    }
  }
  if (auto it = doc.FindMember("ghost"); it != doc.MemberEnd()) {
    if (!it->value.IsObject())
      r.Fail("ghost", "must be an object");
    else
      Color4(r, it->value, "color", "ghost.", c.ghostColor);
  }
  if (doc.HasMember("rocketLaunchPoint")) {
    Vec3 p(0.0f);
    r.Vector(doc, "rocketLaunchPoint", "", p, true);
    c.rocketLaunchPoint = p;
  }
  if (!r.ok) return std::nullopt;
  return c;
}

std::optional<VehicleContent> LoadVehicleContent(const std::filesystem::path& file, std::string* error) {
  auto text = ReadFile(file, error);
  if (!text) return std::nullopt;
  return ParseVehicleContent(*text, file.string(), error);
}

std::optional<VehicleTuning> LoadVehicleTuning(const std::filesystem::path& file, std::string* error) {
  auto text = ReadFile(file, error);
  if (!text) return std::nullopt;
  return ParseVehicleTuning(*text, file.string(), error);
}

RovanPlayer* AssembleVehicle(Engine& engine, const VehicleTuning& t, const Vec3& position,
                             const Quat& rotation, SceneObject* parent) {
  engine.HoldWake();
  SceneObject* root = engine.CreateObject(t.name, parent);
  root->SetPositionAndRotation(position, rotation);
  RovanPlayer* player = AssembleVehicleInto(*root, t);
  engine.ReleaseWake();
  return player;
}

RovanPlayer* AssembleVehicleInto(SceneObject& rootObject, const VehicleTuning& t) {
  Engine& engine = rootObject.GetEngine();
  engine.HoldWake();
  SceneObject* root = &rootObject;
  auto* player = root->AddComponent<RovanPlayer>();
  player->id = t.id;
  SceneObject* bodyObject = engine.CreateObject("Body", root);
  auto* body = bodyObject->AddComponent<RovanBody>();
  body->bodyMass = t.bodyMass;
  body->centerOfMass = t.centerOfMass;
  body->rollCounterMode = t.roll.mode;
  body->rollCounterTargetAngle = t.roll.targetAngle;
  body->rollCounterForce = t.roll.force;
  body->rollCounterSmoothing = t.roll.smoothing;
  body->pitchCounterMode = t.pitch.mode;
  body->pitchCounterTargetAngle = t.pitch.targetAngle;
  body->pitchCounterForce = t.pitch.force;
  body->pitchCounterSmoothing = t.pitch.smoothing;
  if (t.roll.overSpeed) body->rollCounterOverSpeed = *t.roll.overSpeed;
  if (t.pitch.overSpeed) body->pitchCounterOverSpeed = *t.pitch.overSpeed;
  bodyObject->AddComponent<BoxCollider>()->SetSize(t.bodySize);
  for (const WheelTuning& wt : t.wheels) {
    SceneObject* wo = engine.CreateObject(wt.name, root);
    wo->SetLocalPosition(wt.position);
    auto* w = wo->AddComponent<GroundDetectingWheel>();
    w->wheelRadius = wt.radius;
    w->wheelMass = wt.mass;
    w->wheelMaterial = PhysicsMaterial::Make(t.name + " tyre", wt.friction, wt.friction);
    w->suspensionSpring = wt.suspensionSpring;
    w->suspensionDamper = wt.suspensionDamper;
    w->tankControl = wt.tankControl;
    w->steeringEnabled = wt.steering;
    w->steeringMaxAngle = wt.steeringMaxAngle;
    w->minDriftSpeed = wt.minDriftSpeed;
    w->steeringSpring = wt.steeringSpring;
    w->steeringDamper = wt.steeringDamper;
    w->invertSteering = wt.invertSteering;
    w->motorEnabled = wt.motor;
    w->motorMaxSpeed = wt.motorMaxSpeed;
    w->motorAcceleration = wt.motorAcceleration;
    w->motorDrag = wt.motorDrag;
    w->brakingForce = wt.brakingForce;
    w->minBrakingSpeed = wt.minBrakingSpeed;
    w->handbrakeEnabled = wt.handbrake;
    if (wt.steeringOverSpeed) w->steeringOverSpeed = *wt.steeringOverSpeed;
    if (wt.steeringOverSpeedDrift) w->steeringOverSpeedDrift = *wt.steeringOverSpeedDrift;
    if (wt.motorAccelerationOverSpeed) w->motorAccelerationOverSpeed = *wt.motorAccelerationOverSpeed;
  }
  engine.ReleaseWake();
  return player;
}

namespace {

SceneObject* Tagged(SceneObject* o, Collider* c) {
  o->SetTag("Ground");
  c->SetSharedMaterial(PhysicsMaterial::Make("DirtGround", 1.0f, 1.0f));
  c->Material();  // instanced, as the ground pieces' materials are
  return o;
}

}  // namespace

SceneObject* BuildFlatGround(Engine& engine, float size) {
  SceneObject* g = engine.CreateObject("Flat ground");
  g->SetPosition(Vec3(0, -0.5f, 0));
  auto* box = g->AddComponent<BoxCollider>();
  box->SetSize(Vec3(size, 1.0f, size));
  return Tagged(g, box);
}

SceneObject* BuildSlope(Engine& engine, float degrees, float length) {
  SceneObject* holder = engine.CreateObject("Slope");
  SceneObject* flat = engine.CreateObject("Slope approach", holder);
  flat->SetPosition(Vec3(0, -0.5f, -50.0f));
  auto* fb = flat->AddComponent<BoxCollider>();
  fb->SetSize(Vec3(60, 1, 100));
  Tagged(flat, fb);
  SceneObject* ramp = engine.CreateObject("Slope ramp", holder);
  Quat tilt = AngleAxisDegrees(-degrees, Vec3(1, 0, 0));  // nose up along +z
  ramp->SetRotation(tilt);
  ramp->SetPosition(tilt * Vec3(0, -0.5f, length * 0.5f));
  auto* rb = ramp->AddComponent<BoxCollider>();
  rb->SetSize(Vec3(60, 1, length));
  Tagged(ramp, rb);
  return holder;
}

float HillsHeight(float x, float z, float amplitude, float wavelength) {
  // Flat run-in for the first 20 m, then swells that vary a little across the track.
  float ramp = std::clamp((z - 20.0f) / 20.0f, 0.0f, 1.0f);
  float k = 2.0f * kPi / wavelength;
  return ramp * amplitude * (std::sin(k * z) + 0.3f * std::sin(0.5f * k * z + 0.2f * x));
}

SceneObject* BuildHills(Engine& engine, float length, float amplitude, float wavelength) {
  auto field = std::make_shared<HeightField>();
  field->cellSizeX = 1.0f;
  field->cellSizeZ = 1.0f;
  field->columns = 41;
  field->rows = static_cast<int>(length) + 41;
  field->heights.resize(static_cast<size_t>(field->columns) * field->rows);
  const float x0 = -20.0f, z0 = -40.0f;
  for (int r = 0; r < field->rows; ++r)
    for (int c = 0; c < field->columns; ++c)
      field->heights[static_cast<size_t>(r) * field->columns + c] =
          HillsHeight(x0 + c, z0 + r, amplitude, wavelength);
  SceneObject* g = engine.CreateObject("Hills");
  g->SetPosition(Vec3(x0, 0, z0));
  auto* tc = g->AddComponent<TerrainCollider>();
  tc->SetField(field);
  return Tagged(g, tc);
}

}  // namespace ridgeline
