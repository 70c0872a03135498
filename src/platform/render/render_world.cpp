/*
 * Holds the data a frame is drawn from and advances the parts that change over time. RenderWorld
 * keeps meshes in slots addressed by handle, and shares instance sets, particle systems and trails
 * through shared pointers. Its Simulate steps particles by a time delta but expires trail points
 * against an absolute time, which must come from the same clock as the times given to Follow. An
 * emitter's pose should be set before its step, because carrying and emission both use the
 * movement since the previous step. Culling volumes are refreshed whenever a mesh, a transform or
 * the particles change.
 */
#include "platform/render/render_world.h"

#include <algorithm>
#include <cmath>

namespace ridgeline {

PostProfile PostProfile::Medium() {
  PostProfile p;
  p.name = "medium";
  p.bloomIntensity = 0.35f;
  p.bloomThreshold = 0.8f;
  p.contrast = 1.05f;
  p.saturation = 1.08f;
  p.vignette = 0.2f;
  return p;
}

// Unlike the medium profile, this one also shifts exposure and tints the picture warm: the filter
// raises red to 1.03 and lowers blue to 0.96.
PostProfile PostProfile::High() {
  PostProfile p;
  p.name = "high";
  p.bloomIntensity = 0.6f;
  p.bloomThreshold = 0.7f;
  p.exposure = 1.05f;
  p.contrast = 1.12f;
  p.saturation = 1.15f;
  p.colorFilter = {1.03f, 1.0f, 0.96f};
  p.vignette = 0.35f;
  return p;
}

// Each case sets only what differs from the struct's defaults, so changing a default in
// QualityPreset changes presets here too. For example, "high" gets its full draw distance and
// particle budget that way.
QualityPreset QualityPresetFor(int level) {
  QualityPreset q;
  // After the clamp, default can only mean 2: a level of 7 becomes 2 and -3 becomes 0.
  switch (std::clamp(level, 0, 2)) {
    case 0:
      q.name = "low";
      q.drawDistance = 0.7f;
      q.particleBudget = 0.5f;
      break;
    case 1:
      q.name = "medium";
      q.shadows = true;
      q.shadowMapSize = 1024;
      q.imageEffects = true;
      q.drawDistance = 0.85f;
      q.particleBudget = 0.8f;
      break;
    default:
      q.name = "high";
      q.shadows = true;
      q.shadowMapSize = 2048;
      q.msaaSamples = 4;
      q.imageEffects = true;
      break;
  }
  return q;
}

// Keys must be in ascending t. Outside their range the nearest end colour holds. Two keys at the
// same t make a hard step: the earlier one applies at that t, the later one just past it.
Color EvaluateGradient(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return {};
  if (t <= keys.front().t) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].t) {
      float span = keys[i].t - keys[i - 1].t;
      // With keys at 0.2 and 0.6, t = 0.3 gives (0.3 - 0.2) / 0.4, a quarter of the way to the
      // second colour.
      return LerpColor(keys[i - 1].color, keys[i].color, span > 0 ? (t - keys[i - 1].t) / span : 1.0f);
    }
  return keys.back().color;
}

// Same key order and end rules as EvaluateGradient. Keys (0, 1) and (0.5, 3) at t = 0.25 give k =
// 0.5 and a value of 2.
float EvaluateCurve(const std::vector<FloatKey>& keys, float t) {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().t) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].t) {
      float span = keys[i].t - keys[i - 1].t;
      float k = span > 0 ? (t - keys[i - 1].t) / span : 1.0f;
      return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * k;
    }
  return keys.back().value;
}

// --- Particles ------------------------------------------------------------------------------------

ParticleSystem::ParticleSystem(ParticleSettings s, uint32_t seed) : settings(std::move(s)), rng_(seed) {}

