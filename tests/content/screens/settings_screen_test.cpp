// The settings screen over a headless renderer: the automatic set-up, the stored controls, erasing.
#include "content/screens/settings_screen.h"

#include <gtest/gtest.h>

#include "content/style/ui_style.h"
#include "core/data_manager.h"
#include "core/partners.h"
#include "core/prefs.h"
#include "core/stored_keys.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui_system.h"
#include "shell/graphics_settings_initiator.h"

namespace ridgeline {
namespace {

// Wires an engine, a headless renderer and the interface by hand, without the game's own start-up.
// The engine is declared first and so destroyed last, after the systems that were built on it.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest()
      : store(KeyValueStore::InMemory()), render(engine, nullptr), ui(engine, ui::UiSystem::Options{false}) {
    // The services are filled in before the engine gets them, and the engine has them before the
    // first scene loads.
    services.store = store.get();
    services.analytics = &analytics;
    engine.SetServices(&services);
    engine.AddSystem(&render);
    engine.AddSystem(&ui);
    // Both scenes build nothing. They exist so that a change of scene has somewhere to go, while
    // Open supplies the settings screen itself.
    engine.RegisterScene("Intro", {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
    engine.RegisterScene("Menu", {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
    engine.LoadSceneNow("Menu");
    engine.Frame(0.02f);
  }
  // The scenes go first, while the systems are still registered. The systems are then taken off
  // the engine because, as later members, they are destroyed before it.
  ~SettingsTest() override {
    engine.UnloadAll();
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&render);
  }
  // The menu with its settings on a screen of this size.
  Settings* Open(int width, int height) {
    // The size is set before the screen is built, so that the set-up and the reduced resolution
    // work from it. Each call builds a further canvas and leaves earlier ones in place; the caller
    // destroys them where that matters.
    render.SetHeadlessScreenSize(width, height);
    kit::UiKit kit(engine, GameStyle());
    SceneObject* menu = kit.Canvas("Menu");
    return screens::BuildSettingsScreen(engine, kit, menu, nullptr, nullptr).settings;
  }
  // Runs the automatic set-up with the frame counter reading `fps[i]` at its i-th check.
  void RunSetUp(Settings* s, std::array<int, 4> fps) {
    s->_hudRefreshRate = 1e9f;  // the counter's windows stay closed: the test says what it measured
    // Times are taken from here, since the engine's clock keeps running from one case to the next.
    const double start = engine.GetTime().time;
    // At most 400 frames of 0.02 s, which is 8 simulated seconds and well past the last reading at
    // 3.7 s. A set-up that never finishes therefore ends up as a failed check in the caller, not
    // as a hang.
    for (int i = 0; i < 400 && s->AutoGraphicsRunning(); ++i) {
      double t = engine.GetTime().time - start;
      // Written before the frame, so a check made during that frame sees this value. The readings
      // change at 1.7, 2.7 and 3.7 s after the start.
      s->avgFps = t < 1.7 ? fps[0] : t < 2.7 ? fps[1] : t < 3.7 ? fps[2] : fps[3];
      engine.Frame(0.02f);
    }
  }
  bool Sent(const std::string& event) const {
    // The whole string has to match, prefix included, so a level of 1 is not mistaken for a longer
    // number that begins with 1.
    for (const auto& e : analytics.Sent())
      if (e == "design:" + event) return true;
    return false;
  }

  Engine engine;
  Services services;
  Analytics analytics;
  std::unique_ptr<KeyValueStore> store;
  RenderSystem render;
  ui::UiSystem ui;
};

TEST_F(SettingsTest, TheFirstStartChoosesGraphicsFromTheMeasuredFrameRate) {
  struct Case {
    const char* what;
    std::array<int, 4> fps;
    int width;
    int level, quality, postProcessing, lowResolution;
  };
  // The rows sit on the edges: 40 is fast enough and 39 is not, 1501 pixels is wide and 1500 is
  // not, 35 passes the effects check and 34 fails it. In "34 then 35" the third reading costs the
  // effects (0) and the fourth saves quality 1, giving level 1; a second 34 takes the quality to 0
  // as well. In the last row a wide screen that recovers to 45 keeps its full resolution.
  const Case cases[] = {
      {"fast enough at once", {40, 40, 40, 40}, 2400, 4, 2, 2, 0},
      {"39 on a screen wider than 1500", {39, 39, 39, 39}, 1501, 2, 1, 1, 1},
      {"39 on a screen exactly 1500 wide", {39, 39, 39, 39}, 1500, 3, 1, 1, 0},
      {"35 at the effects check", {39, 39, 35, 35}, 1080, 3, 1, 1, 0},
      {"34 then 35", {39, 39, 34, 35}, 1080, 1, 1, 0, 0},
      {"34 twice", {39, 39, 34, 34}, 1080, 0, 0, 0, 0},
      {"a slow phone 1080 wide", {20, 20, 20, 20}, 1080, 0, 0, 0, 0},
      {"39 wide then fast", {39, 45, 45, 45}, 2400, 3, 1, 1, 0},
  };
  for (const Case& c : cases) {
    // An empty store makes this a first start again. The analytics object is assigned in place
    // because the services hold its address, and emptying it keeps an earlier case's event from
    // satisfying Sent.
    store->DeleteAll();
    analytics = Analytics();
    Settings* s = Open(c.width, 1080);
    // The fallback given to GetInt is the wrong answer here, so a key that was never written fails
    // the check. The same holds for the -1 fallbacks below.
    EXPECT_EQ(store->GetInt(keys::FIRST_PLAY, 1), 0) << c.what << ": the set-up never runs twice";
    EXPECT_EQ(store->GetInt(keys::VIBRATION, 0), 1) << c.what;
    RunSetUp(s, c.fps);
    ASSERT_FALSE(s->AutoGraphicsRunning()) << c.what;
    EXPECT_EQ(s->AutoGraphicsLevel(), c.level) << c.what;
    EXPECT_TRUE(Sent("AutoGraphicSettings:" + std::to_string(c.level))) << c.what;
    EXPECT_EQ(store->GetInt(keys::QUALITY_LEVEL, -1), c.quality) << c.what;
    EXPECT_EQ(render.Quality(), c.quality) << c.what;
    EXPECT_EQ(store->GetInt(keys::POST_PROCESSING_LEVEL, -1), c.postProcessing) << c.what;
    EXPECT_EQ(store->GetInt(keys::LOW_RESOLUTION, 0), c.lowResolution) << c.what;
    EXPECT_FALSE(s->loadingButton->ActiveSelf()) << c.what;
    // Takes away this case's screen, and the frame lets the engine finish with it before the next
    // case builds its own.
    engine.Destroy(s->Object().Parent());
    engine.Frame(0.02f);
  }
}

TEST_F(SettingsTest, ATvReportsItselfWithTheSetUp) {
  // The flag is static and outlives the test, so it is put back straight after the run. RunSetUp
  // has no fatal assertion that could leave early with it still set.
  TvPointerSwitch::IsAndroidTV = true;
  RunSetUp(Open(1920, 1080), {60, 60, 60, 60});
  TvPointerSwitch::IsAndroidTV = false;
  EXPECT_TRUE(Sent("AutoGraphicSettings:4"));
  EXPECT_TRUE(Sent("AndroidTV"));
}

TEST_F(SettingsTest, ReducedResolutionRendersAtSeventyPercentOfTheScreen) {
  struct Case {
    int w, h, lowW, lowH;
  };
  // Marks the first start as done, so the automatic set-up does not change the resolution during
  // the test.
  store->SetInt(keys::FIRST_PLAY, 0);
  // The last size shows that fractions are cut off, not rounded: 1501 * 0.7 = 1050.7 gives 1050,
  // and 701 * 0.7 = 490.7 gives 490.
  for (Case c : {Case{2400, 1080, 1680, 756}, Case{1280, 720, 896, 504}, Case{1501, 701, 1050, 490}}) {
    Settings* s = Open(c.w, c.h);
    s->ChangeResolution(true);
    EXPECT_EQ(s->RenderWidth(), c.lowW);
    EXPECT_EQ(s->RenderHeight(), c.lowH);
    EXPECT_EQ(render.RenderWidth(), c.lowW);
    EXPECT_EQ(store->GetInt(keys::LOW_RESOLUTION), 1);
    s->ChangeResolution(false);
    EXPECT_EQ(render.RenderWidth(), c.w);
    EXPECT_EQ(render.RenderHeight(), c.h);
    EXPECT_EQ(store->GetInt(keys::LOW_RESOLUTION), 0);
  }
}

TEST_F(SettingsTest, EveryControlIsStoredAtOnceAndReadBackOnTheNextStart) {
  store->SetInt(keys::FIRST_PLAY, 0);
  Settings* s = Open(1920, 1080);
  s->qualityToggles[1]->SetIsOn(true);
  EXPECT_EQ(store->GetInt(keys::QUALITY_LEVEL), 1);
  EXPECT_EQ(store->GetInt(keys::POST_PROCESSING_LEVEL), 1) << "effects follow the quality";
  EXPECT_TRUE(s->ppToggles[1]->IsOn());
  // The effects are set after the quality, because choosing a quality overwrites them. The stored
  // pair is now quality 1 with effects 2, which the second screen must read back without levelling
  // the two.
  s->ppToggles[2]->SetIsOn(true);
  EXPECT_EQ(store->GetInt(keys::POST_PROCESSING_LEVEL), 2);
  s->audioSlider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(store->GetFloat(keys::VOLUME), 0.25f);
  s->notificationsToggle->SetIsOn(false);
  EXPECT_EQ(store->GetInt(keys::NOTIFICATIONS), 0);
  EXPECT_FALSE(s->notificationSwitchBg->ActiveSelf());
  s->vibrationToggle->SetIsOn(false);
  EXPECT_EQ(store->GetInt(keys::VIBRATION), 0);
  s->resolutionToggle->SetIsOn(true);
  EXPECT_EQ(store->GetInt(keys::LOW_RESOLUTION), 1);

  // A second screen over the same store stands in for the next start.
  Settings* again = Open(1920, 1080);
  EXPECT_TRUE(again->qualityToggles[1]->IsOn());
  EXPECT_TRUE(again->ppToggles[2]->IsOn());
  EXPECT_FLOAT_EQ(again->audioSlider->Value(), 0.25f);
  EXPECT_FALSE(again->notificationsToggle->IsOn());
  EXPECT_FALSE(again->vibrationToggle->IsOn());
  EXPECT_TRUE(again->resolutionToggle->IsOn());
  EXPECT_EQ(render.Quality(), 1);
  // 1920 * 0.7 = 1344, so the stored reduction is applied to the renderer and not just shown on
  // the toggle.
  EXPECT_EQ(render.RenderWidth(), 1344);
}

// The valid choices run from 0 to 2, and a stored value outside them is moved to the nearest end:
// 99 becomes 2 and -5 becomes 0.
TEST_F(SettingsTest, TamperedStoredIndicesAreReadIntoRange) {
  store->SetInt(keys::FIRST_PLAY, 0);
  store->SetInt(keys::QUALITY_LEVEL, 99);
  store->SetInt(keys::POST_PROCESSING_LEVEL, -5);
  Settings* s = Open(1920, 1080);
  EXPECT_TRUE(s->qualityToggles[2]->IsOn());
  EXPECT_TRUE(s->ppToggles[0]->IsOn());
  EXPECT_EQ(render.Quality(), 2);

  auto* world = engine.CreateObject("World");
  auto* cam = engine.CreateObject("Camera", world)->AddComponent<Camera>();
  auto* volume = world->AddComponent<PostProcessVolume>();
  // While waking is held, the component can be given its levels and its volume. Without this it
  // could start before they are set.
  engine.HoldWake();
  auto* graphics = world->AddComponent<GraphicsSettingsInitiator>();
  graphics->levels[2] = {900, 120, 880};
  graphics->postProcessing = volume;
  engine.ReleaseWake();
  // Quality is still stored as 99 and the effects are now 7. Both have to come out as 2, which
  // gives the distances of levels[2] and the high profile.
  store->SetInt(keys::POST_PROCESSING_LEVEL, 7);
  engine.Frame(0.02f);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 900);
  EXPECT_FLOAT_EQ(render.Settings().fogStart, 120);
  EXPECT_FLOAT_EQ(render.Settings().fogEnd, 880);
  EXPECT_TRUE(volume->Enabled());
  EXPECT_EQ(volume->profile.name, PostProfile::High().name);
}

TEST_F(SettingsTest, TheFrameCounterReadsTheFramesOfTheLastSecond) {
  store->SetInt(keys::FIRST_PLAY, 0);
  Settings* s = Open(1920, 1080);
  engine.Frame(0.02f);
  EXPECT_EQ(s->avgFps, 1) << "the first window closes on the first frame";
  // 125 frames of 0.02 s are 2.5 s, enough for whole one-second windows to close after the odd
  // first one. Each holds about 50 frames; the tolerance of 1 allows for a frame falling on either
  // side of a window's edge.
  for (int i = 0; i < 125; ++i) engine.Frame(0.02f);
  EXPECT_NEAR(s->avgFps, 50, 1);
  EXPECT_EQ(s->fpsText->GetText(), "FPS: " + std::to_string(s->avgFps));
}

TEST_F(SettingsTest, TheFrameCapComesFromItsSetting) {
  struct Case {
    int stored;  // -1: not stored
    int cap;
  };
  // The second argument is the display's rate, used when the key is absent, is 0, or holds an
  // unusable number. So 5 and 100000 give 60 and are not moved to the nearest limit, while 144 is
  // kept although it is above the display's 60.
  for (Case c : {Case{-1, 60}, Case{30, 30}, Case{0, 60}, Case{144, 144}, Case{5, 60}, Case{100000, 60}}) {
    store->DeleteKey(keys::FRAME_RATE_CAP);
    if (c.stored >= 0) store->SetInt(keys::FRAME_RATE_CAP, c.stored);
    EXPECT_EQ(Settings::FrameRateCap(*store, 60), c.cap) << c.stored;
  }
  store->SetInt(keys::FRAME_RATE_CAP, 0);
  EXPECT_EQ(Settings::FrameRateCap(*store, 75), 75) << "0 follows the display";
  store->SetInt(keys::FIRST_PLAY, 0);
  store->SetInt(keys::FRAME_RATE_CAP, 30);
  Open(1920, 1080);
  EXPECT_EQ(render.FrameCap(), 30);
}

TEST_F(SettingsTest, ErasingEverythingReturnsToTheIntroAndTheNextMenuSetsUpAgainWithVibration) {
  store->SetInt(keys::FIRST_PLAY, 0);
  // Vibration starts switched off, so the 1 found at the end can come only from the new set-up.
  store->SetInt(keys::VIBRATION, 0);
  store->SetString(keys::DATA, "{}");
  // The menu scene registered here builds nothing, so the test has to make the data manager
  // itself.
  auto* dmObject = engine.CreateObject("DataManager");
  dmObject->AddComponent<DataManager>();
  Settings* s = Open(1920, 1080);
  EXPECT_EQ(s->vibrationToggle->IsOn(), false);
  s->YesMoney();
  EXPECT_EQ(DataManager::instance->data.player.Money(), 999999999);
  s->DelData();
  // The change of scene is carried out by the next frame, not inside DelData.
  engine.Frame(0.02f);
  EXPECT_EQ(engine.ActiveSceneName(), "Intro");
  // Empty includes the first-start mark, which is what makes the next screen run its set-up again.
  EXPECT_TRUE(store->List().empty());
  EXPECT_FALSE(DataManager::instance) << "the next menu's data manager starts afresh";
  Settings* next = Open(1920, 1080);
  EXPECT_TRUE(next->AutoGraphicsRunning());
  EXPECT_EQ(store->GetInt(keys::VIBRATION), 1);
  EXPECT_EQ(store->GetInt(keys::FIRST_PLAY, 1), 0);
}

}  // namespace
}  // namespace ridgeline
