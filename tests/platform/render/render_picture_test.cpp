// Renders small reference scenes offscreen and checks the pictures by their statistics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/base/transform.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "support/temp_dir.h"

namespace ridgeline {
namespace {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

Rgb Average(const Image& img, int x0, int y0, int x1, int y1) {
  Rgb sum;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = img.At(x, y);
      sum.r += p[0] / 255.0f;
      sum.g += p[1] / 255.0f;
      sum.b += p[2] / 255.0f;
      ++n;
    }
  return {sum.r / n, sum.g / n, sum.b / n};
}

float Distance(Rgb a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class RenderPictureTest : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 180;

  void SetUp() override {
    WindowSettings ws;
    ws.width = kW;
    ws.height = kH;
    ws.hidden = true;
    ws.vsync = false;
    std::string error;
    window = Window::Create(ws, &error);
    ASSERT_NE(window, nullptr) << error;
    renderer = Renderer::CreateGl();
    ASSERT_NE(renderer, nullptr);
    renderer->SetQuality(0);

    // A wide flat green field under a blue sky, seen from 2 m up, looking level along +Z.
    auto& env = world.environment;
    env.fog = true;
    env.fogStart = 10.0f;
    env.fogEnd = 80.0f;
    env.fogColor = Color(0.8f, 0.7f, 0.6f);
    env.skyTop = Color(0.1f, 0.3f, 0.9f);
    env.skyHorizon = env.fogColor;
    env.sunDiscSize = 1.0f;
    ground = std::make_shared<Mesh>(meshes::Plane(2000.0f, 2000.0f, Color(0.2f, 0.6f, 0.2f)));
    auto mat = std::make_shared<Material>("lit");
    world.AddObject(ground, mat, Mat4(1.0f));
    camera.position = Vec3(0, 2, 0);
    camera.farClip = 500.0f;
    camera.fovDegrees = 60.0f;
  }

  Image Draw() {
    renderer->Render(world, camera, window->Width(), window->Height());
    Image img = window->ReadBackBuffer();
    // Set RIDGELINE_RENDER_OUT to a folder to look at the pictures.
    if (const char* out = getenv("RIDGELINE_RENDER_OUT")) {
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      window->SaveScreenshot(
          (std::filesystem::path(out) / (name + std::to_string(shot++) + ".png")).string());
    }
    window->Present();
    return img;
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  RenderWorld world;
  std::shared_ptr<Mesh> ground;
  CameraParams camera;
  int shot = 0;
};

TEST_F(RenderPictureTest, SkyAboveGroundBelowAndFogAtTheHorizon) {
  Image img = Draw();
  ASSERT_EQ(img.width, kW);
  Rgb top = Average(img, 0, 0, kW, 10);
  Rgb bottom = Average(img, 0, kH - 10, kW, kH);
  // Sky: blue dominates at the top.
  EXPECT_GT(top.b, top.r + 0.2f);
  // Ground right under the camera: green dominates, lit by the sun.
  EXPECT_GT(bottom.g, bottom.r + 0.15f);
  EXPECT_GT(bottom.g, bottom.b + 0.15f);
  // Just below the horizon the ground is far beyond the fog's end: exactly the fog colour.
  Rgb horizon = Average(img, 0, kH / 2 + 2, kW, kH / 2 + 5);
  EXPECT_LT(Distance(horizon, world.environment.fogColor), 0.06f);
  // Half-way down the ground is partly fogged: between the two.
  Rgb mid = Average(img, 0, kH * 3 / 4 - 2, kW, kH * 3 / 4 + 2);
  EXPECT_GT(Distance(mid, world.environment.fogColor), 0.1f);
}

TEST_F(RenderPictureTest, FogOffLeavesFarGroundItsOwnColour) {
  world.environment.fog = false;
  Image img = Draw();
  Rgb horizon = Average(img, 0, kH / 2 + 2, kW, kH / 2 + 5);
  EXPECT_GT(horizon.g, horizon.r + 0.1f);
}

TEST_F(RenderPictureTest, ParticleBurstShowsInFrontOfTheCamera) {
  ParticleSettings s;
  s.looping = false;
  s.duration = 2.0f;
  s.rateOverTime = 0.0f;
  s.bursts = {{0.0f, 60}};
  s.shape = EmitterShape::Sphere;
  s.shapeRadius = 0.5f;
  s.startSpeed = {0.2f, 0.5f};
  s.startLifetime = {3.0f, 3.0f};
  s.startSize = {0.6f, 0.8f};
  s.startColor = s.startColorAlt = Color(1.0f, 0.1f, 0.1f, 1.0f);
  s.blend = BlendMode::Alpha;
  auto burst = std::make_shared<ParticleSystem>(s);
  renderer->SetQuality(2);  // every particle drawn
  burst->SetPose(Vec3(0, 2, 6), IdentityQuat());
  world.AddParticles(burst);

  Image before = Draw();
  burst->Play();
  world.Simulate(0.1f, 0.1);
  ASSERT_GT(burst->Count(), 50u);
  Image after = Draw();
  Rgb a = Average(before, kW / 2 - 15, kH / 2 - 15, kW / 2 + 15, kH / 2 + 15);
  Rgb b = Average(after, kW / 2 - 15, kH / 2 - 15, kW / 2 + 15, kH / 2 + 15);
  EXPECT_GT(b.r - b.g, a.r - a.g + 0.3f) << "the centre turns red";
  EXPECT_EQ(renderer->Stats().particles, static_cast<int>(burst->Count()));
  // Stopped and cleared: nothing is drawn any more.
  burst->Stop(true);
  world.Simulate(0.1f, 0.2);
  Image cleared = Draw();
  Rgb c = Average(cleared, kW / 2 - 15, kH / 2 - 15, kW / 2 + 15, kH / 2 + 15);
  EXPECT_NEAR(c.r, a.r, 0.02f);
}

TEST_F(RenderPictureTest, ObjectsBehindTheCameraAreCulledAndCopiesBatch) {
  auto box = std::make_shared<Mesh>(meshes::Box(Vec3(1.0f), Color(0.9f, 0.2f, 0.1f)));
  auto mat = std::make_shared<Material>("lit");
  for (int i = 0; i < 20; ++i)
    world.AddObject(box, mat, glm::translate(Mat4(1.0f), Vec3(i * 0.4f - 4.0f, 0.5f, 8.0f)));
  for (int i = 0; i < 20; ++i)
    world.AddObject(box, mat, glm::translate(Mat4(1.0f), Vec3(i - 10.0f, 0.5f, -8.0f)));
  Draw();
  const FrameStats& st = renderer->Stats();
  EXPECT_EQ(st.culledObjects, 20) << "the row behind";
  // Ground, one instanced draw for every visible box, sky, the final copy.
  EXPECT_EQ(st.drawCalls, 4);
  EXPECT_EQ(st.visibleObjects, 21);
}

// Packed neighbours in view share a draw; a culled one between them, another pose or another material
// splits the run. The picture stays the same.
TEST_F(RenderPictureTest, PackedNeighboursInViewDrawAsOneWithTheSamePicture) {
  auto red = std::make_shared<Material>("lit");
  auto blue = std::make_shared<Material>("lit");
  blue->SetColor("_Color", Color(0.2f, 0.3f, 1.0f));
  // Seven boxes whose geometry is placed in the world, like terrain chunks; the fourth lies behind the
  // camera, the sixth is posed on its own, the seventh is blue.
  auto pieces = [] {
    std::vector<std::shared_ptr<Mesh>> m;
    for (int i = 0; i < 7; ++i) {
      MeshData d;
      Vec3 at = i == 3 ? Vec3(0, 0.5f, -8) : Vec3(i - 3.0f, 0.5f, 8);
      d.Append(meshes::Box(Vec3(0.8f), Color(0.9f, 0.3f, 0.1f)), glm::translate(Mat4(1.0f), at));
      m.push_back(std::make_shared<Mesh>(std::move(d)));
    }
    return m;
  };
  auto draw = [&](const std::vector<std::shared_ptr<Mesh>>& m, int& drawCalls) {
    std::vector<RenderHandle> handles;
    for (int i = 0; i < 7; ++i) {
      Mat4 pose = i == 5 ? glm::translate(Mat4(1.0f), Vec3(0, 0.3f, 0)) : Mat4(1.0f);
      handles.push_back(world.AddObject(m[i], i == 6 ? blue : red, pose));
    }
    Image img = Draw();
    drawCalls = renderer->Stats().drawCalls;
    for (RenderHandle h : handles) world.RemoveObject(h);
    return img;
  };
  int separate = 0, packed = 0;
  Image a = draw(pieces(), separate);
  auto m = pieces();
  Mesh::Pack(m);
  Image b = draw(m, packed);
  // Ground, six boxes in view, sky, the final copy; packed, the first three join.
  EXPECT_EQ(separate, 9);
  EXPECT_EQ(packed, 7);
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
  EXPECT_LE(worst, 1);
  // The red boxes are really there.
  Rgb centre = Average(b, 92, 114, 148, 126);
  EXPECT_GT(centre.r, centre.g + 0.2f);
}

// At the highest quality the anti-aliased scene is read by the last pass at full scale and resolved
// first when scaled: both give the same picture, with post-processing on too.
TEST_F(RenderPictureTest, RenderScaleKeepsTheWindowSizeAndThePicture) {
  world.post.enabled = true;
  camera.postProcessingLayer = true;
  for (int quality : {0, 2}) {
    renderer->SetQuality(quality);
    renderer->SetRenderScale(1.0f);
    Image full = Draw();
    renderer->SetRenderScale(0.5f);
    Image half = Draw();
    ASSERT_EQ(half.width, full.width);
    Rgb t1 = Average(full, 0, 0, kW, 10), t2 = Average(half, 0, 0, kW, 10);
    EXPECT_NEAR(t1.b, t2.b, 0.05f) << "quality " << quality;
    Rgb b1 = Average(full, 0, kH - 10, kW, kH), b2 = Average(half, 0, kH - 10, kW, kH);
    EXPECT_NEAR(b1.g, b2.g, 0.05f) << "quality " << quality;
    EXPECT_GT(b1.g, b1.r + 0.15f) << "quality " << quality;
  }
}

// The platform's limit (a browser's CSS pixels) multiplies the player's render scale; the window and
// the picture stay whole.
TEST_F(RenderPictureTest, TheSceneLimitScalesTheSceneOnTopOfTheRenderScale) {
  struct Case {
    float scale, limit;
    int sceneWidth, sceneHeight;
  } cases[] = {
      {1.0f, 1.0f, kW, kH},
      {1.0f, 1.0f / 3.0f, 107, 60},  // a page at a device pixel ratio of 3
      {0.7f, 1.0f / 3.0f, 75, 42},   // and the reduced resolution on top
      {1.0f, 0.01f, 32, 18},         // never below a tenth
  };
  for (const Case& c : cases) {
    renderer->SetRenderScale(c.scale);
    renderer->SetSceneScaleLimit(c.limit);
    Image img = Draw();
    EXPECT_EQ(renderer->Stats().sceneWidth, c.sceneWidth) << c.scale << " x " << c.limit;
    EXPECT_EQ(renderer->Stats().sceneHeight, c.sceneHeight) << c.scale << " x " << c.limit;
    ASSERT_EQ(img.width, kW);
    Rgb sky = Average(img, 0, 0, kW, 10), field = Average(img, 0, kH - 10, kW, kH);
    EXPECT_GT(sky.b, sky.r) << c.scale << " x " << c.limit;
    EXPECT_GT(field.g, field.r + 0.15f) << c.scale << " x " << c.limit;
  }
}

TEST_F(RenderPictureTest, PostProcessingNeedsVolumeAndLayer) {
  Image plain = Draw();
  world.post.enabled = true;
  world.post.profile = PostProfile::High();
  world.post.profile.vignette = 1.0f;
  Image volumeOnly = Draw();
  camera.postProcessingLayer = true;
  Image graded = Draw();
  auto corner = [](const Image& i) { return Average(i, 0, i.height - 8, 8, i.height); };
  EXPECT_NEAR(corner(volumeOnly).g, corner(plain).g, 0.01f);
  EXPECT_LT(corner(graded).g, corner(plain).g - 0.1f) << "vignette darkens the corners";
}

TEST_F(RenderPictureTest, SpeedLinesFollowTheirParametersAndQuality) {
  auto lines = std::make_shared<Material>("speed_lines");
  lines->SetColor("_SpeedLinesColor", Color(1, 1, 1, 1));
  lines->SetFloat("_SpeedLinesRemap", 1.0f);
  lines->SetFloat("_SpeedLinesRadialScale", 0.7f);
  lines->SetFloat("_SpeedLinesTiling", 200.0f);
  lines->SetFloat("_SpeedLinesAnimation", 3.0f);
  lines->SetFloat("_SpeedLinesPower", 1.0f);
  world.imageEffect = lines;
  renderer->SetQuality(1);
  Image rest = Draw();
  lines->SetFloat("_SpeedLinesRemap", 0.3f);
  lines->SetFloat("_SpeedLinesRadialScale", 0.2f);
  Image fast = Draw();
  renderer->SetQuality(0);  // the image effect is off at the lowest quality
  Image low = Draw();
  Image plain = Draw();  // still at quality 0
  // Pixels that the lines whitened, compared with the picture without the effect.
  auto whitened = [&](const Image& i, int x0, int x1, int y0 = 0, int y1 = kH) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        int lift = 0;
        for (int k = 0; k < 3; ++k) lift += i.At(x, y)[k] - plain.At(x, y)[k];
        if (lift > 90) ++n;
      }
    return n;
  };
  EXPECT_EQ(whitened(rest, 0, kW), 0);
  EXPECT_GT(whitened(fast, 0, 20), 200) << "lines at the edges";
  EXPECT_EQ(whitened(fast, kW / 2 - 15, kW / 2 + 15, kH / 2 - 15, kH / 2 + 15), 0) << "a clear middle";
  EXPECT_EQ(whitened(low, 0, kW), 0);
}

