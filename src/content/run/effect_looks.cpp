/*
 * Describes the run's effects as data and as object templates. The look functions return particle
 * or trail settings by value, so a caller can take one and alter its copy, as the drift dust, the
 * rocket exhaust and the bomb fuse do. The template functions return a callable that fills a given
 * root with meshes, emitters and, for projectiles, physics and a controller. A projectile also
 * carries an explosion template made from its own blast radius.
 */
#include "content/run/effect_looks.h"

#include "platform/physics/physics.h"
#include "run/rockets.h"

namespace ridgeline::content {

namespace {

// Here the colour sits in the material; BuildRadarArrow pairs it with white meshes.
std::shared_ptr<Material> Unlit(const char* name, Color c) {
  auto m = std::make_shared<Material>("unlit", name);
  m->SetMainColor(c);
  return m;
}

// White, because the colours of these parts are passed to the mesh builders, and a tinted material
// would change them.
std::shared_ptr<Material> Lit(const char* name) {
  auto m = std::make_shared<Material>("lit", name);
  m->SetMainColor(Color(1, 1, 1));
  return m;
}

// Each part gets a mesh of its own, moved in from the argument, while the material is shared
// between the parts of one model.
void Part(SceneObject& parent, const char* name, MeshData mesh, const std::shared_ptr<Material>& m,
          const Vec3& at = Vec3(0.0f), const Quat& rot = IdentityQuat()) {
  SceneObject* o = parent.GetEngine().CreateObject(name, &parent);
  o->SetLocalPosition(at);
  o->SetLocalRotation(rot);
  o->AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh), name), m);
}

// The base for one-shot effects: no steady rate, no loop, and `count` particles released at time
// zero. Callers set lifetime, speed, size and colour themselves.
ParticleSettings Burst(int count) {
  ParticleSettings s;
  s.looping = false;
  s.duration = 1.0f;
  s.rateOverTime = 0.0f;
  s.bursts = {{0.0f, count}};
  s.shape = EmitterShape::Sphere;
  return s;
}

// Adds what the rocket and the bomb have in common, so the two differ only in looks, tuning and
// collider radius.
void Projectile(SceneObject& root, const ProjectileTuning& t, float colliderRadius) {
  auto* body = root.AddComponent<RigidBody>();
  body->SetMass(t.massKg);
  // A fast body can cross a thin obstacle between two steps: at 50 m/s and 0.02 s a step it moves
  // a whole metre. Continuous detection is there for such hits.
  body->SetDetectionMode(CollisionDetectionMode::Continuous);
  root.AddComponent<SphereCollider>()->SetRadius(colliderRadius);
  auto* rocket = root.AddComponent<RocketController>();
  // The controller gets the very body set up above, so the body must be added first.
  rocket->rb = body;
  rocket->speed = t.speed;
  rocket->speedUP = t.speedUp;
  rocket->radius = t.radiusM;
  rocket->expForce = t.blastForce;
  // Uses the same radius as the blast force, so the visible explosion grows with the area it
  // affects.
  rocket->explosionParticles = ExplosionTemplate(t.radiusM);
}

}  // namespace

// Pairs the given colour with a fixed pale yellow. The burst of 70 fits under the cap of 120.
ParticleSettings FireworksLook(const Color& color) {
  ParticleSettings s = Burst(70);
  s.startLifetime = {1.0f, 1.6f};
  s.startSpeed = {6.0f, 11.0f};
  s.startSize = {0.25f, 0.45f};
  s.startColor = color;
  s.startColorAlt = Color(1.0f, 0.95f, 0.6f);
  s.acceleration = Vec3(0, -4.0f, 0);
  s.drag = 0.9f;
  // Alpha stays near full for 70 percent of the life and then falls to zero. For a spark of 1.6
  // seconds the fade takes the last 0.48.
  s.colorOverLife = {{0, Color(1, 1, 1, 1)}, {0.7f, Color(1, 1, 1, 0.9f)}, {1, Color(1, 1, 1, 0)}};
  s.sizeOverLife = {{0, 1.0f}, {1, 0.3f}};
  s.blend = BlendMode::Additive;
  s.maxParticles = 120;
  return s;
}

