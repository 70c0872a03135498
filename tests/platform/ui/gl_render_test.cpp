// Draws through GL on an offscreen context and reads the pixels back.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gl_test_context.h"
#include "platform/ui/ui_screenshot.h"
#include "ui_fixture.h"

namespace ridgeline::ui {
namespace {

// Keeps one 1920 x 1080 canvas in a 640 x 360 window and the pixels of the last draw. The order of
// the members matters: gl comes first, so the context exists before the engine and the ui are
// built and goes away after them.
class GlRenderTest : public ::testing::Test {
 protected:
  GlRenderTest() : gl(640, 360), engine(std::make_unique<Engine>()), ui(*engine) {
    engine->AddSystem(&ui);
    ui.SetWindowSize(640, 360);
    canvas = engine->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
  }
  // The engine holds a pointer to ui, which would be destroyed before it in the normal order, so
  // it is ended here first.
  ~GlRenderTest() override { engine.reset(); }
  SceneObject* Box(const std::string& name, Rect r) {
    SceneObject* o = engine->CreateObject(name, canvas);
    o->AddComponent<RectTransform>()->Place({0, 0}, {r.x, r.y}, {r.w, r.h});
    return o;
  }
  // Pixel at canvas coordinates (the window is a third of the reference size).
  const uint8_t* At(float cx, float cy) {
    // Canvas point (750, 600) becomes window pixel (250, 200), which starts at byte (200 * 640 +
    // 250) * 4 = 513000. The returned pointer looks into pixels, so use it before the next Draw.
    int x = static_cast<int>(cx / 3), y = static_cast<int>(cy / 3);
    return &pixels[(static_cast<size_t>(y) * 640 + x) * 4];
  }
  void Draw() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine->Frame(1.0f / 60);
    // A failed ASSERT leaves Draw but not the test that called it.
    ASSERT_TRUE(ReadFramebuffer(640, 360, pixels));
  }
  testing::GlTestContext gl;
  std::unique_ptr<Engine> engine;
  UiSystem ui;
  SceneObject* canvas = nullptr;
  std::vector<uint8_t> pixels;
};

TEST_F(GlRenderTest, RoundedPanelsAndTextReachTheScreen) {
  if (!gl.Ok()) GTEST_SKIP() << "no GL ES 3 context here: " << gl.Error();
  auto* panel = Box("Panel", {300, 300, 900, 600})->AddComponent<Image>();
  panel->color = Color::Hex(0xFF0000);
  panel->cornerRadius = 150;
  auto* label = Box("Label", {1350, 300, 500, 200})->AddComponent<Text>();
  label->SetText("WWWW");
  label->style.fontSize = 150;
  label->color = Color(1, 1, 1);
  Draw();
  EXPECT_TRUE(ui.DrewLastFrame());
  EXPECT_LE(ui.LastDrawCalls(), 2u) << "shapes and glyphs share one texture, so one batch";
  const uint8_t* centre = At(750, 600);
  EXPECT_GT(centre[0], 240);
  EXPECT_LT(centre[1], 15);
  // The corner's circle has its centre at (450, 450) and radius 150, and this point is about 198
  // away from it.
  const uint8_t* corner = At(310, 310);  // inside the box, outside the rounded corner
  EXPECT_LT(corner[0], 15);
  const uint8_t* edge = At(750, 305);  // straight edge: covered
  EXPECT_GT(edge[0], 200);
  // Steps of 3 canvas units visit each window pixel once, about 11000 in all. Green shows the
  // white letters.
  int lit = 0;
  for (float x = 1350; x < 1850; x += 3)
    for (float y = 300; y < 500; y += 3)
      if (At(x, y)[1] > 128) ++lit;
  EXPECT_GT(lit, 500) << "glyphs were drawn";
}

TEST_F(GlRenderTest, DisabledControlsTurnGrey) {
  if (!gl.Ok()) GTEST_SKIP() << "no GL ES 3 context here: " << gl.Error();
  SceneObject* o = Box("Buy", {300, 300, 600, 300});
  auto* face = o->AddComponent<Image>();
  face->color = Color::Hex(0xFF2020);
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = face;
  Draw();
  EXPECT_GT(At(600, 450)[0], 200);
  EXPECT_LT(At(600, 450)[1], 60);
  button->interactable = false;
  Draw();
  const uint8_t* p = At(600, 450);
  // Grey means red and green lie close together, whatever the brightness.
  EXPECT_LT(std::abs(p[0] - p[1]), 60)
      << "red turned grey: " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
}

TEST_F(GlRenderTest, MasksClipAndHiddenCanvasesDrawNothing) {
  if (!gl.Ok()) GTEST_SKIP() << "no GL ES 3 context here: " << gl.Error();
  SceneObject* view = Box("View", {0, 0, 600, 600});
  view->AddComponent<RectMask>();
  SceneObject* wide = engine->CreateObject("Wide", view);
  wide->AddComponent<RectTransform>()->Place({0, 0}, {0, 0}, {1800, 600});
  wide->AddComponent<Image>()->color = Color(0, 1, 0);
  Draw();
  EXPECT_GT(At(300, 300)[1], 240);
  // The point is inside the 1800 wide image but past the mask's edge at 600.
  EXPECT_LT(At(900, 300)[1], 15) << "clipped by the mask";
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  // Draw clears the window first, so the green of the earlier frame cannot remain.
  Draw();
  EXPECT_LT(At(300, 300)[1], 15);
}

}  // namespace
}  // namespace ridgeline::ui
