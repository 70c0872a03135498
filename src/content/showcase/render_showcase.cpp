/*
 * Builds a self-running scene in which a car drives up a winding road through a forest, followed
 * by a chase camera. BuildRenderTestScene creates the objects once and gives the driver plain
 * pointers to the wheels, emitters, trail and speed-line material it has to animate. From then on
 * the driver's Update moves the car and switches the effects on a six-second cycle, and the camera
 * follows in LateUpdate. The ground, the trees and the road's course come from sample_world, so
 * the car, gates and road mesh agree on where the road runs.
 */
#include "content/showcase/render_showcase.h"

#include <cmath>

#include "content/effects/effect_looks.h"
#include "content/showcase/sample_world.h"
#include "platform/base/transform.h"
#include "platform/render/render.h"

namespace ridgeline::content {

namespace {

namespace sw = sample_world;

// The lane is an offset along world X, not square to the road's direction, which matches how
// Height measures distance from the road.
Vec3 RoadPoint(float z, float lane) { return {sw::RoadX(z) + lane, sw::RoadY(z), z}; }

// Takes the direction from one metre behind to one metre ahead, so it follows both bends and
// slopes. The two points are always 2 m apart in z, so the vector to normalise is never zero.
Quat Heading(float z) {
  Vec3 d = RoadPoint(z + 1.0f, 0) - RoadPoint(z - 1.0f, 0);
  return glm::quatLookAtLH(glm::normalize(d), Vec3(0, 1, 0));
}

// Drives the car up the road and back, with a skid, smoke and a nitro burst now and then.
class DemoDriver : public Component {
 public:
  DemoDriver() { ReceiveHooks(kHookUpdate); }
  // The clock only picks the phase of the effects cycle; z alone decides where the car is.
  float z = -4.0f, speed = 0.0f, topSpeed = 16.0f, clock = 0.0f;
  std::vector<SceneObject*> wheels;
  // The effect pointers may stay null, and Update then skips that effect. The scene's objects own
  // what they point to.
  TrailRenderer* skid = nullptr;
  ParticleEmitter* smoke = nullptr;
  ParticleEmitter* flames = nullptr;
  std::vector<ParticleEmitter*> fireworks;
  // Runs parallel to fireworks: entry i is the z of the gate that emitter i belongs to, so both
  // lists must have the same length.
  std::vector<float> fireworkZ;
  Material* speedLines = nullptr;