// At 26 particles a second living at most 1.5 seconds, about 39 are alive at once, well under the
// cap of 80. Raise the cap along with the rate or the lifetime.
ParticleSettings TyreSmokeLook() {
  ParticleSettings s;
  s.startLifetime = {0.9f, 1.5f};
  s.startSpeed = {0.3f, 1.0f};
  s.startSize = {0.5f, 0.9f};
  s.startColor = Color(0.86f, 0.86f, 0.88f, 0.55f);
  s.startColorAlt = Color(0.72f, 0.72f, 0.76f, 0.45f);
  // A small upward pull makes the smoke rise, while the sprays below are pulled down.
  s.acceleration = Vec3(0, 0.6f, 0);
  s.drag = 0.8f;
  s.rateOverTime = 26.0f;
  s.shape = EmitterShape::Sphere;
  s.shapeRadius = 0.2f;
  s.colorOverLife = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
  s.sizeOverLife = {{0, 0.6f}, {1, 2.2f}};
  s.maxParticles = 80;
  return s;
}

// Clods fall with full gravity and live briefly: 45 a second for up to 0.8 seconds is about 36 at
// once.
ParticleSettings MudSprayLook() {
  ParticleSettings s;
  s.startLifetime = {0.4f, 0.8f};
  s.startSpeed = {2.5f, 5.0f};
  s.startSize = {0.08f, 0.18f};
  s.startColor = Color(0.33f, 0.23f, 0.13f);
  s.startColorAlt = Color(0.45f, 0.33f, 0.2f);
  s.acceleration = Vec3(0, -9.8f, 0);
  s.rateOverTime = 45.0f;
  s.shape = EmitterShape::Cone;
  s.coneAngleDegrees = 35.0f;
  s.colorOverLife = {{0, Color(1, 1, 1, 1)}, {0.8f, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
  s.maxParticles = 90;
  return s;
}

// Lighter than mud: weak gravity, drag and growth to 1.8 times the size let it hang as a cloud.
// About 33 particles are alive at once.
ParticleSettings SandSprayLook() {
  ParticleSettings s;
  s.startLifetime = {0.6f, 1.1f};
  s.startSpeed = {1.0f, 3.0f};
  s.startSize = {0.2f, 0.45f};
  s.startColor = Color(0.89f, 0.78f, 0.55f, 0.7f);
  s.startColorAlt = Color(0.8f, 0.68f, 0.45f, 0.6f);
  s.acceleration = Vec3(0, -2.0f, 0);
  s.drag = 0.6f;
  s.rateOverTime = 30.0f;
  s.shape = EmitterShape::Sphere;
  s.shapeRadius = 0.25f;
  s.colorOverLife = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
  s.sizeOverLife = {{0, 0.7f}, {1, 1.8f}};
  s.maxParticles = 90;
  return s;
}

// Takes the tyre smoke and overrides its colour, size, rate and lifetime; the rise, drag, growth,
// fade and cap of 80 are inherited, so a change to the smoke shows here as well. A ground number
// other than 1 or 2 gets the brown tint.
ParticleSettings DriftDustLook(int groundType) {
  ParticleSettings s = TyreSmokeLook();
  const Color tint = groundType == 1   ? Color(0.8f, 0.8f, 0.82f, 0.35f)
                     : groundType == 2 ? Color(0.85f, 0.74f, 0.5f, 0.4f)
                                       : Color(0.55f, 0.45f, 0.32f, 0.4f);
  s.startColor = tint;
  // Both colours must be replaced, or the smoke's second grey would still mix in.
  s.startColorAlt = tint;
  s.startSize = {0.9f, 1.4f};
  s.rateOverTime = 10.0f;
  s.startLifetime = {1.4f, 2.2f};
  return s;
}

// The numbering is not that of DriftDustLook: here 0 is asphalt and 1 is dirt, there it is the
// other way round. A value outside 1 to 3 gives the asphalt look.
TrailSettings SkidLook(int floorType) {
  TrailSettings t;
  t.time = 8.0f;
  t.width = 0.28f;
  t.alignment = TrailAlignment::Flat;
  t.minVertexDistance = 0.15f;
  // With points at least 0.15 apart, 512 of them cover about 77 units of track before the cap can
  // matter.
  t.maxPoints = 512;
  Color c = floorType == 1   ? Color(0.24f, 0.16f, 0.09f, 0.75f)  // ruts in dirt
            : floorType == 2 ? Color(0.62f, 0.5f, 0.3f, 0.7f)     // furrows in sand
            : floorType == 3 ? Color(0.62f, 0.68f, 0.78f, 0.75f)  // grey-blue tracks in snow
                             : Color(0.06f, 0.06f, 0.06f, 0.8f);  // rubber on asphalt
  if (floorType == 1 || floorType == 2) t.width = 0.34f;
  t.startColor = c;
  // Keeps the same red, green and blue with zero alpha, so the mark fades out without shifting its
  // hue.
  t.endColor = Color(c.r, c.g, c.b, 0.0f);
  return t;
}

ParticleSettings NitroFlameLook() {
  ParticleSettings s;
  s.startLifetime = {0.15f, 0.3f};
  s.startSpeed = {5.0f, 8.0f};
  s.startSize = {0.25f, 0.4f};
  s.startColor = Color(0.35f, 0.6f, 1.0f);
  s.startColorAlt = Color(1.0f, 0.7f, 0.25f);
  s.rateOverTime = 90.0f;
  s.shape = EmitterShape::Cone;
  s.coneAngleDegrees = 8.0f;
  s.colorOverLife = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 0.4f, 0.1f, 0)}};
  s.sizeOverLife = {{0, 1.0f}, {1, 0.3f}};
  s.blend = BlendMode::Additive;
  // Keeps the flames attached to the moving vehicle instead of leaving them behind in the air.
  s.followEmitter = true;
  s.maxParticles = 60;
  return s;
}

