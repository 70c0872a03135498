/*
 * Builds the menu's 3D scene from generated meshes and moves its camera between framings.
 * BuildMenuStage creates the objects and links turntable, camera and rig, but leaves the rig's
 * framing table and animator for its caller to fill. From then on the rig reads the animator's
 * stage each late update and eases yaw, distance and height towards that stage's entry. Enabling
 * the rig also puts back the menu's sky and jumps straight to the framing.
 */
#include "content/screens/menu_stage.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::screens {

namespace {

// Colours are passed to the mesh builders, so one material can serve parts of different colours.
std::shared_ptr<Material> Lit() { return std::make_shared<Material>("lit", "Menu stage"); }

void Part(Engine& engine, SceneObject* parent, const std::string& name, MeshData mesh, Vec3 position,
          const std::shared_ptr<Material>& material) {
  SceneObject* o = engine.CreateObject(name, parent);
  o->SetLocalPosition(position);
  o->AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), material);
}

// The menu's sky and sun; a world leaves its own behind when the menu comes back.
void MenuEnvironment(Engine& engine) {
  auto* render = engine.FindSystem<RenderSystem>();
  if (!render) return;
  Environment& env = render->Settings();
  // Start from the defaults, so that a setting a world changed and this function does not name is
  // cleared too.
  env = Environment{};
  env.skyTop = Color::Hex(0x2F86E8);
  env.skyHorizon = Color::Hex(0xBFE6FF);
  env.skyGround = Color::Hex(0x7DBE5A);
  // The same colour as the horizon, so distant ground fades into the sky; the fog is full at 260,
  // before the camera's far plane at 300.
  env.fogColor = Color::Hex(0xBFE6FF);
  env.fogStart = 70;
  env.fogEnd = 260;
  env.ambientSky = Color(0.50f, 0.56f, 0.68f);
  env.ambientGround = Color(0.30f, 0.32f, 0.24f);
}

float Aspect(Engine& engine) {
  if (auto* ui = engine.FindSystem<ui::UiSystem>()) {
    Vec2 w = ui->WindowSize();
    if (w.x > 0 && w.y > 0) return w.x / w.y;
  }
  return 16.0f / 9.0f;
}

}  // namespace

void MenuCameraRig::OnEnable() {
  MenuEnvironment(GetEngine());
  Snap();
}

void MenuCameraRig::Snap() { Apply(1.0f); }

void MenuCameraRig::LateUpdate() {
  // Unscaled time keeps the glide going while game time is slowed or stopped. At 60 frames a
  // second k is about 0.083, so each frame closes a twelfth of the gap; a frame of 0.2 s or longer
  // closes it all.
  Apply(std::clamp(GetEngine().GetTime().unscaledDeltaTime * 5.0f, 0.0f, 1.0f));
}

void MenuCameraRig::Apply(float k) {
  if (!camera) return;
  // Without an animator the main screen's framing is used, and a stage outside the table takes the
  // nearest entry.
  int stage = menu ? std::clamp(menu->Stage(), 0, static_cast<int>(framing.size()) - 1) : 0;
  const StageFraming& f = framing[stage];
  auto* cam = camera->GetComponent<Camera>();
  float fov = cam ? cam->fieldOfView : 40.0f;
  // The horizontal angle that puts the target at screenX of the view.
  float halfWidth = std::tan(fov * 0.5f * kDeg2Rad) * Aspect(GetEngine());
  // With a field of view of 30 and a 16:9 window, screenX 0.25 gives atan(0.5 * 0.476), about 13.4
  // degrees; 0.5 gives no turn.
  float yaw = std::atan((0.5f - f.screenX) * 2.0f * halfWidth) / kDeg2Rad;
  yaw_ += (yaw - yaw_) * k;
  distance_ += (f.distance - distance_) * k;
  height_ += (f.height - height_) * k;
  Vec3 p = camera->Position();
  // The camera keeps its own x, so the yaw is right only while that x matches the target's; both
  // are 0 as built. Distance is measured along the ground, not along the line of sight.
  Vec3 eye(p.x, target.y + height_, target.z - distance_);
  float pitch = std::atan2(height_, distance_) / kDeg2Rad;
  camera->SetPositionAndRotation(eye, EulerDegrees(pitch, yaw_, 0));
}