// One of each shape on the grass; each must cover its spot of the picture and show a lit front.
TEST_F(RenderPictureTest, EveryShapeShowsItsLitFront) {
  world.environment.fog = false;
  world.environment.sunDirection = glm::normalize(Vec3(0.3f, -0.5f, 1.0f));  // from behind the camera
  auto mat = std::make_shared<Material>("lit");
  Color white(0.9f, 0.9f, 0.9f);
  std::vector<MeshData> shapes = {
      meshes::Box({1, 1, 1}, white),
      meshes::RoundedBox({1, 1, 1}, 0.25f, 3, white),
      meshes::Cylinder(0.5f, 1, 16, white),
      meshes::Cone(0.5f, 1, 16, white),
      meshes::Sphere(0.5f, 12, 16, white),
      meshes::Capsule(0.35f, 1.2f, 4, 16, white),
      meshes::Torus(0.4f, 0.15f, 24, 10, white),
      meshes::Extrude({{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {-0.3f, 0.3f}},
                      {{-0.5f, 0, 0}, {0, 0.3f, 0}, {0.5f, 0, 0}}, true, white),
  };
  camera.position = Vec3(0, 1.4f, -3.0f);
  camera.rotation = IdentityQuat();
  std::vector<Vec3> places;
  for (size_t i = 0; i < shapes.size(); ++i) {
    Vec3 p(-2.1f + 1.4f * (i % 4), i < 4 ? 2.1f : 0.6f, 1.0f);
    places.push_back(p);
    Mat4 m = glm::translate(Mat4(1.0f), p);
    if (i == 6) m = m * glm::mat4_cast(AngleAxisDegrees(70, Vec3(1, 0, 0)));  // torus turned to face us
    world.AddObject(std::make_shared<Mesh>(std::move(shapes[i])), mat, m);
  }
  Image img = Draw();
  float aspect = static_cast<float>(kW) / kH;
  Mat4 vp = camera.Projection(aspect) * camera.View();
  // Where each shape has surface to look at: the cone stands on its base, the torus has a hole.
  auto sample = [&](size_t i) {
    return places[i] + (i == 3 ? Vec3(0, 0.35f, 0) : i == 6 ? Vec3(0.4f, 0, 0) : Vec3(0.0f));
  };
  for (size_t i = 0; i < places.size(); ++i) {
    Vec4 c = vp * Vec4(sample(i), 1.0f);
    int x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kW),
        y = static_cast<int>((0.5f - c.y / c.w * 0.5f) * kH);
    Rgb spot = Average(img, x - 2, y - 2, x + 3, y + 3);
    EXPECT_GT(spot.r, 0.55f) << "shape " << i << " lit from the front (grass would read low red)";
    EXPECT_LT(std::abs(spot.r - spot.b), 0.15f) << "shape " << i << " white, not grass or sky";
  }
}

TEST_F(RenderPictureTest, ScreenshotWritesAReadablePng) {
  test::TempDir dir;
  Draw();
  renderer->Render(world, camera, window->Width(), window->Height());
  auto path = (dir.path() / "shot.png").string();
  ASSERT_TRUE(window->SaveScreenshot(path));
  auto tex = Texture::LoadPng(path);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->Width(), kW);
  EXPECT_EQ(tex->Height(), kH);
  EXPECT_FALSE(window->SaveScreenshot((dir.path() / "missing" / "shot.png").string()));
}

}  // namespace
}  // namespace ridgeline
