// The render system with scene components, windowed (offscreen) and headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/effects/effect_looks.h"
#include "content/showcase/render_showcase.h"
#include "platform/render/render.h"

namespace ridgeline {
namespace {

// The engine outlives its systems: declared first, destroyed last.
struct Headless {
  Engine engine;
  // A null window makes the system headless. It is built from the engine, so it must stay declared
  // after it.
  RenderSystem render{engine, nullptr};
  // The engine receives the address of a member, so a Headless must not be copied or moved once
  // built; the tests keep it as a local.
  Headless() { engine.AddSystem(&render); }
};

TEST(RenderComponents, MeshRendererSharesItsMaterialUntilItAsksForItsOwn) {
  Headless h;
  auto mesh = std::make_shared<Mesh>(meshes::Box(Vec3(1.0f)));
  auto shared = std::make_shared<Material>("lit");
  shared->SetColor("_Color", Color(1, 0, 0));
  auto* a = h.engine.CreateObject("a")->AddComponent<MeshRenderer>(mesh, shared);
  auto* b = h.engine.CreateObject("b")->AddComponent<MeshRenderer>(mesh, shared);
  // The first GetMaterial call swaps in a private copy and later calls return that same copy, so
  // this blue never reaches the shared material or the other renderer.
  a->GetMaterial()->SetColor("_Color", Color(0, 0, 1));
  EXPECT_NE(a->GetMaterial(), shared);
  EXPECT_EQ(a->GetMaterial(), a->SharedMaterial()) << "the copy is now this renderer's material";
  EXPECT_EQ(shared->GetColor("_Color"), Color(1, 0, 0));
  EXPECT_EQ(b->SharedMaterial(), shared);
  EXPECT_EQ(h.render.World().ObjectCount(), 2u);
  h.engine.Destroy(&b->Object());
  // Destruction is checked after a frame has run, whereas deactivating an object further down must
  // take its renderer out of the world at once.
  h.engine.Frame(0.02f);
  EXPECT_EQ(h.render.World().ObjectCount(), 1u) << "a destroyed renderer leaves the world";
  a->Object().SetActive(false);
  EXPECT_EQ(h.render.World().ObjectCount(), 0u);
}

TEST(RenderComponents, MovedObjectsAreSyncedAndCulledByTheMainCamera) {
  Headless h;
  auto mesh = std::make_shared<Mesh>(meshes::Box(Vec3(1.0f)));
  auto mat = std::make_shared<Material>("lit");
  auto* box = h.engine.CreateObject("box");
  box->SetPosition({0, 0, 10});
  box->AddComponent<MeshRenderer>(mesh, mat);
  auto* side = h.engine.CreateObject("side camera");
  side->AddComponent<Camera>()->depth = 5;
  // Turned this way the side camera cannot see the box at z = 10, so the visible count below also
  // proves that the tagged camera was used for culling.
  side->SetRotation(AngleAxisDegrees(90, Vec3(0, 1, 0)));  // looks along +X
  auto* main = h.engine.CreateObject("main camera");
  main->AddComponent<Camera>();
  EXPECT_EQ(h.render.MainCamera(), side->GetComponent<Camera>()) << "highest depth without a tag";
  // The tag outranks depth: this camera wins although the other one has the higher depth.
  main->SetTag("MainCamera");
  EXPECT_EQ(h.render.MainCamera(), main->GetComponent<Camera>());
  h.engine.Frame(0.02f);
  EXPECT_EQ(h.render.LastFrameStats().visibleObjects, 1);
  // Only the object's transform changes here; the next frame has to carry it into the render world
  // without a new registration.
  box->SetPosition({0, 0, -10});  // behind the camera
  h.engine.Frame(0.02f);
  EXPECT_EQ(h.render.LastFrameStats().visibleObjects, 0);
  EXPECT_EQ(h.render.LastFrameStats().culledObjects, 1);
}

TEST(RenderComponents, SuspendedSystemKeepsRegistrationsAndDrawsThemWhenResumed) {
  Headless h;
  h.engine.Frame(0.02f);
  // Suspending stops the drawing, not the registering: the components added next must still be
  // known to the system when it resumes.
  h.render.SetSuspended(true);
  // A scene assembled while nothing is drawn, as a drive shown only at its end is.
  h.engine.CreateObject("camera")->AddComponent<Camera>();
  auto* box = h.engine.CreateObject("box");
  box->SetPosition({0, 0, 10});
  box->AddComponent<MeshRenderer>(std::make_shared<Mesh>(meshes::Box(Vec3(1.0f))),
                                  std::make_shared<Material>("lit"));
  h.engine.Frame(0.02f);
  EXPECT_EQ(h.render.LastFrameStats().visibleObjects, 0) << "nothing built while suspended";
  h.render.SetSuspended(false);
  h.engine.Frame(0.02f);
  EXPECT_EQ(h.render.LastFrameStats().visibleObjects, 1);
}

TEST(RenderComponents, EmittersPlayOnAwakeAndStopOnRequest) {
  Headless h;
  h.engine.CreateObject("cam")->AddComponent<Camera>();
  auto* e = h.engine.CreateObject("smoke")->AddComponent<ParticleEmitter>(
      content::LoadGameEffectLooks().Particles("smoke"));
  // The false turns off playing on awake, so this emitter waits for an explicit Play.
  auto* idle = h.engine.CreateObject("burst")->AddComponent<ParticleEmitter>(
      content::LoadGameEffectLooks().Particles("explosion"), false);
  EXPECT_TRUE(e->IsPlaying());
  EXPECT_FALSE(idle->IsPlaying());
  for (int i = 0; i < 10; ++i) h.engine.Frame(0.05f);
  EXPECT_GT(e->ParticleCount(), 5u);
  idle->Play();
  h.engine.Frame(0.02f);
  // One frame of 0.02 s is enough for the full count, so the burst has to fire at the very start
  // of the effect.
  EXPECT_EQ(idle->ParticleCount(), 60u) << "the burst";
  e->Stop();
  // Read after Stop and before the next frame. The comparison allows fewer, since living particles
  // may still expire.
  size_t before = e->ParticleCount();
  h.engine.Frame(0.05f);
  EXPECT_LE(e->ParticleCount(), before) << "stopped: no new particles";
  EXPECT_FALSE(e->IsPlaying());
}

TEST(RenderComponents, DetachedTrailStaysWhereItWasDrawn) {
  Headless h;
  auto* obj = h.engine.CreateObject("wheel");
  auto* trail = obj->AddComponent<TrailRenderer>(content::LoadGameEffectLooks().Trail("skidMark"));
  // Twenty positions half a unit apart, from z = 0 to 9.5, should leave about one point each.
  for (int i = 0; i < 20; ++i) {
    obj->SetPosition({0, 0, i * 0.5f});
    h.engine.Frame(0.02f);
  }
  // Holding the ribbon itself lets the test recognise it in the world after its component and
  // object are gone.
  auto drawn = trail->Ribbon();
  size_t points = drawn->Points().size();
  EXPECT_GE(points, 19u);
  // Detach has to come before Destroy: it hands the ribbon over to the world, so that it outlives
  // the object.
  trail->Detach();
  h.engine.Destroy(obj);
  h.engine.Frame(0.02f);
  const auto& trails = h.render.World().Trails();
  ASSERT_EQ(trails.size(), 1u);
  EXPECT_EQ(trails[0], drawn);
  EXPECT_EQ(trails[0]->Points().size(), points) << "nothing added or lost";
}

TEST(RenderComponents, DetachedFadingTrailGoesOnceFaded) {
  Headless h;
  auto* obj = h.engine.CreateObject("rocket");
  auto* trail =
      obj->AddComponent<TrailRenderer>(content::LoadGameEffectLooks().Trail("streak"));  // points live 0.8 s
  for (int i = 0; i < 10; ++i) {
    obj->SetPosition({0, 0, i * 1.0f});
    h.engine.Frame(0.02f);
  }
  trail->Detach();
  h.engine.Destroy(obj);
  h.engine.Frame(0.02f);
  EXPECT_EQ(h.render.World().Trails().size(), 1u);
  // 60 frames of 0.02 s make 1.2 s, longer than the 0.8 s a point lives, so the ribbon runs empty
  // and the world must drop it.
  for (int i = 0; i < 60; ++i) h.engine.Frame(0.02f);
  EXPECT_TRUE(h.render.World().Trails().empty());
}

TEST(RenderComponents, RenderSystemGoingFirstLeavesComponentsSafe) {
  Engine engine;
  // Held by pointer so that it can be destroyed before the engine, the reverse of the order
  // Headless guarantees.
  auto render = std::make_unique<RenderSystem>(engine, nullptr);
  engine.AddSystem(render.get());
  auto* obj = engine.CreateObject("box");
  obj->AddComponent<MeshRenderer>(std::make_shared<Mesh>(meshes::Box(Vec3(1.0f))),
                                  std::make_shared<Material>());
  render.reset();
  // Destroying the system must also take it off the engine's list, or the frame below would call
  // into freed memory.
  EXPECT_EQ(engine.FindSystem<RenderSystem>(), nullptr);
  obj->SetActive(false);  // would touch the dead system otherwise
  engine.Frame(0.02f);
}

// Decoration: chunks near the camera draw the full mesh, far ones the simple one, beyond the cull
// distance none; at the lowest quality the distances shrink.
TEST(RenderCulling, InstanceSetsPickDetailByDistance) {
  // The null renderer still does the culling and fills in the statistics, which is all this test
  // reads.
  auto renderer = Renderer::CreateNull();
  RenderWorld world;
  auto set = std::make_shared<InstanceSet>();
  set->mesh = std::make_shared<Mesh>(meshes::Box(Vec3(1.0f)));       // 12 triangles
  set->lodMesh = std::make_shared<Mesh>(meshes::Plane(1.0f, 1.0f));  // 2
  set->lodDistance = 30.0f;
  set->cullDistance = 100.0f;
  set->material = std::make_shared<Material>();
  for (float z : {10.0f, 50.0f, 90.0f, 150.0f})
    set->transforms.push_back(glm::translate(Mat4(1.0f), Vec3(0, 0, z)));
  set->Rebuild();
  world.AddInstances(set);
  CameraParams cam;
  // Far beyond the last instance at 150, so that one is dropped by the set's own cull distance and
  // not by the camera.
  cam.farClip = 1000.0f;
  renderer->SetQuality(2);
  renderer->Render(world, cam, 1280, 720);
  // The instance at 10 is within 30 and draws the box; those at 50 and 90 draw the plane; the one
  // at 150 is past 100 and counts as culled.
  EXPECT_EQ(renderer->Stats().triangles, 12 + 2 + 2);
  EXPECT_EQ(renderer->Stats().culledObjects, 1);
  EXPECT_EQ(renderer->Stats().drawCalls, 2) << "one draw per detail level";
  // The limits become 21 and 70, so the instance at 10 keeps its full mesh and the one at 50 its
  // simple one.
  renderer->SetQuality(0);  // 70 % of the distances: the one at 90 m goes
  renderer->Render(world, cam, 1280, 720);
  EXPECT_EQ(renderer->Stats().triangles, 12 + 2);
}

TEST(RenderComponents, SceneSettingsResetWhenTheSceneUnloads) {
  Headless h;
  // The scene builds nothing, so a changed setting can only come from the scene switch itself.
  h.engine.RegisterScene("A", {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
  h.render.Settings().fogEnd = 77.0f;
  h.engine.LoadSceneNow("A");
  h.engine.Frame(0.02f);
  // Compared with a freshly made Environment, so the test still holds if the default changes.
  EXPECT_EQ(h.render.Settings().fogEnd, Environment{}.fogEnd);
}

TEST(RenderComponents, PostProcessingFollowsTheVolumeAndTheCameraLayer) {
  Headless h;
  auto* cam = h.engine.CreateObject("cam");
  cam->AddComponent<Camera>();
  auto* layer = cam->AddComponent<PostProcessLayer>();
  auto* volume = h.engine.CreateObject("pp")->AddComponent<PostProcessVolume>();
  volume->profile = PostProfile::High();
  // The volume's state reaches the world during a frame. The layer is read directly from the
  // camera's parameters, which is why switching it off below needs no frame.
  h.engine.Frame(0.02f);
  EXPECT_TRUE(h.render.World().post.enabled);
  EXPECT_EQ(h.render.World().post.profile.name, "high");
  EXPECT_TRUE(h.render.MainCamera()->Params().postProcessingLayer);
  layer->SetEnabled(false);
  EXPECT_FALSE(h.render.MainCamera()->Params().postProcessingLayer);
  volume->SetEnabled(false);
  h.engine.Frame(0.02f);
  EXPECT_FALSE(h.render.World().post.enabled);
}

// Runs the real render system on a hidden window. SetUp only registers the scene, and the test
// loads it. The render system is given both the engine and the window, so it has to be destroyed
// before either.
class RenderTestSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSettings ws;
    ws.width = 320;
    ws.height = 180;
    ws.hidden = true;
    ws.vsync = false;
    // A fatal failure in SetUp skips the test body but not TearDown, which copes because resetting
    // empty pointers does nothing.
    window = Window::Create(ws);
    ASSERT_NE(window, nullptr);
    render = std::make_unique<RenderSystem>(*engine, window.get());
    engine->AddSystem(render.get());
    engine->RegisterScene("RenderTest", {nullptr, [](Engine& e, Scene& s, const std::shared_ptr<void>&) {
                                           content::BuildRenderTestScene(e, s);
                                         }});
  }
  void TearDown() override {
    render.reset();
    engine.reset();
  }
  // Declared first so that it is destroyed last, after the engine and the render system.
  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::unique_ptr<RenderSystem> render;
};

TEST_F(RenderTestSceneTest, DrawsTheShowcaseWithEffectsAndSwitchesQuality) {
  engine->LoadSceneNow("RenderTest");
  const char* out = getenv("RIDGELINE_RENDER_OUT");
  // This order switches the quality both down and up while the same scene stays loaded.
  for (int quality : {2, 0, 1}) {
    render->SetQuality(quality);
    // 40 steps of 1/15 s give the effects about 2.7 s at each quality.
    for (int i = 0; i < 40; ++i) {
      engine->Frame(1.0f / 15.0f);
      // True at i = 19 and 39, so each quality saves two pictures, such as showcase_q2_19.png.
      if (out && i % 20 == 19) {
        auto file = std::filesystem::path(out) /
                    ("showcase_q" + std::to_string(quality) + "_" + std::to_string(i) + ".png");
        window->SaveScreenshot(file.string());
      }
      window->Present();
    }
    const FrameStats& st = render->LastFrameStats();
    // Loose lower limits that hold at every quality: they catch a scene that failed to build or
    // draw without fixing its exact content.
    EXPECT_GT(st.drawCalls, 10) << "quality " << quality;
    EXPECT_GT(st.triangles, 20000) << "quality " << quality;
    EXPECT_GT(st.culledObjects, 0) << "quality " << quality;
  }
  Image img = window->ReadBackBuffer();
  // The sky is on top and the road and hills below.
  const uint8_t* top = img.At(img.width / 2, 2);
  // Row 0 is the top of the picture and the bytes run red, green, blue, so this asks for clearly
  // more blue than red.
  EXPECT_GT(top[2], top[0] + 40);
  const uint8_t* bottom = img.At(img.width / 2, img.height - 3);
  EXPECT_LT(bottom[2], 200);
}

}  // namespace
}  // namespace ridgeline