// Does nothing while already playing, so a restart needs Stop first. Particles still in flight are
// kept.
void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  // Simulate walks the bursts with a single forward index, which only works in time order. Bursts
  // added while playing are not sorted until the next start.
  std::stable_sort(settings.bursts.begin(), settings.bursts.end(),
                   [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  cycleTime_ = 0.0f;
  rateCarry_ = 0.0f;
  distanceCarry_ = 0.0f;
  nextBurst_ = 0;
  previousPosition_ = position_;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::SetPose(const Vec3& position, const Quat& rotation) {
  // The first pose counts as no movement. Otherwise an emitter placed at x = 100 would seem to
  // have travelled there from the origin and would strew particles along the way.
  if (!havePose_) previousPosition_ = position;
  havePose_ = true;
  position_ = position;
  rotation_ = rotation;
}

// Works whether or not the system is playing; a count of zero or less emits nothing.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne(position_);
}

void ParticleSystem::EmitOne(const Vec3& origin) {
  // At the cap new particles are dropped rather than replacing old ones, so emission resumes only
  // as others die.
  if (static_cast<int>(particles_.size()) >= settings.maxParticles) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto range = [&](Vec2 r) { return r.x + (r.y - r.x) * unit(rng_); };
  Particle p;
  Vec3 local(0.0f), dir(0, 0, 1);
  switch (settings.shape) {
    case EmitterShape::Point:
      // The small offset keeps an all-zero draw from being normalised, which would give NaN.
      dir = glm::normalize(Vec3(unit(rng_) * 2 - 1, unit(rng_) * 2 - 1, unit(rng_) * 2 - 1) + Vec3(1e-4f));
      break;
    case EmitterShape::Sphere: {
      // A uniform z with a uniform angle spreads directions evenly over the sphere. The cube root
      // below does the same for the volume, where a plain random radius would crowd the centre.
      float z = unit(rng_) * 2 - 1, a = unit(rng_) * 2 * kPi, s = std::sqrt(1 - z * z);
      dir = Vec3(s * std::cos(a), s * std::sin(a), z);
      local = dir * settings.shapeRadius * std::cbrt(unit(rng_));
      break;
    }
    case EmitterShape::Cone: {
      // The square root fills the disc evenly. The same r sets offset and tilt, so particles at
      // the centre fly straight and those at the rim lean by the full cone angle. A draw of 0.25
      // gives r = 0.5: half the radius and half the tangent.
      float a = unit(rng_) * 2 * kPi, r = std::sqrt(unit(rng_));
      float spread = std::tan(settings.coneAngleDegrees * kDeg2Rad) * r;
      Vec3 radial(std::cos(a), std::sin(a), 0.0f);
      local = radial * settings.shapeRadius * r;
      dir = glm::normalize(Vec3(radial.x * spread, radial.y * spread, 1.0f));
      break;
    }
    case EmitterShape::Box:
      local = (Vec3(unit(rng_), unit(rng_), unit(rng_)) - 0.5f) * settings.boxSize;
      dir = Vec3(0, 0, 1);
      break;
  }
  p.position = origin + rotation_ * local;
  p.velocity = rotation_ * dir * range(settings.startSpeed);
  // The floor keeps lifetime above zero, so age divided by lifetime stays finite.
  p.lifetime = std::max(range(settings.startLifetime), 1e-3f);
  p.size = range(settings.startSize);
  p.color = LerpColor(settings.startColor, settings.startColorAlt, unit(rng_));
  p.rotation = unit(rng_) * 2 * kPi;
  p.spin = (unit(rng_) * 2 - 1) * settings.spinDegrees * kDeg2Rad;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age and move what is out, dropping the dead in place (order kept: oldest first draws first).
  float dragFactor = settings.drag > 0 ? std::max(0.0f, 1.0f - settings.drag * dt) : 1.0f;
  // Measured before emission, so particles born in this step at the current position are not
  // carried a second time.
  Vec3 carried = settings.followEmitter ? position_ - previousPosition_ : Vec3(0.0f);
  size_t out = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.position += carried;
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    // Velocity is updated before position, so the move uses the new speed. The drag factor is
    // clamped at zero: drag 3 with dt 0.5 would give -0.5 and reverse the particle.
    p.velocity = (p.velocity + settings.acceleration * dt) * dragFactor;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    // out never passes i, so compacting in place cannot overwrite a particle that has not been
    // read yet.
    particles_[out++] = p;
  }
  particles_.resize(out);

  if (playing_) {
    float start = cycleTime_;
    cycleTime_ += dt;
    // Bursts whose time falls in this step; a looping emitter repeats them each cycle.
    while (true) {
      while (nextBurst_ < settings.bursts.size() && settings.bursts[nextBurst_].time < cycleTime_) {
        // The step covers times from start up to but excluding cycleTime_, so a burst on the
        // boundary fires in the next step, not twice. The second test lets bursts with a negative
        // time fire at the start of a cycle.
        if (settings.bursts[nextBurst_].time >= start ||
            (start == 0.0f && settings.bursts[nextBurst_].time <= 0.0f))
          Emit(settings.bursts[nextBurst_].count);
        ++nextBurst_;
      }
      // A duration of zero or less means one endless cycle; wrapping it would never bring
      // cycleTime_ down and the loop would not end.
      if (cycleTime_ < settings.duration || settings.duration <= 0) break;
      if (!settings.looping) {
        playing_ = false;
        break;
      }
      // Keeps the overshoot. With duration 1, going from 0.9 to 1.2 fires bursts from 0.9 on, then
      // leaves 0.2 and goes round again for those before 0.2. A long step can wrap several times.
      cycleTime_ -= settings.duration;
      start = 0.0f;
      nextBurst_ = 0;
      if (cycleTime_ <= 0.0f) break;
    }
    if (playing_) {
      // The fraction is carried over so low rates survive short steps: 10 per second at dt 0.016
      // adds 0.16 a step, so the seventh step reaches 1.12, emits one and keeps 0.12.
      rateCarry_ += settings.rateOverTime * dt;
      int n = static_cast<int>(rateCarry_);
      rateCarry_ -= n;
      // Spread rate particles along the emitter's path this step so fast emitters leave no gaps.
      for (int i = 0; i < n; ++i)
        EmitOne(settings.followEmitter ? position_ : glm::mix(previousPosition_, position_, (i + 1.0f) / n));
      if (settings.rateOverDistance > 0) {
        float moved = glm::length(position_ - previousPosition_);
        distanceCarry_ += moved * settings.rateOverDistance;
        int m = static_cast<int>(distanceCarry_);
        distanceCarry_ -= m;
        for (int i = 0; i < m; ++i) EmitOne(glm::mix(previousPosition_, position_, (i + 1.0f) / m));
      }
    }
  }
  // Must come after carrying and emission, which need the old position. It also runs while
  // stopped, so movement in that time is not counted later.
  previousPosition_ = position_;

  if (particles_.empty()) {
    bounds_ = Bounds{position_, position_};
    return;
  }
  Bounds b{particles_[0].position, particles_[0].position};
  float maxSize = 0.0f;
  for (auto& p : particles_) {
    b.Encapsulate(p.position);
    maxSize = std::max(maxSize, p.size);
  }
  float sizeScale = 1.0f;
  // Pads by the largest size the curve can reach, not the current one. Starting at 1 means a curve
  // that only shrinks never tightens the box.
  for (auto& k : settings.sizeOverLife) sizeScale = std::max(sizeScale, k.value);
  b.min -= Vec3(maxSize * sizeScale);
  b.max += Vec3(maxSize * sizeScale);
  bounds_ = b;
}

