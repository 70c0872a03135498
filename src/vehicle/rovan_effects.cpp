/*
 * Turns wheel and engine motion into skid marks, sprays, screeching and engine pitch. Each Update
 * eases the engine pitch, reads each ready wheel, lets Skids decide whether it slips, then extends
 * or drops its trail, switches its emitters and feeds one shared screech level. RovanEffects picks
 * marks and sprays by floor type, while RovanBasicEffects uses one mark and one smoke on any
 * surface. Start must come before Update: it creates the root for the marks and emitters, whose
 * lists run parallel to wheels by index.
 */
#include "vehicle/rovan_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/base/math.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/drifting_smoke.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_player.h"
#include "vehicle/rovan_wheel.h"

namespace ridgeline {

// A wheel skids when it touches ground and either its spin and road speed differ too much or it
// slides sideways. Only sizes are compared, so the direction of spin plays no part. With
// needSurface, floor type -1 rules the skid out.
bool Skids(const SkidReading& w, const SkidThresholds& t, bool needSurface) {
  const float s = std::fabs(w.spin), g = std::fabs(w.forward);
  const float hi = std::max(s, g), lo = std::min(s, g);
  const float len = std::sqrt(w.lateral * w.lateral + w.forward * w.forward);
  // The sideways share of the motion: lateral 3 with forward 4 gives 0.6, and a wheel at rest
  // gives 0.
  const float lambda = len > 1e-5f ? w.lateral / len : 0.0f;
  // The ratio is used only when both speeds reach minVelocity, which, when above zero, also keeps
  // lo from being a zero divisor. Otherwise one fast side is enough: with minVelocity 2, a locked
  // wheel at spin 0 and forward 10 counts as spinning.
  const bool spinning = lo >= t.minVelocity ? hi / lo >= t.spinVelocityDifference : hi >= t.minVelocity;
  const bool sliding = lo >= t.minVelocity && std::fabs(lambda) >= t.minLateralDelta;
  return (spinning || sliding) && w.touching && (!needSurface || w.floorType != -1);
}

namespace {

// Copies the wheel into plain numbers, so Skids can be judged without a live wheel.
SkidReading ReadWheel(const RovanWheel& w) {
  SkidReading r;
  r.spin = w.getForwardSpinVelocity();
  r.forward = w.getForwardVelocity();
  r.lateral = w.getLateralVelocity();
  r.touching = w.isTouchingGround();
  r.floorType = w.floorType;
  return r;
}

// The tyre's lowest point, where trails and sprays start.
Vec3 TyreBottom(const RovanWheel& w) {
  const SphereCollider* c = w.getCollider();
  // Measured along world down, so the wheel's own tilt does not matter. Only 0.9 of the radius is
  // used: a radius of 0.5 gives a point 0.45 below the centre. The collider's radius wins over
  // wheelRadius when there is one.
  return w.getPosition() + Vec3(0, -1, 0) * 0.9f * (c ? c->Radius() : w.wheelRadius);
}

// The engine value follows the fastest-spinning wheel against the top speed; the pitch is not clamped.
float EngineStep(RovanPlayer& p, float& delta, float interpolation, float lo, float hi, float dt) {
  const float top = p.getWheelsMaxSpeed();
  // A top speed of zero counts as no engine load. With a fastest spin of 20 against a top of 40,
  // delta settles at 0.5, and a range of 1 to 2 then gives a pitch of 1.5.
  const float r = top != 0.0f ? std::fabs(p.getWheelsMaxSpin(0) / top) : 0.0f;
  // An interpolation of 0 means jump at once, not stand still. The caller keeps delta between
  // frames.
  const float k = interpolation == 0.0f ? 1.0f : std::clamp(dt * interpolation, 0.0f, 1.0f);
  delta += (r - delta) * k;
  return lo + (hi - lo) * delta;
}

// The emitter gets an object of its own under parent, so it can be moved to its wheel's contact
// point each frame.
ParticleEmitter* MakeEmitter(Engine& e, SceneObject* parent, const char* name, const ParticleSettings& s,
                             bool drifting) {
  SceneObject* o = e.CreateObject(name, parent);
  if (drifting) o->AddComponent<DriftingSmoke>();
  return o->AddComponent<ParticleEmitter>(s, false);
}

// Called each frame, so an emitter already playing is left alone and not started again. Null is
// accepted, since a missing template leaves no emitter.
void Play(ParticleEmitter* e) {
  if (e && !e->IsPlaying()) e->Play();
}
void Stop(ParticleEmitter* e) {
  if (e && e->IsPlaying()) e->Stop();
}

// A trail stops where it was drawn: its ribbon stays in the world to fade, its object goes.
void DropTrail(Engine& e, Ref<TrailRenderer>& trail) {
  if (!trail) return;
  // Must come before the Destroy, or the ribbon would go with its object. Clearing the reference
  // afterwards lets the next skid begin a new trail.
  trail->Detach();
  e.Destroy(&trail->Object());
  trail = nullptr;
}

// The drawn road lies a few centimetres above the ground the tyres touch; a mark at the tyre's foot
// would sink under it.
constexpr float kMarkLift = 0.05f;

// The settings are read only when a trail is created, so a mark keeps its first look until the
// skid ends, even if the floor type changes on the way.
TrailRenderer* FollowTrail(Engine& e, SceneObject* root, Ref<TrailRenderer>& trail, const TrailSettings& s,
                           const Vec3& foot) {
  const Vec3 at = foot + Vec3(0, kMarkLift, 0);
  TrailRenderer* t = trail.get();
  if (!t) {
    SceneObject* o = e.CreateObject("Skid mark", root);
    // Placed before the renderer is added, so the ribbon begins at the tyre and not at the root.
    o->SetPosition(at);
    t = o->AddComponent<TrailRenderer>(s);
    trail = t;
  }
  t->Object().SetPosition(at);
  return t;
}

}  // namespace

// Among the component's descendants, as the vehicle's own root holds it; else the vehicle it sits in.
static RovanPlayer* FindPlayer(Component& c) {
  RovanPlayer* p = c.Object().GetComponentInChildren<RovanPlayer>();
  return p ? p : c.Object().GetComponentInParent<RovanPlayer>();
}

// The search repeats on each call until a player is found, and then the stored one is used.
RovanPlayer* RovanEffects::getPlayer() {
  if (!playerObject) playerObject = FindPlayer(*this);
  return playerObject.get();
}

void RovanEffects::Start() {
  minEnginePitchCopy_ = minEnginePitch;
  enginePitch_ = minEnginePitch;
  RovanPlayer* p = getPlayer();
  // A wheel list that is already filled is kept; only an empty one is taken from the player's
  // descendants.
  if (wheels.empty() && p)
    for (RovanWheel* w : p->Object().GetComponentsInChildren<RovanWheel>()) wheels.emplace_back(w);
  Engine& e = GetEngine();
  objectRoot = e.CreateObject("skid marks", &Object());
  skidMarkObjects.assign(wheels.size(), nullptr);
  // Makes one emitter per wheel in the same order. A missing template leaves the list empty, which
  // UpdateWheel reads as no emitter.
  auto make = [&](const std::optional<ParticleSettings>& s, std::vector<Ref<ParticleEmitter>>& out,
                  const char* name) {
    out.clear();
    if (!s) return;
    for (size_t i = 0; i < wheels.size(); ++i)
      out.emplace_back(MakeEmitter(e, objectRoot.get(), name, *s, false));
  };
  make(smokeTemplate, smokeObjects, "Tyre smoke");
  make(sandSmokeTemplate, sandSmokeObjects, "Sand spray");
  make(mudTemplate, mudObjects, "Mud spray");
  make(dustTemplate, dustObjects, "Regolith dust");
  if (AudioEmitter* s = audioScreeching.get()) {
    if (!s->Source().IsPlaying()) s->Source().Play();
    // Read before Update starts writing volumes. It is the full-screech level that the eased 0 to
    // 1 value is multiplied by.
    audioScreechingInitialVolume_ = s->Source().Volume();
  }
  if (AudioEmitter* a = audioEngine.get(); a && !a->Source().IsPlaying()) {
    audioEngineDelta_ = 0.0f;
    a->Source().Play();
  }
  started_ = true;
}

// Plays whichever of the two sounds is not already playing and leaves the eased pitch and volume
// values as they were.
void RovanEffects::OnEnable() {
  if (!started_) return;  // Start plays them the first time
  if (AudioEmitter* s = audioScreeching.get(); s && !s->Source().IsPlaying()) s->Source().Play();
  if (AudioEmitter* a = audioEngine.get(); a && !a->Source().IsPlaying()) a->Source().Play();
}

// Handles one wheel for one frame. screech is shared by the whole loop and is only ever raised
// here, so a single skidding wheel is enough for the full sound.
void RovanEffects::UpdateWheel(size_t i, const SkidReading& w, const Vec3& contact, float& screech) {
  Engine& e = GetEngine();
  auto at = [](std::vector<Ref<ParticleEmitter>>& v, size_t k) {
    return k < v.size() ? v[k].get() : nullptr;
  };
  ParticleEmitter *smoke = at(smokeObjects, i), *mud = at(mudObjects, i), *sand = at(sandSmokeObjects, i),
                  *dust = at(dustObjects, i);
  if (i >= skidMarkObjects.size()) skidMarkObjects.resize(i + 1);
  float mine = 0.0f;
  if (Skids(w, thresholds, true)) {
    // Floor type 0 and any type without a look of its own fall to asphalt; -1 does not get here
    // because Skids is asked for a surface.
    const TrailSettings& look = w.floorType == 1   ? skidDirt
                                : w.floorType == 2 ? skidSand
                                : w.floorType == 3 ? skidSnow
                                : w.floorType == 4 ? skidRegolith
                                                   : skidAsphalt;
    // Tested before FollowTrail fills the slot, so each new trail counts once and not once a
    // frame.
    if (!skidMarkObjects[i]) ++trailsLaid;
    FollowTrail(e, objectRoot.get(), skidMarkObjects[i], look, contact);
    if (w.floorType == 0) Play(smoke);
    if (w.floorType == 1) Play(mud);
    if (w.floorType == 4) Play(dust);
    mine = 1.0f;
  } else {
    DropTrail(e, skidMarkObjects[i]);
    Stop(smoke);
    Stop(mud);
    Stop(dust);
  }
  screech = std::max(screech, mine);
  // Idle emitters move too, so the next spray starts at the tyre and not where the last one ended.
  for (ParticleEmitter* p : {smoke, sand, mud, dust})
    if (p) p->Object().SetPosition(contact);
  // Sand flies whenever the tyre rolls fast on sand, slipping or not.
  if (w.floorType == 2 && std::fabs(w.forward) > 5.0f)
    Play(sand);
  else
    Stop(sand);
}

void RovanEffects::Update() {
  RovanPlayer* p = getPlayer();
  // Wheel speeds are read only after the player has been initialized; until then sounds and marks
  // stay as they are.
  if (!p || !p->initialized()) return;
  const float dt = GetEngine().GetTime().deltaTime;
  enginePitch_ =
      EngineStep(*p, audioEngineDelta_, enginePitchInterpolation, minEnginePitch, maxEnginePitch, dt);
  if (AudioEmitter* a = audioEngine.get()) a->Source().SetPitch(enginePitch_);
  float screech = 0.0f;
  for (size_t i = 0; i < wheels.size(); ++i) {
    RovanWheel* w = wheels[i].get();
    if (!w || !w->initialized() || !w->effectsEnabled) continue;
    UpdateWheel(i, ReadWheel(*w), TyreBottom(*w), screech);
  }
  // Eases towards 1 while a wheel skids and towards 0 otherwise. At a rate of 10 and a 0.02 s
  // frame it covers a fifth of the gap, and the clamp stops a long frame from overshooting.
  audioScreechingVolume_ +=
      (screech - audioScreechingVolume_) * std::clamp(dt * screechingVolumeInterpolation, 0.0f, 1.0f);
  if (AudioEmitter* s = audioScreeching.get())
    s->Source().SetVolume(audioScreechingVolume_ * audioScreechingInitialVolume_);
}

RovanPlayer* RovanBasicEffects::getPlayer() {
  if (!playerObject) playerObject = FindPlayer(*this);
  return playerObject.get();
}

// Fills the list on first use and tries again on later calls while it is empty, so wheels that
// appear after Start are still found.
const std::vector<Ref<RovanWheel>>& RovanBasicEffects::getWheels() {
  if (wheels.empty())
    if (RovanPlayer* p = getPlayer())
      for (RovanWheel* w : p->Object().GetComponentsInChildren<RovanWheel>()) wheels.emplace_back(w);
  return wheels;
}

void RovanBasicEffects::Start() {
  Engine& e = GetEngine();
  objectRoot = e.CreateObject("skid marks", &Object());
  // The lookup happens here, so the mark and smoke lists get their size from the wheels known at
  // this point.
  const size_t n = getWheels().size();
  skidMarkObjects.assign(n, nullptr);
  smokeObjects.clear();
  if (smokeTemplate)
    for (size_t i = 0; i < n; ++i)
      smokeObjects.emplace_back(MakeEmitter(e, objectRoot.get(), "Drifting smoke", *smokeTemplate, true));
  if (AudioEmitter* s = audioScreeching.get()) {
    if (!s->Source().IsPlaying()) s->Source().Play();
    audioScreechingInitialVolume_ = s->Source().Volume();
  }
  if (AudioEmitter* a = audioEngine.get(); a && !a->Source().IsPlaying()) {
    audioEngineDelta_ = 0.0f;
    a->Source().Play();
  }
}

// Has no started check, so it can play the sounds before Start does; Start then finds them playing
// and skips its own Play.
void RovanBasicEffects::OnEnable() {
  if (AudioEmitter* s = audioScreeching.get(); s && !s->Source().IsPlaying()) s->Source().Play();
  if (AudioEmitter* a = audioEngine.get(); a && !a->Source().IsPlaying()) a->Source().Play();
}

void RovanBasicEffects::Update() {
  RovanPlayer* p = getPlayer();
  if (!p || !p->initialized()) return;
  Engine& e = GetEngine();
  const float dt = e.GetTime().deltaTime;
  if (AudioEmitter* a = audioEngine.get())
    a->Source().SetPitch(
        EngineStep(*p, audioEngineDelta_, enginePitchInterpolation, minEnginePitch, maxEnginePitch, dt));
  float screech = 0.0f;
  const auto& list = getWheels();
  // Wheels found after Start need mark slots as well. The smoke list does not grow, hence the
  // bounds check on it below.
  if (skidMarkObjects.size() < list.size()) skidMarkObjects.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    RovanWheel* w = list[i].get();
    if (!w || !w->initialized()) continue;
    const Vec3 contact = TyreBottom(*w);
    ParticleEmitter* smoke = i < smokeObjects.size() ? smokeObjects[i].get() : nullptr;
    // Passing false lets a wheel skid on floor type -1 too, since this version has no look to
    // choose by surface.
    if (Skids(ReadWheel(*w), thresholds, false)) {
      // Without a mark template the skid still smokes and screeches, and the empty slot makes the
      // later DropTrail do nothing.
      if (skidMarkTemplate) FollowTrail(e, objectRoot.get(), skidMarkObjects[i], *skidMarkTemplate, contact);
      Play(smoke);
      screech = 1.0f;
    } else {
      DropTrail(e, skidMarkObjects[i]);
      Stop(smoke);
    }
    if (smoke) smoke->Object().SetPosition(contact);
  }
  audioScreechingVolume_ +=
      (screech - audioScreechingVolume_) * std::clamp(dt * screechingVolumeInterpolation, 0.0f, 1.0f);
  if (AudioEmitter* s = audioScreeching.get())
    s->Source().SetVolume(audioScreechingVolume_ * audioScreechingInitialVolume_);
}

}  // namespace ridgeline