// The tuning is captured by copy because the template runs later, when the caller's reference may
// be gone.
ObjectTemplate RocketTemplate(const ProjectileTuning& t) {
  return [t](SceneObject& root) {
    auto lit = Lit("Rocket");
    // The quarter turn about X lays the tube along Z. Its length of 0.7 reaches 0.35 forward,
    // which is where the nose is placed.
    Part(root, "Tube", meshes::Cylinder(0.09f, 0.7f, 10, Color::Hex(0xe8e4dc)), lit, Vec3(0),
         AngleAxisDegrees(90, Vec3(1, 0, 0)));
    Part(root, "Nose", meshes::Cone(0.09f, 0.22f, 10, Color::Hex(0xd8281e)), lit, Vec3(0, 0, 0.35f),
         AngleAxisDegrees(90, Vec3(1, 0, 0)));
    // Two thin plates at right angles form the cross of fins near the tail.
    Part(root, "Fins", meshes::Box(Vec3(0.36f, 0.04f, 0.16f), Color::Hex(0xd8281e)), lit, Vec3(0, 0, -0.3f));
    Part(root, "Fins2", meshes::Box(Vec3(0.04f, 0.36f, 0.16f), Color::Hex(0xd8281e)), lit, Vec3(0, 0, -0.3f));
    // A bright exhaust trail makes the shot read from the chase camera.
    SceneObject* exhaust = root.GetEngine().CreateObject("Exhaust", &root);
    exhaust->SetLocalPosition(Vec3(0, 0, -0.4f));
    // Half a turn about Y makes the emitter face backwards.
    exhaust->SetLocalRotation(AngleAxisDegrees(180, Vec3(0, 1, 0)));
    // Starts from the nitro flame, but slower, longer-lived and not following the emitter, so it
    // stays behind as a streak. At 90 a second for up to 0.5 seconds, about 45 particles fit the
    // inherited cap of 60.
    ParticleSettings flame = NitroFlameLook();
    flame.startColor = Color(1.0f, 0.75f, 0.3f);
    flame.followEmitter = false;
    flame.startSpeed = {0.5f, 1.5f};
    flame.startLifetime = {0.25f, 0.5f};
    exhaust->AddComponent<ParticleEmitter>(flame, true);
    TrailSettings smoke;
    smoke.time = 0.6f;
    smoke.width = 0.22f;
    smoke.startColor = Color(0.9f, 0.9f, 0.9f, 0.6f);
    smoke.endColor = Color(0.9f, 0.9f, 0.9f, 0.0f);
    exhaust->AddComponent<TrailRenderer>(smoke);
    // The collider is a little wider than the tube's radius of 0.09.
    Projectile(root, t, 0.14f);
  };
}

ObjectTemplate BombTemplate(const ProjectileTuning& t) {
  return [t](SceneObject& root) {
    auto lit = Lit("Bomb");
    Part(root, "Shell", meshes::Sphere(0.22f, 8, 12, Color::Hex(0x2b2d33)), lit);
    Part(root, "Cap", meshes::Cylinder(0.07f, 0.1f, 8, Color::Hex(0x8d8f96)), lit, Vec3(0, 0.22f, 0));
    SceneObject* fuse = root.GetEngine().CreateObject("Fuse", &root);
    fuse->SetLocalPosition(Vec3(0, 0.3f, 0));
    // Borrows the mud spray's cone, rate and short life; new colours, gentler gravity, lower speed
    // and additive blending turn it into sparks.
    ParticleSettings sparks = MudSprayLook();
    sparks.startColor = Color(1.0f, 0.85f, 0.3f);
    sparks.startColorAlt = Color(1.0f, 0.5f, 0.1f);
    sparks.acceleration = Vec3(0, -3, 0);
    sparks.startSpeed = {0.6f, 1.4f};
    sparks.blend = BlendMode::Additive;
    fuse->AddComponent<ParticleEmitter>(sparks, true);
    // The collider has the same radius as the shell.
    Projectile(root, t, 0.22f);
  };
}