  void Update() override {
    float dt = GetEngine().GetTime().deltaTime;
    clock += dt;
    // In each six seconds the skid lasts from 2.2 to 4.6 and the nitro from 3.5 to 5.0, so for 1.1
    // seconds both are on.
    float phase = std::fmod(clock, 6.0f);
    bool nitro = phase > 3.5f && phase < 5.0f;
    // Speed changes by at most 6 per second. Going from 16 to the nitro's 24 takes 8 / 6 = 1.33 s,
    // which fits into the 1.5 s burst.
    speed = MoveTowards(speed, nitro ? topSpeed * 1.5f : topSpeed, 6.0f * dt);
    z += speed * dt;
    if (z > sw::kChunkSize * 2.5f) z = -4.0f;
    // Swings between 0.4 and 2.4, which keeps the car on one side of the centre line and inside
    // the road's flat half-width of 3.6.
    float lane = 1.4f + 1.0f * std::sin(clock * 1.3f);
    Object().SetPositionAndRotation(RoadPoint(z, lane) + Vec3(0, 0.42f, 0), Heading(z));
    // Rolling angle is distance over radius: at speed 16 and a 1/60 s frame, 0.267 / 0.42 = 0.635
    // rad, or about 36 degrees. The turn is multiplied on the right, so it is about the wheel's
    // own Y axis, which the builder laid along the axle.
    for (auto* w : wheels)
      w->SetLocalRotation(w->LocalRotation() *
                          AngleAxisDegrees(speed * dt / 0.42f * kRad2Deg, Vec3(0, 1, 0)));

    bool skidding = phase > 2.2f && phase < 4.6f;
    if (skid) {
      if (skidding) {
        skid->emitting = true;
      } else if (skid->emitting) {
        skid->Detach();  // the marks stay on the road; the next skid starts a new one
      }
    }
    if (smoke) {
      // The IsPlaying tests keep Play from being called again on an emitter that is already
      // running; the flames below work the same way.
      if (skidding && !smoke->IsPlaying()) smoke->Play();
      if (!skidding && smoke->IsPlaying()) smoke->Stop();
    }
    if (flames) {
      if (nitro && !flames->IsPlaying()) flames->Play();
      if (!nitro && flames->IsPlaying()) flames->Stop();
    }
    // Fires when the car passes the point 20 m before a gate. The window is one frame's travel
    // plus a little for rounding: for the gate at 60, at speed 16 and 1/60 s, z must lie between
    // 40 and about 40.28. A fixed narrow window could be jumped over at high speed.
    for (size_t i = 0; i < fireworks.size(); ++i)
      if (z > fireworkZ[i] - 20.0f && z < fireworkZ[i] - 20.0f + speed * dt + 0.01f) fireworks[i]->Play();
    if (speedLines) {
      // Zero up to top speed and 1 at one and a half times that. At speed 20 k is 0.5, giving a
      // remap of 0.9375 and a radial scale of 0.45.
      float k = Clamp01((speed - topSpeed) / (topSpeed * 0.5f));
      speedLines->SetFloat("_SpeedLinesRemap", 1.0f - 0.125f * k);
      speedLines->SetFloat("_SpeedLinesRadialScale", 0.7f - 0.5f * k);
    }
  }
};

// Follows the car from behind and above.
class DemoChaseCamera : public Component {
 public:
  DemoChaseCamera() { ReceiveHooks(kHookLateUpdate); }
  SceneObject* target = nullptr;
  // SmoothDamp keeps its own speed here between frames; resetting it would make the camera jerk.
  Vec3 velocity{0.0f};
  void LateUpdate() override {
    if (!target) return;
    // The car's direction is flattened so the camera does not swing up and down with the slope.
    // Should the car point straight up or down, nothing is left to normalise and +Z stands in.
    Vec3 back = target->Forward();
    back.y = 0;
    back = glm::length(back) > 1e-4f ? glm::normalize(back) : Vec3(0, 0, 1);
    Vec3 want = target->Position() - back * 7.5f + Vec3(0, 3.0f, 0);
    float dt = GetEngine().GetTime().deltaTime;
    // The first frame goes straight to the wanted place, or the camera would glide in from where
    // it was created. The 1e9 leaves the speed practically unlimited.
    Vec3 p = GetEngine().GetTime().frameCount <= 1
                 ? want
                 : SmoothDamp(Object().Position(), want, velocity, 0.15f, 1e9f, dt);
    Vec3 look = target->Position() + Vec3(0, 1.0f, 0) - p;
    Object().SetPositionAndRotation(p, glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
  }
};

// Position and rotation are relative to the parent; the gates pass none, so theirs are world
// values. Meshes and materials are shared pointers, so one mesh can serve several parts.
SceneObject* Part(Engine& engine, SceneObject* parent, const char* name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material, const Vec3& position,
                  const Quat& rotation = IdentityQuat()) {
  auto* o = engine.CreateObject(name, parent);
  o->SetLocalPosition(position);
  o->SetLocalRotation(rotation);
  o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

}  // namespace

void BuildRenderTestScene(Engine& engine, Scene&) {
  auto* render = engine.FindSystem<RenderSystem>();
  if (render) sw::ForestEnvironment(render->Settings());

  // Sun.
  auto* sun = engine.CreateObject("Sun");
  // The light reads a local copy of the same settings, so it matches the sky and is set up even
  // when there is no render system.
  Environment env;
  sw::ForestEnvironment(env);
  sun->SetRotation(glm::quatLookAtLH(env.sunDirection, Vec3(0, 1, 0)));
  auto* light = sun->AddComponent<Light>();
  light->color = env.sunColor;
  light->intensity = env.sunIntensity;

  // Ground and road.
  auto* terrain = engine.CreateObject("Terrain");
  auto ground = std::make_shared<Material>("lit", "ground");
  ground->SetFloat("_Faceted", 1.0f);
  // Six rows by six columns, the row at -1 lying behind the start. The chunk vertices are already
  // in world coordinates, so the objects keep their default place.
  for (int cz = -1; cz < 5; ++cz)
    for (int cx = -3; cx < 3; ++cx) {
      auto* chunk = engine.CreateObject("chunk", terrain);
      chunk->AddComponent<MeshRenderer>(sw::TerrainChunk(cx, cz), ground);
    }
  float zEnd = 5 * sw::kChunkSize;
  auto asphalt = std::make_shared<Material>("lit", "road");
  asphalt->SetFloat("_Glossiness", 0.15f);
  for (float z = -60.0f; z < zEnd - 4.0f; z += 100.0f)
    engine.CreateObject("road", terrain)
        ->AddComponent<MeshRenderer>(sw::RoadMesh(z, std::min(z + 100.0f, zEnd - 4.0f)), asphalt);

  // Forest.
  sw::Options opt;
  // Has to match the terrain loops above: 6 by 6 chunks scatter over x from -3 to 3 chunks and z
  // from -1 to 5, the same ground.
  opt.chunksX = 6;
  opt.chunksZ = 6;
  opt.trees = 2500;
  opt.rocks = 900;
  sw::Scatter scatter = sw::ScatterDecoration(opt);
  auto foliage = std::make_shared<Material>("lit", "foliage");
  foliage->SetFloat("_Faceted", 1.0f);
  auto stone = std::make_shared<Material>("lit", "stone");
  stone->SetFloat("_Faceted", 1.0f);
  auto* forest = engine.CreateObject("Forest");
  // Makes one instanced set per kind of decoration. Refresh comes last, after the meshes,
  // distances and transforms are in place.
  auto decorate = [&](MeshData mesh, MeshData far, std::vector<Mat4> poses, std::shared_ptr<Material> mat) {
    auto* r = engine.CreateObject("decoration", forest)->AddComponent<InstancedMeshRenderer>();
    r->mesh = std::make_shared<Mesh>(std::move(mesh));
    r->lodMesh = std::make_shared<Mesh>(std::move(far));
    r->lodDistance = sw::kDecorationLodDistance;
    r->cullDistance = 170.0f;
    r->material = std::move(mat);
    r->localTransforms = std::move(poses);
    r->Refresh();
  };
  Color pineA(0.16f, 0.36f, 0.20f), pineB(0.22f, 0.42f, 0.18f), leaves(0.38f, 0.56f, 0.18f);
  // Needle and leaf colours are baked into the meshes, which lets the tree sets share one
  // material.
  decorate(sw::Pine(pineA), sw::PineFar(pineA), scatter.pinesA, foliage);
  decorate(sw::Pine(pineB), sw::PineFar(pineB), scatter.pinesB, foliage);
  decorate(sw::LeafyTree(leaves), sw::LeafyTreeFar(leaves), scatter.leafy, foliage);
  decorate(sw::Rock(3), sw::RockFar(), scatter.rocks, stone);

  const content::EffectLooks looks = content::LoadGameEffectLooks();
  // Gates with fireworks every 100 m.
  auto gateMesh = std::make_shared<Mesh>(meshes::Torus(5.5f, 0.25f, 32, 8, Color(0.95f, 0.75f, 0.15f)));
  auto gold = std::make_shared<Material>("lit", "gold");
  gold->SetFloat("_Glossiness", 0.6f);
  std::vector<ParticleEmitter*> fireworks;
  std::vector<float> fireworkZ;
  // The ring is centred on the road surface, so its lower half is buried and the rest forms an
  // arch. Its radius of 5.5 clears the road's outer edge at 4.6, and the quarter turn about X
  // stands the flat ring up across the road.
  for (float z = 60.0f; z < zEnd - 50.0f; z += 100.0f) {
    Part(engine, nullptr, "gate", gateMesh, gold, RoadPoint(z, 0),
         Heading(z) * AngleAxisDegrees(90, Vec3(1, 0, 0)));
    auto* fw = engine.CreateObject("fireworks");
    fw->SetPosition(RoadPoint(z, 0) + Vec3(0, 9.0f, 0));
    fireworks.push_back(fw->AddComponent<ParticleEmitter>(looks.Particles("fireworks"), false));
    fireworkZ.push_back(z);
  }

  // The car.
  auto* car = engine.CreateObject("Car");
  auto paint = std::make_shared<Material>("lit", "paint");
  paint->SetColor("_Color", Color(0.85f, 0.12f, 0.10f));
  paint->SetFloat("_Glossiness", 0.7f);
  auto dark = std::make_shared<Material>("lit", "rubber");
  auto glass = std::make_shared<Material>("lit", "glass");
  glass->SetColor("_Color", Color(0.25f, 0.35f, 0.45f));
  glass->SetFloat("_Glossiness", 0.9f);
  auto lamp = std::make_shared<Material>("unlit", "lamp");
  lamp->SetColor("_Color", Color(1.0f, 0.95f, 0.75f));
  Part(engine, car, "body", std::make_shared<Mesh>(meshes::RoundedBox(Vec3(1.8f, 0.55f, 3.6f), 0.2f, 3)),
       paint, {0, 0.35f, 0});
  Part(engine, car, "cabin", std::make_shared<Mesh>(meshes::RoundedBox(Vec3(1.5f, 0.5f, 1.7f), 0.2f, 3)),
       glass, {0, 0.85f, -0.25f});
  auto tyre = std::make_shared<Mesh>(meshes::Torus(0.3f, 0.13f, 18, 8, Color(0.12f, 0.12f, 0.12f)));
  auto hub = std::make_shared<Mesh>(meshes::Cylinder(0.22f, 0.18f, 10, Color(0.8f, 0.8f, 0.82f)));
  // Added before the wheels and effects are made, so the code below can fill in its pointers as it
  // goes.
  auto* driver = car->AddComponent<DemoDriver>();
  for (float x : {-0.95f, 0.95f})
    for (float zz : {-1.15f, 1.2f}) {
      auto* w = engine.CreateObject("wheel", car);
      w->SetLocalPosition({x, 0.0f, zz});
      // Turns the wheel's Y axis onto the axle. The driver's rolling depends on this, and the hub,
      // as a child, rolls along.
      w->SetLocalRotation(AngleAxisDegrees(90, Vec3(0, 0, 1)));
      w->AddComponent<MeshRenderer>(tyre, dark);
      Part(engine, w, "hub", hub, paint, {0, 0, 0});
      driver->wheels.push_back(w);
    }
  auto light2 = std::make_shared<Mesh>(meshes::Sphere(0.12f, 6, 8));
  Part(engine, car, "lampL", light2, lamp, {-0.6f, 0.4f, 1.8f});
  Part(engine, car, "lampR", light2, lamp, {0.6f, 0.4f, 1.8f});
  Part(engine, car, "exhaust",
       std::make_shared<Mesh>(meshes::Capsule(0.07f, 0.5f, 3, 8, Color(0.6f, 0.6f, 0.6f))), dark,
       {0.5f, 0.15f, -1.85f}, AngleAxisDegrees(90, Vec3(1, 0, 0)));

  auto* skidPoint = engine.CreateObject("skid", car);
  // At the right rear wheel. The car rides 0.42 above the road line, so -0.4 puts the marks at
  // 0.02, the height at which RoadMesh lays the surface.
  skidPoint->SetLocalPosition({0.95f, -0.4f, -1.15f});
  driver->skid = skidPoint->AddComponent<TrailRenderer>(looks.Trail("skidMark"));
  auto* smokePoint = engine.CreateObject("smoke", car);
  smokePoint->SetLocalPosition({0.95f, -0.25f, -1.4f});
  // Half a turn about Y points the spray backwards, and the -30 degrees tilt it upwards.
  smokePoint->SetLocalRotation(EulerDegrees(-30, 180, 0));
  driver->smoke = smokePoint->AddComponent<ParticleEmitter>(looks.Particles("smoke"), false);
  auto* flamePoint = engine.CreateObject("flames", car);
  flamePoint->SetLocalPosition({0.5f, 0.15f, -2.15f});
  flamePoint->SetLocalRotation(EulerDegrees(0, 180, 0));
  driver->flames = flamePoint->AddComponent<ParticleEmitter>(looks.Particles("flames"), false);
  driver->fireworks = fireworks;
  driver->fireworkZ = fireworkZ;

  // Camera with post-processing and speed lines.
  auto* camObj = engine.CreateObject("Main Camera");
  camObj->SetTag("MainCamera");
  auto* cam = camObj->AddComponent<Camera>();
  cam->farClipPlane = 250.0f;
  cam->fieldOfView = 60.0f;
  camObj->AddComponent<PostProcessLayer>();
  auto* effect = camObj->AddComponent<ImageEffect>();
  effect->material = looks.SpeedLinesMaterial("speed lines");
  // A plain pointer: the image effect keeps the material alive, so its material must not be
  // replaced while the driver runs.
  driver->speedLines = effect->material.get();
  camObj->AddComponent<DemoChaseCamera>()->target = car;
  auto* volume = engine.CreateObject("Post-processing")->AddComponent<PostProcessVolume>();
  volume->profile = PostProfile::High();
}

}  // namespace ridgeline::content
