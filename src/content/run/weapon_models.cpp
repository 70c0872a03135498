/*
 * Supplies the builders for rockets, bombs, muzzle flashes and blasts, and assembles the radar
 * arrow from simple meshes. Each template function looks up its own effect settings once and
 * returns a callable that keeps copies, so it can dress any number of root objects later. Rockets
 * and bombs share one helper for the physics body, collider and controller, which also gives the
 * controller its blast template.
 */
#include "content/run/weapon_models.h"

#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "run/rockets.h"

namespace ridgeline::content {

namespace {

Color ToColor(const RgbColor& c) { return {c.r, c.g, c.b, 1.0f}; }

// The parts carry their colours in their mesh data, so the material they share stays white.
std::shared_ptr<Material> Lit(const char* name) {
  auto m = std::make_shared<Material>("lit", name);
  m->SetMainColor(Color(1, 1, 1));
  return m;
}

void Part(SceneObject& parent, const char* name, MeshData mesh, const std::shared_ptr<Material>& m,
          const Vec3& at = Vec3(0.0f), const Quat& rot = IdentityQuat()) {
  SceneObject* o = parent.GetEngine().CreateObject(name, &parent);
  o->SetLocalPosition(at);
  o->SetLocalRotation(rot);
  o->AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh), name), m);
}

void Projectile(SceneObject& root, const ProjectileTuning& t, float colliderRadius,
                const EffectLooks& looks) {
  auto* body = root.AddComponent<RigidBody>();
  body->SetMass(t.massKg);
  // Continuous detection keeps a fast, small body from passing through thin things between steps.
  // A 1 kg rocket given 30 N·s flies at about 30 m/s, which at 50 steps a second is 0.6 m a step,
  // more than its 0.28 m wide collider.
  body->SetDetectionMode(CollisionDetectionMode::Continuous);
  root.AddComponent<SphereCollider>()->SetRadius(colliderRadius);
  auto* rocket = root.AddComponent<RocketController>();
  rocket->rb = body;
  rocket->speed = t.speed;
  rocket->speedUP = t.speedUp;
  rocket->radius = t.radiusM;
  rocket->expForce = t.blastForce;
  rocket->explosionParticles = ExplosionTemplate(looks);
}

}  // namespace

ObjectTemplate RocketTemplate(const ProjectileTuning& t, const EffectLooks& looks) {
  const ParticleSettings exhaustLook = looks.Particles("rocketExhaust");
  const TrailSettings smokeLook = looks.Trail("rocketSmoke");
  return [t, looks, exhaustLook, smokeLook](SceneObject& root) {
    auto lit = Lit("Rocket");
    // A quarter turn about X carries the meshes' Y axis onto +Z, the rocket's forward direction.
    const Quat alongZ = AngleAxisDegrees(90, Vec3(1, 0, 0));
    Part(root, "Tube", meshes::Cylinder(0.09f, 0.7f, 10, ToColor(t.bodyColor)), lit, Vec3(0), alongZ);
    // The tube is 0.7 long and centred on the root, so its front end is at z = 0.35, where the
    // nose begins.
    Part(root, "Nose", meshes::Cone(0.09f, 0.22f, 10, ToColor(t.trimColor)), lit, Vec3(0, 0, 0.35f), alongZ);
    // Two thin boxes crossed at right angles make four fins.
    Part(root, "Fins", meshes::Box(Vec3(0.36f, 0.04f, 0.16f), ToColor(t.trimColor)), lit, Vec3(0, 0, -0.3f));
    Part(root, "Fins2", meshes::Box(Vec3(0.04f, 0.36f, 0.16f), ToColor(t.trimColor)), lit, Vec3(0, 0, -0.3f));
    // A bright exhaust and a smoke line make the shot read from the chase camera.
    SceneObject* exhaust = root.GetEngine().CreateObject("Exhaust", &root);
    exhaust->SetLocalPosition(Vec3(0, 0, -0.4f));
    // The half turn about Y points the exhaust's own +Z backwards, away from the nose.
    exhaust->SetLocalRotation(AngleAxisDegrees(180, Vec3(0, 1, 0)));
    exhaust->AddComponent<ParticleEmitter>(exhaustLook, true);
    exhaust->AddComponent<TrailRenderer>(smokeLook);
    Projectile(root, t, 0.14f, looks);
  };
}

ObjectTemplate BombTemplate(const ProjectileTuning& t, const EffectLooks& looks) {
  const ParticleSettings fuseLook = looks.Particles("bombFuse");
  return [t, looks, fuseLook](SceneObject& root) {
    auto lit = Lit("Bomb");
    Part(root, "Shell", meshes::Sphere(0.22f, 8, 12, ToColor(t.bodyColor)), lit);
    Part(root, "Cap", meshes::Cylinder(0.07f, 0.1f, 8, ToColor(t.trimColor)), lit, Vec3(0, 0.22f, 0));
    SceneObject* fuse = root.GetEngine().CreateObject("Fuse", &root);
    fuse->SetLocalPosition(Vec3(0, 0.3f, 0));
    fuse->AddComponent<ParticleEmitter>(fuseLook, true);
    // The collider has the shell's radius, so the bomb touches things where its shell is drawn;
    // cap and fuse stick out of it.
    Projectile(root, t, 0.22f, looks);
  };
}

ObjectTemplate MuzzleFlashTemplate(const EffectLooks& looks) {
  const ParticleSettings flash = looks.Particles("muzzleFlash");
  return [flash](SceneObject& root) { root.AddComponent<ParticleEmitter>(flash, true); };
}

ObjectTemplate ExplosionTemplate(const EffectLooks& looks) {
  const ParticleSettings fire = looks.Particles("blastFire"), smoke = looks.Particles("blastSmoke"),
                         debris = looks.Particles("blastDebris");
  return [fire, smoke, debris](SceneObject& root) {
    Engine& e = root.GetEngine();
    e.CreateObject("Fireball", &root)->AddComponent<ParticleEmitter>(fire, true);
    e.CreateObject("Smoke", &root)->AddComponent<ParticleEmitter>(smoke, true);
    e.CreateObject("Debris", &root)->AddComponent<ParticleEmitter>(debris, true);
  };
}

void BuildRadarArrow(SceneObject& parent, const RgbColor& color) {
  auto m = std::make_shared<Material>("unlit", "RadarArrow");
  m->SetMainColor(ToColor(color));
  // The shaft spans z = -0.4 to 0.2, and the head starts where it ends. Both meshes are white, so
  // the material's colour alone tints the arrow.
  Part(parent, "Shaft", meshes::Box(Vec3(0.14f, 0.06f, 0.6f), Color(1, 1, 1)), m, Vec3(0, 0, -0.1f));
  Part(parent, "Head", meshes::Cone(0.2f, 0.35f, 12, Color(1, 1, 1)), m, Vec3(0, 0, 0.2f),
       AngleAxisDegrees(90, Vec3(1, 0, 0)));
}

}  // namespace ridgeline::content
