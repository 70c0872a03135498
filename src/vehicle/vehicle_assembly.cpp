#include "vehicle/vehicle_assembly.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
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
  }
  void Wheel(const rapidjson::Value& obj, const std::string& path, WheelTuning& w) {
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
  }
};

}  // namespace

std::optional<VehicleTuning> ParseVehicleTuning(const std::string& json, const std::string& source,
                                                std::string* error) {
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  if (doc.HasParseError()) {
    if (error) {
      std::ostringstream m;
      m << source << ": not valid JSON at offset " << doc.GetErrorOffset() << ": "
        << rapidjson::GetParseError_En(doc.GetParseError());
      *error = m.str();
    }
    return std::nullopt;
  }
  Reader r{source, error};
  VehicleTuning t;
  if (!doc.IsObject()) {
    r.Fail("(top)", "must be an object");
    return std::nullopt;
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

std::optional<VehicleTuning> LoadVehicleTuning(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseVehicleTuning(text.str(), file.string(), error);
}

RovanPlayer* AssembleVehicle(Engine& engine, const VehicleTuning& t, const Vec3& position,
                             const Quat& rotation, SceneObject* parent) {
  engine.HoldWake();
  SceneObject* root = engine.CreateObject(t.name, parent);
  root->SetPositionAndRotation(position, rotation);
  auto* player = root->AddComponent<RovanPlayer>();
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
  bodyObject->AddComponent<BoxCollider>()->SetSize(t.bodySize);
  for (const WheelTuning& wt : t.wheels) {
    SceneObject* wo = engine.CreateObject(wt.name, root);
    wo->SetLocalPosition(wt.position);
    auto* w = wo->AddComponent<RovanWheel>();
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
  }
  engine.ReleaseWake();
  (void)player;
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
