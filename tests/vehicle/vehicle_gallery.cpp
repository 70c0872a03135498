// Renders the six vehicles' models side by side into a PNG, to check they read clearly:
//   ridgeline_vehicle_gallery out.png [ghost | drive <vehicle index>]
// "drive" spawns the vehicle through the world rig and shoots the chase camera's view after 3 s.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/style/ui_style.h"
#include "content/vehicles/drive_rig.h"
#include "content/vehicles/vehicle_templates.h"
#include "core/scene_management.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/window.h"
#include "platform/scene/engine.h"
#include "support/proving_grounds.h"
#include "vehicle/rovan_player.h"

using namespace ridgeline;

// Exit codes are 2 for a missing output path, 1 when loading, window creation or saving fails, and
// 0 once the picture is written.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s out.png [ghost]\n", argv[0]);
    return 2;
  }
  // The last argument of 0 keeps a video driver already set in the environment; otherwise SDL
  // renders with no display.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  auto vehicles = LoadGameVehicles(DefaultVehiclesDir(), &error);
  if (!vehicles) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  WindowSettings ws;
  ws.width = 1600;
  ws.height = 800;
  ws.hidden = true;
  auto window = Window::Create(ws, &error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Declared after the window, so the engine and the renderer, which holds a raw pointer to the
  // window, are destroyed before it.
  Engine engine;
  RenderSystem render(engine, window.get());
  engine.AddSystem(&render);
  SceneObject* cam = engine.CreateObject("Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->fieldOfView = 40;
  cam->SetPosition(Vec3(-3.5f, 5.5f, -10.5f));
  cam->SetRotation(EulerDegrees(24, 22, 0));
  SceneObject* sun = engine.CreateObject("Sun");
  sun->SetRotation(EulerDegrees(50, 30, 0));
  sun->AddComponent<Light>();
  SceneObject* ground = engine.CreateObject("Ground");
  ground->AddComponent<MeshRenderer>(std::make_shared<Mesh>(meshes::Plane(80, 80, Color(0.55f, 0.7f, 0.4f))),
                                     std::make_shared<Material>("lit"));
  if (argc > 3 && std::string(argv[2]) == "drive") {
    // This system lives only inside the branch while the engine outlives it, hence the explicit
    // removal before returning.
    PhysicsSystem physics(engine);
    engine.AddSystem(&physics);
    BuildFlatGround(engine, 2000.0f);
    for (int i = 0; i < 40; ++i) {  // posts along the road to show speed and heading
      SceneObject* post = engine.CreateObject("Post");
      // Posts alternate sides every 10 m: the first stands at x -6, z 0, the second at x 6, z 10,
      // the last at z 390.
      post->SetPosition(Vec3(i % 2 ? 6.0f : -6.0f, 1.0f, 10.0f * i));
      post->AddComponent<MeshRenderer>(
          std::make_shared<Mesh>(meshes::Box(Vec3(0.4f, 2, 0.4f), Color(0.9f, 0.5f, 0.2f))),
          std::make_shared<Material>("lit"));
    }
    // The still camera is turned off so that the picture is taken through the rig's own camera.
    cam->SetActive(false);
    SceneObject* holder = engine.CreateObject("Flow");
    holder->SetActive(false);
    auto* flow = holder->AddComponent<SceneManagement>();
    flow->vehicle = std::atoi(argv[3]);
    // The chosen index is published through the static instance before the rig is built.
    SceneManagement::instance = flow;
    SceneObject* spawn = engine.CreateObject("Spawn");
    spawn->SetPosition(Vec3(0, 1.5f, 0));
    auto rig = content::BuildDriveRig(engine, *vehicles, spawn, GameStyle());
    // One second without throttle lets the car drop from 1.5 m and settle before the drive.
    for (int i = 0; i < 50; ++i) engine.Frame(0.02f);
    rig.vehicle->motorDelta = 1;
    // These 150 frames are 3 s at full throttle. Steering comes in from frame 101, so the last 49
    // frames, 0.98 s, show the car in a turn.
    for (int i = 0; i < 150; ++i) {
      rig.vehicle->steeringDelta = i > 100 ? 0.3f : 0.0f;
      engine.Frame(0.02f);
    }
    const bool ok = window->SaveScreenshot(argv[1]);
    // Objects go first, while the physics system they were created under still exists.
    engine.UnloadAll();
    engine.RemoveSystem(&physics);
    return ok ? 0 : 1;
  }
  const bool ghost = argc > 2 && std::string(argv[2]) == "ghost";
  for (size_t i = 0; i < 6; ++i) {
    // Three columns at x -4.2, 0 and 4.2 in two rows: vehicle 5 has column 2 and the near row, so
    // it stands at x 4.2, z -1.5. Ghosts, previews and files share the same index.
    const float x = (static_cast<float>(i % 3) - 1.0f) * 4.2f, z = i < 3 ? 4.0f : -1.5f;
    const auto& tmpl = ghost ? vehicles->ghosts[i] : vehicles->previews[i];
    SceneObject* car =
        engine.Instantiate(tmpl, vehicles->files[i], Vec3(x, 1.1f, z), AngleAxisDegrees(-35, Vec3(0, 1, 0)));
    (void)car;
  }
  // No physics system is added in this mode, so the cars stay where they were placed.
  for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60);
  const bool ok = window->SaveScreenshot(argv[1]);
  engine.UnloadAll();
  return ok ? 0 : 1;
}
