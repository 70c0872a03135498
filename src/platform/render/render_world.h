#pragma once
// What the renderer draws, independent of the scene graph: objects (mesh + material + pose), instance
// sets, particle systems, trails, the environment (sun, sky, fog) and the post-processing settings.
// The scene components fill it; tests and benchmarks can fill it directly.

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/render/mesh.h"

namespace ridgeline {

struct Environment {
  Vec3 sunDirection = glm::normalize(Vec3(-0.4f, -0.8f, 0.45f));  // the way the light travels
  Color sunColor{1.0f, 0.96f, 0.88f};
  float sunIntensity = 1.0f;
  Color ambientSky{0.55f, 0.62f, 0.75f};
  Color ambientGround{0.32f, 0.28f, 0.24f};
  bool fog = true;
  Color fogColor{0.72f, 0.80f, 0.88f};
  float fogStart = 50.0f, fogEnd = 250.0f;
  Color skyTop{0.28f, 0.50f, 0.85f};
  Color skyHorizon{0.72f, 0.80f, 0.88f};
  Color skyGround{0.45f, 0.46f, 0.45f};
  float sunDiscSize = 0.9995f;  // cosine of the disc's angular radius; 1 hides it
};

// A post-processing profile: bloom, colour grading and vignette.
struct PostProfile {
  std::string name;
  float bloomIntensity = 0.0f;
  float bloomThreshold = 0.8f;
  float exposure = 1.0f;
  float contrast = 1.0f;
  float saturation = 1.0f;
  Color colorFilter{1.0f, 1.0f, 1.0f};
  float vignette = 0.0f;  // 0..1 darkening at the corners
  static PostProfile Medium();
  static PostProfile High();
};

// A post-processing volume: on when enabled and the camera's layer is on too.
struct PostSettings {
  bool enabled = false;
  PostProfile profile = PostProfile::Medium();
};

struct QualityPreset {
  std::string name;
  bool shadows = false;
  int shadowMapSize = 1024;
  float shadowDistance = 60.0f;
  int msaaSamples = 0;
  bool imageEffects = false;    // the camera's full-screen image effect (speed lines)
  float drawDistance = 1.0f;    // fraction of the camera's far clip
  float particleBudget = 1.0f;  // fraction of each emitter's particles that is drawn
};
// The three presets by index 0 (fast), 1, 2 (best). Out-of-range indices are clamped.
QualityPreset QualityPresetFor(int level);

// --- Particles ----------------------------------------------------------------------------------

struct ColorKey {
  float t;
  Color color;
};
struct FloatKey {
  float t;
  float value;
};
// Piecewise-linear over t in 0..1; empty means constant 1 (white).
Color EvaluateGradient(const std::vector<ColorKey>& keys, float t);
float EvaluateCurve(const std::vector<FloatKey>& keys, float t);

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 10;
};

enum class EmitterShape { Point, Sphere, Cone, Box };

struct ParticleSettings {
  float duration = 1.0f;  // length of one cycle (bursts repeat each cycle when looping)
  bool looping = true;
  Vec2 startLifetime{1.0f, 1.5f};  // random range
  Vec2 startSpeed{1.0f, 2.0f};
  Vec2 startSize{0.3f, 0.5f};
  Color startColor{1, 1, 1, 1};
  Color startColorAlt{1, 1, 1, 1};  // each particle picks between the two
  Vec3 acceleration{0.0f};          // gravity, buoyancy, wind (world space)
  float drag = 0.0f;                // fraction of speed lost per second
  float rateOverTime = 10.0f;       // particles per second while playing
  float rateOverDistance = 0.0f;    // particles per metre the emitter moves
  std::vector<ParticleBurst> bursts;
  EmitterShape shape = EmitterShape::Cone;
  float shapeRadius = 0.1f;
  float coneAngleDegrees = 20.0f;  // spread around the emitter's forward (+Z)
  Vec3 boxSize{1.0f};
  std::vector<ColorKey> colorOverLife;  // multiplies the start colour
  std::vector<FloatKey> sizeOverLife;   // multiplies the start size
  float spinDegrees = 0.0f;             // random spin speed range ±
  int maxParticles = 500;
  BlendMode blend = BlendMode::Alpha;
  bool followEmitter =
      false;  // particles move along with the emitter (exhaust flames) instead of staying put
};

struct Particle {
  Vec3 position{0.0f}, velocity{0.0f};
  float age = 0.0f, lifetime = 1.0f, size = 1.0f, rotation = 0.0f, spin = 0.0f;
  Color color;
};

// A billboard particle emitter. Start, stop, is-playing; bursts and rates; colour and size over life.
class ParticleSystem {
 public:
  explicit ParticleSystem(ParticleSettings settings = {}, uint32_t seed = 1);
  ParticleSettings settings;
  std::shared_ptr<Texture> texture;  // optional; a soft round spot without one

  void Play();
  // Stops emitting; particles already out live their life unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  bool IsPlaying() const { return playing_; }
  // Playing or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  void Emit(int count);
  // The emitter's frame in world space; particles stay where they were emitted (world simulation).
  void SetPose(const Vec3& position, const Quat& rotation);
  void Simulate(float dt);