MenuStage BuildMenuStage(Engine& engine, SceneObject* parent) {
  MenuStage out;
  out.root = engine.CreateObject("MenuStage", parent);
  SceneObject* cam = engine.CreateObject("MenuCamera", out.root);
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 30;
  camera->farClipPlane = 300;
  cam->SetPosition({0, 2.7f, -8});
  out.camera = cam;
  SceneObject* sun = engine.CreateObject("Sun", out.root);
  sun->SetRotation(EulerDegrees(50, 35, 0));
  sun->AddComponent<Light>()->intensity = 0.95f;

  auto ground = Lit();
  Part(engine, out.root, "Meadow", meshes::Plane(600, 600, Color::Hex(0x4C9A3A)), {0, 0, 150}, ground);
  // Low hills on the horizon, then rows of trees and bushes behind the stand.
  for (int i = 0; i < 7; ++i) {
    float x = -150.0f + i * 50.0f, z = 150.0f + (i % 2) * 30.0f;
    SceneObject* hill = engine.CreateObject("Hill" + std::to_string(i), out.root);
    hill->SetLocalPosition({x, -8, z});
    hill->SetLocalScale({1.0f, 0.45f, 0.6f});
    hill->AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(meshes::Sphere(40.0f + (i % 3) * 8.0f, 10, 18,
                                              i % 2 ? Color::Hex(0x6DB552) : Color::Hex(0x7CBF5C))),
        ground);
  }
  auto trees = Lit();
  for (int i = 0; i < 30; ++i) {
    int row = i / 10;
    // The sines and the remainder below vary place and height by index alone, so the wood looks
    // the same on each build.
    float x = -42.0f + (i % 10) * 9.5f + row * 4.5f + std::sin(i * 2.1f) * 2.0f;
    float z = 26.0f + row * 16.0f + std::sin(i * 1.7f) * 3.0f;
    float h = 3.6f + std::fmod(i * 0.37f, 1.0f) * 2.4f;
    Part(engine, out.root, "Trunk" + std::to_string(i),
         meshes::Cylinder(0.25f, 1.4f, 8, Color::Hex(0x8A5A32)), {x, 0.7f, z}, trees);
    Part(engine, out.root, "Tree" + std::to_string(i),
         meshes::Cone(1.5f, h, 10, i % 3 ? Color::Hex(0x3E9B45) : Color::Hex(0x2F8A3E)),
         {x, 1.4f + h * 0.5f, z}, trees);
  }
  for (int i = 0; i < 12; ++i) {
    float x = -30.0f + i * 5.5f, z = 14.0f + std::cos(i * 2.3f) * 2.5f;
    // Drops i = 5 and 6, at x = -2.5 and 3.
    if (std::fabs(x) < 6) continue;  // keep the view past the stand open
    Part(engine, out.root, "Bush" + std::to_string(i),
         meshes::Sphere(1.0f + (i % 3) * 0.3f, 8, 12, Color::Hex(0x58B04A)), {x, 0.3f, z}, trees);
  }
  // The stand: a pale disc on a darker rim.
  auto stand = Lit();
  Part(engine, out.root, "StandRim", meshes::Cylinder(2.55f, 0.24f, 48, Color::Hex(0x8C97A8)), {0, 0.12f, 0},
       stand);
  Part(engine, out.root, "StandTop", meshes::Cylinder(2.35f, 0.08f, 48, Color::Hex(0xF1F4F8)), {0, 0.27f, 0},
       stand);

  SceneObject* turntable = engine.CreateObject("Turntable", out.root);
  SceneObject* spawn = engine.CreateObject("SpawnPoint", turntable);
  // The top disc is 0.08 high around 0.27, so its upper face lies at 0.31, where the vehicle
  // stands.
  spawn->SetLocalPosition({0, 0.31f, 0});
  spawn->SetLocalRotation(EulerDegrees(0, -125, 0));
  out.spawnPoint = spawn;
  auto* selector = turntable->AddComponent<ScrollingSelector>();
  selector->camera = cam;
  selector->rotateSpeed = 14.0f;
  selector->margin = 0.6f;
  selector->inputSpeed = 0.05f;
  out.turntable = selector;
  auto* rig = out.root->AddComponent<MenuCameraRig>();
  rig->camera = cam;
  out.rig = rig;
  return out;
}

}  // namespace ridgeline::screens