// --- Trails ---------------------------------------------------------------------------------------

void TrailRibbon::Follow(const Vec3& position, double now, const Vec3& normal) {
  if (!emitting) return;
  // A temporary head is removed first so the distance is measured from the last committed vertex.
  // With a spacing of 0.1, a point at 0.06 is temporary; the next at 0.12 replaces it and is
  // committed.
  if (headIsTemporary_ && !points_.empty()) {
    // The head tracks the point between committed vertices.
    points_.pop_back();
    headIsTemporary_ = false;
  }
  bool far = points_.empty() || glm::length(position - points_.back().position) >= settings.minVertexDistance;
  points_.push_back({position, normal, now});
  headIsTemporary_ = !far;
  while (points_.size() > settings.maxPoints) points_.pop_front();
}

// Points are stored oldest first, so checking can stop at the first one still young enough.
void TrailRibbon::Update(double now) {
  if (settings.time <= 0) return;
  while (!points_.empty() && now - points_.front().time > settings.time) points_.pop_front();
}

Bounds TrailRibbon::WorldBounds() const {
  if (points_.empty()) return {};
  Bounds b{points_.front().position, points_.front().position};
  for (auto& p : points_) b.Encapsulate(p.position);
  b.min -= Vec3(settings.width);
  b.max += Vec3(settings.width);
  return b;
}