// One burst of 24 that fades within 0.3 seconds.
ObjectTemplate MuzzleFlashTemplate() {
  return [](SceneObject& root) {
    ParticleSettings s = Burst(24);
    s.startLifetime = {0.15f, 0.3f};
    s.startSpeed = {1.0f, 4.0f};
    s.startSize = {0.3f, 0.6f};
    s.startColor = Color(1.0f, 0.85f, 0.45f);
    s.startColorAlt = Color(1.0f, 0.55f, 0.2f);
    s.colorOverLife = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
    s.blend = BlendMode::Additive;
    root.AddComponent<ParticleEmitter>(s, true);
  };
}

ObjectTemplate ExplosionTemplate(float radius) {
  return [radius](SceneObject& root) {
    Engine& e = root.GetEngine();
    // The scale is 1 at a radius of 6 and never drops below 0.5: radius 12 gives 2, while radius 2
    // would give 0.33 and is raised to 0.5. Speeds and the sizes of fire and smoke follow it;
    // lifetimes and debris size do not.
    const float k = std::max(0.5f, radius / 6.0f);
    ParticleSettings fire = Burst(60);
    fire.startLifetime = {0.35f, 0.7f};
    fire.startSpeed = {3.0f * k, 8.0f * k};
    fire.startSize = {0.8f * k, 1.6f * k};
    fire.startColor = Color(1.0f, 0.8f, 0.35f);
    fire.startColorAlt = Color(1.0f, 0.42f, 0.12f);
    fire.drag = 2.5f;
    fire.colorOverLife = {
        {0, Color(1, 1, 1, 1)}, {0.5f, Color(1, 0.6f, 0.3f, 0.8f)}, {1, Color(0.4f, 0.2f, 0.1f, 0)}};
    fire.sizeOverLife = {{0, 0.5f}, {0.3f, 1.2f}, {1, 1.6f}};
    fire.blend = BlendMode::Additive;
    fire.maxParticles = 80;
    e.CreateObject("Fireball", &root)->AddComponent<ParticleEmitter>(fire, true);
    // Lives 1.4 to 2.4 seconds against the fire's 0.7 at most, so it remains after the flash. It
    // is not set to additive blending, which could only brighten and would lose the dark grey.
    ParticleSettings smoke = Burst(36);
    smoke.startLifetime = {1.4f, 2.4f};
    smoke.startSpeed = {1.5f * k, 4.0f * k};
    smoke.startSize = {1.2f * k, 2.0f * k};
    smoke.startColor = Color(0.25f, 0.24f, 0.23f, 0.7f);
    smoke.startColorAlt = Color(0.4f, 0.38f, 0.36f, 0.6f);
    smoke.acceleration = Vec3(0, 1.2f, 0);
    smoke.drag = 1.5f;
    smoke.colorOverLife = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
    smoke.sizeOverLife = {{0, 0.6f}, {1, 2.0f}};
    smoke.maxParticles = 50;
    e.CreateObject("Smoke", &root)->AddComponent<ParticleEmitter>(smoke, true);
    // Thrown faster than the fire and pulled down by full gravity, so pieces arc out of the cloud.
    ParticleSettings debris = Burst(40);
    debris.startLifetime = {0.6f, 1.2f};
    debris.startSpeed = {6.0f * k, 13.0f * k};
    debris.startSize = {0.08f, 0.16f};
    debris.startColor = Color(0.3f, 0.22f, 0.15f);
    debris.startColorAlt = Color(1.0f, 0.7f, 0.3f);
    debris.acceleration = Vec3(0, -9.8f, 0);
    debris.maxParticles = 50;
    e.CreateObject("Debris", &root)->AddComponent<ParticleEmitter>(debris, true);
  };
}

// The shaft, 0.6 long and centred at -0.1, ends at 0.2, exactly where the head is placed.
void BuildRadarArrow(SceneObject& parent) {
  auto m = Unlit("RadarArrow", Color::Hex(0x2fd36b));
  Part(parent, "Shaft", meshes::Box(Vec3(0.14f, 0.06f, 0.6f), Color(1, 1, 1)), m, Vec3(0, 0, -0.1f));
  Part(parent, "Head", meshes::Cone(0.2f, 0.35f, 12, Color(1, 1, 1)), m, Vec3(0, 0, 0.2f),
       AngleAxisDegrees(90, Vec3(1, 0, 0)));
}

}  // namespace ridgeline::content