  const std::vector<Particle>& Particles() const { return particles_; }
  size_t Count() const { return particles_.size(); }
  Bounds WorldBounds() const { return bounds_; }

 private:
  void EmitOne(const Vec3& origin);
  std::vector<Particle> particles_;
  std::mt19937 rng_;
  Vec3 position_{0.0f}, previousPosition_{0.0f};
  Quat rotation_ = IdentityQuat();
  bool playing_ = false, havePose_ = false;
  float cycleTime_ = 0.0f, rateCarry_ = 0.0f, distanceCarry_ = 0.0f;
  size_t nextBurst_ = 0;
  Bounds bounds_;
};

// --- Trails -------------------------------------------------------------------------------------

enum class TrailAlignment { View, Flat };

struct TrailSettings {
  float time = 1.0f;  // how long a point lives, seconds; ≤ 0 keeps points for ever
  float width = 0.3f;
  Color startColor{1, 1, 1, 1};  // at the newest point
  Color endColor{1, 1, 1, 0};    // at the point about to expire (or the oldest, when kept for ever)
  float minVertexDistance = 0.1f;
  TrailAlignment alignment = TrailAlignment::View;  // Flat lies on the surface (skid marks)
  size_t maxPoints = 4096;                          // the oldest points go first beyond this
  BlendMode blend = BlendMode::Alpha;
};

struct TrailPoint {
  Vec3 position;
  Vec3 normal;  // surface normal for flat trails
  double time;
};

// A fading ribbon behind a moving point.
class TrailRibbon {
 public:
  explicit TrailRibbon(TrailSettings settings = {}) : settings(settings) {}
  TrailSettings settings;
  bool emitting = true;

  // Adds a point when it is at least minVertexDistance from the last one (the head always follows).
  void Follow(const Vec3& position, double now, const Vec3& normal = Vec3(0, 1, 0));
  // Drops expired points.
  void Update(double now);
  void Clear() { points_.clear(); }
  const std::deque<TrailPoint>& Points() const { return points_; }
  Bounds WorldBounds() const;

 private:
  std::deque<TrailPoint> points_;
  bool headIsTemporary_ = false;
};

// --- The world ----------------------------------------------------------------------------------

using RenderHandle = uint32_t;
inline constexpr RenderHandle kNoRenderHandle = 0xffffffffu;

// Many copies of one mesh with one material (trees, rocks). Culled in chunks.
struct InstanceSet {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  std::vector<Mat4> transforms;
  bool visible = true;
  // Small decoration can stop short of the far clip (metres; 0: the camera's draw distance).
  float cullDistance = 0.0f;
  // A simpler mesh for chunks beyond lodDistance (none: always the full mesh).
  std::shared_ptr<Mesh> lodMesh;
  float lodDistance = 0.0f;
  // Call after changing `transforms`.
  void Rebuild(int chunkSize = 128);

  struct Chunk {
    size_t begin, end;
    Vec3 center;
    float radius;
  };
  std::vector<Chunk> chunks;
};

class RenderWorld {
 public:
  RenderWorld();
  ~RenderWorld();
  RenderWorld(const RenderWorld&) = delete;
  RenderWorld& operator=(const RenderWorld&) = delete;

  Environment environment;
  PostSettings post;
  std::shared_ptr<Material> imageEffect;  // full-screen pass after post-processing; null: none

  RenderHandle AddObject(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                         const Mat4& transform);
  void SetTransform(RenderHandle h, const Mat4& transform);
  void SetMesh(RenderHandle h, std::shared_ptr<Mesh> mesh);
  void SetMaterial(RenderHandle h, std::shared_ptr<Material> material);
  void SetVisible(RenderHandle h, bool visible);
  void RemoveObject(RenderHandle h);
  size_t ObjectCount() const { return liveObjects_; }

  void AddInstances(std::shared_ptr<InstanceSet> set);
  void RemoveInstances(const std::shared_ptr<InstanceSet>& set);
  void AddParticles(std::shared_ptr<ParticleSystem> system);
  void RemoveParticles(const std::shared_ptr<ParticleSystem>& system);
  void AddTrail(std::shared_ptr<TrailRibbon> trail);
  void RemoveTrail(const std::shared_ptr<TrailRibbon>& trail);

  // Advances particles and trails.
  void Simulate(float dt, double now);
  void Clear();

  // Read by the renderer.
  struct Object {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    Mat4 transform{1.0f};
    Vec3 center{0.0f};
    float radius = 0.0f;
    bool visible = true;
    bool alive = false;
  };
  const std::vector<Object>& Objects() const { return objects_; }
  const std::vector<std::shared_ptr<InstanceSet>>& InstanceSets() const { return instanceSets_; }
  const std::vector<std::shared_ptr<ParticleSystem>>& ParticleSystems() const { return particles_; }
  const std::vector<std::shared_ptr<TrailRibbon>>& Trails() const { return trails_; }

 private:
  void UpdateBounds(Object& o);
  std::vector<Object> objects_;
  std::vector<RenderHandle> free_;
  size_t liveObjects_ = 0;
  std::vector<std::shared_ptr<InstanceSet>> instanceSets_;
  std::vector<std::shared_ptr<ParticleSystem>> particles_;
  std::vector<std::shared_ptr<TrailRibbon>> trails_;
};

}  // namespace ridgeline