// --- Instances and the world ----------------------------------------------------------------------

void InstanceSet::Rebuild(int chunkSize) {
  chunks.clear();
  if (!mesh || transforms.empty()) return;
  Bounds local = mesh->LocalBounds();
  Vec3 lc = local.Center();
  float lr = glm::length(local.Extents());
  chunkSize = std::max(chunkSize, 1);
  // Neighbours share a chunk: sort by a coarse grid cell so chunks stay compact.
  float cell = 24.0f;
  std::stable_sort(transforms.begin(), transforms.end(), [&](const Mat4& a, const Mat4& b) {
    auto key = [&](const Mat4& m) {
      // floor rather than a plain cast, which would round towards zero and merge the cells on both
      // sides of the origin: x = -1 belongs to cell -1, x = 23 to cell 0.
      auto cx = static_cast<long>(std::floor(m[3].x / cell)),
           cz = static_cast<long>(std::floor(m[3].z / cell));
      return std::pair(cz, cx);
    };
    return key(a) < key(b);
  });
  auto cellOf = [&](const Mat4& m) {
    return std::pair(static_cast<long>(std::floor(m[3].z / cell)),
                     static_cast<long>(std::floor(m[3].x / cell)));
  };
  for (size_t begin = 0; begin < transforms.size();) {
    // A chunk never spans two cells, so it stays small enough to cull and to pick a detail level.
    size_t end = begin + 1;
    while (end < transforms.size() && end - begin < static_cast<size_t>(chunkSize) &&
           cellOf(transforms[end]) == cellOf(transforms[begin]))
      ++end;
    Bounds b;
    bool first = true;
    float maxScale = 0.0f;
    for (size_t i = begin; i < end; ++i) {
      Vec3 c = Vec3(transforms[i] * Vec4(lc, 1.0f));
      float s = std::max({glm::length(Vec3(transforms[i][0])), glm::length(Vec3(transforms[i][1])),
                          glm::length(Vec3(transforms[i][2]))});
      maxScale = std::max(maxScale, s);
      if (first) b = Bounds{c, c};
      b.Encapsulate(c);
      first = false;
    }
    // The box covers only instance centres, so the mesh's own radius at the largest scale in the
    // chunk is added to enclose the geometry.
    chunks.push_back({begin, end, b.Center(), glm::length(b.Extents()) + lr * maxScale});
    begin = end;
  }
}

RenderWorld::RenderWorld() = default;
RenderWorld::~RenderWorld() = default;

void RenderWorld::UpdateBounds(Object& o) {
  if (!o.mesh) {
    o.radius = 0.0f;
    return;
  }
  const Bounds& b = o.mesh->LocalBounds();
  o.center = Vec3(o.transform * Vec4(b.Center(), 1.0f));
  // The longest axis is used so that the sphere still encloses the mesh under uneven scaling.
  float s = std::max({glm::length(Vec3(o.transform[0])), glm::length(Vec3(o.transform[1])),
                      glm::length(Vec3(o.transform[2]))});
  o.radius = glm::length(b.Extents()) * s;
}

RenderHandle RenderWorld::AddObject(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                    const Mat4& transform) {
  RenderHandle h;
  // Freed slots are reused, last freed first, so a handle must be forgotten once its object is
  // removed: it may soon name another one.
  if (!free_.empty()) {
    h = free_.back();
    free_.pop_back();
  } else {
    h = static_cast<RenderHandle>(objects_.size());
    objects_.emplace_back();
  }
  Object& o = objects_[h];
  o.mesh = std::move(mesh);
  o.material = std::move(material);
  o.transform = transform;
  o.visible = true;
  o.alive = true;
  UpdateBounds(o);
  ++liveObjects_;
  return h;
}

void RenderWorld::SetTransform(RenderHandle h, const Mat4& transform) {
  // The range test also turns away kNoRenderHandle, so callers may pass it without checking.
  if (h >= objects_.size() || !objects_[h].alive) return;
  objects_[h].transform = transform;
  UpdateBounds(objects_[h]);
}

void RenderWorld::SetMesh(RenderHandle h, std::shared_ptr<Mesh> mesh) {
  if (h >= objects_.size() || !objects_[h].alive) return;
  objects_[h].mesh = std::move(mesh);
  UpdateBounds(objects_[h]);
}

void RenderWorld::SetMaterial(RenderHandle h, std::shared_ptr<Material> material) {
  if (h < objects_.size() && objects_[h].alive) objects_[h].material = std::move(material);
}

void RenderWorld::SetVisible(RenderHandle h, bool visible) {
  if (h < objects_.size() && objects_[h].alive) objects_[h].visible = visible;
}

void RenderWorld::RemoveObject(RenderHandle h) {
  if (h >= objects_.size() || !objects_[h].alive) return;
  // Resetting the slot releases its mesh and material and clears alive, so a second removal
  // returns early and cannot put the handle on the free list twice.
  objects_[h] = Object{};
  free_.push_back(h);
  --liveObjects_;
}

namespace {
template <typename T>
void AddUnique(std::vector<std::shared_ptr<T>>& list, std::shared_ptr<T> item) {
  // Skipping nulls lets Simulate dereference every entry, and skipping duplicates keeps a system
  // from being stepped twice per frame.
  if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}
template <typename T>
void RemoveItem(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

void RenderWorld::AddInstances(std::shared_ptr<InstanceSet> set) {
  // Builds chunks only if there are none; a set whose transforms changed after an earlier build
  // must be rebuilt by the caller.
  if (set && set->chunks.empty()) set->Rebuild();
  AddUnique(instanceSets_, std::move(set));
}
void RenderWorld::RemoveInstances(const std::shared_ptr<InstanceSet>& set) { RemoveItem(instanceSets_, set); }
void RenderWorld::AddParticles(std::shared_ptr<ParticleSystem> system) {
  AddUnique(particles_, std::move(system));
}
void RenderWorld::RemoveParticles(const std::shared_ptr<ParticleSystem>& system) {
  RemoveItem(particles_, system);
}
void RenderWorld::AddTrail(std::shared_ptr<TrailRibbon> trail) { AddUnique(trails_, std::move(trail)); }
void RenderWorld::RemoveTrail(const std::shared_ptr<TrailRibbon>& trail) { RemoveItem(trails_, trail); }

void RenderWorld::Simulate(float dt, double now) {
  for (auto& p : particles_) p->Simulate(dt);
  for (auto& t : trails_) t->Update(now);
}

// Handles given out earlier become invalid, as numbering restarts at 0. The environment and post
// settings are kept.
void RenderWorld::Clear() {
  objects_.clear();
  free_.clear();
  liveObjects_ = 0;
  instanceSets_.clear();
  particles_.clear();
  trails_.clear();
  imageEffect.reset();
}

}  // namespace ridgeline
