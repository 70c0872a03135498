/*
 * Drives the input system without real devices and checks what game code and the interface then
 * see. Inject calls, or SDL events taken in by PollPlatformEvents, bring changes that Advance
 * turns into one frame's state, so a test injects, advances, then asserts. Edges and motion last
 * for that frame, while held keys, sticks and fingers carry over. Later tests pass each frame
 * through onFrame and UiInputFrom into the interface, up to a button's click, and check that a
 * press and release within one frame are not lost.
 */
#include "platform/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/render/window.h"

namespace ridgeline {
namespace {

// At the default rate of 3 per second one Advance moves an axis by 0.3, the step behind the
// expected values below.
constexpr float kDt = 0.1f;

TEST(AxisSmoothing, MovesAtSensitivityFallsAtGravityAndSnaps) {
  AxisSmoothing s;  // 3 per second both ways, snapping
  struct Case {
    const char* what;
    float value, target, expected;
  };
  // Traced: 0.9 plus 0.3 would be 1.2 and stops at 1; 0.2 minus 0.3 stops at 0 rather than
  // crossing it; 0.8 with target -1 is first set to 0, then moves by 0.3 to -0.3.
  const Case cases[] = {
      {"rises toward the pressed side", 0.0f, 1.0f, 0.3f},    {"stops at the target", 0.9f, 1.0f, 1.0f},
      {"falls back when released", 0.5f, 0.0f, 0.2f},         {"settles at zero", 0.2f, 0.0f, 0.0f},
      {"snaps through zero on reversal", 0.8f, -1.0f, -0.3f}, {"follows a half press", 0.0f, 0.5f, 0.3f},
  };
  for (const auto& c : cases) EXPECT_NEAR(SmoothAxis(c.value, c.target, s, kDt), c.expected, 1e-5f) << c.what;
  s.snap = false;
  EXPECT_NEAR(SmoothAxis(0.8f, -1.0f, s, kDt), 0.5f, 1e-5f) << "without snap the value turns gradually";
}

TEST(InputKeys, EdgesLastOneFrameAndHoldingLastsUntilRelease) {
  InputSystem in;
  in.InjectKeyDown(Key::Escape);
  EXPECT_FALSE(in.GetKeyDown(Key::Escape)) << "nothing shows before the frame starts";
  in.Advance(kDt);
  EXPECT_TRUE(in.GetKeyDown(Key::Escape));
  EXPECT_TRUE(in.GetKey(Key::Escape));
  EXPECT_TRUE(in.AnyKeyDown());
  in.Advance(kDt);
  EXPECT_FALSE(in.GetKeyDown(Key::Escape));
  EXPECT_TRUE(in.GetKey(Key::Escape));
  in.InjectKeyUp(Key::Escape);
  in.Advance(kDt);
  EXPECT_TRUE(in.GetKeyUp(Key::Escape));
  EXPECT_FALSE(in.GetKey(Key::Escape));
  // A tap within one frame still reads as a press and a release.
  in.InjectKeyDown(Key::Space);
  in.InjectKeyUp(Key::Space);
  in.Advance(kDt);
  EXPECT_TRUE(in.GetKeyDown(Key::Space));
  EXPECT_TRUE(in.GetKeyUp(Key::Space));
  EXPECT_FALSE(in.GetKey(Key::Space));
  // A release of a key that was never down is no edge.
  in.InjectKeyUp(Key::A);
  in.Advance(kDt);
  EXPECT_FALSE(in.GetKeyUp(Key::A));
}

TEST(InputAxes, KeysAreSmoothedAndArrowsAndWasdShareTheAxes) {
  InputSystem in;
  in.InjectKeyDown(Key::D);
  in.Advance(kDt);
  EXPECT_NEAR(in.GetAxis("Horizontal"), 0.3f, 1e-5f);
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), 1.0f);
  // The axis already stands at 0.3, so three of these steps reach the target. The rest show that
  // it stays at exactly 1, which is why EXPECT_EQ can be used.
  for (int i = 0; i < 5; ++i) in.Advance(kDt);
  EXPECT_EQ(in.GetAxis("Horizontal"), 1.0f);
  in.InjectKeyUp(Key::D);
  in.InjectKeyDown(Key::Left);
  // The release and the opposite press land in one frame, so the raw axis goes from 1 straight to
  // -1 and the snap rule applies.
  in.Advance(kDt);
  EXPECT_NEAR(in.GetAxis("Horizontal"), -0.3f, 1e-5f) << "snapped through zero";
  in.InjectKeyDown(Key::Down);
  in.Advance(kDt);
  EXPECT_NEAR(in.GetAxis("Vertical"), -0.3f, 1e-5f);
  EXPECT_EQ(in.GetAxis("Nonsense"), 0.0f);
}

TEST(InputAxes, InjectedValuesActLikeASticksAndMotionLastsOneFrame) {
  InputSystem in;
  in.InjectAxis("Horizontal", 0.6f);
  in.InjectAxis("Vertical", -2.0f);
  in.Advance(kDt);
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.6f) << "analog values are not smoothed";
  EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), -1.0f) << "clamped";
  in.Advance(kDt);
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.6f) << "held until changed";
  in.InjectAxis("Horizontal", 0.0f);
  in.InjectAxis("Mouse X", 1.5f);
  in.Advance(kDt);
  EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 1.5f);
  // No motion was injected for this frame, so Mouse X drops back to 0 at once, where a stick would
  // hold its value.
  in.Advance(kDt);
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0.0f);
}

TEST(InputTouches, CountsFingersAndWalksThroughThePhases) {
  InputSystem in;
  in.InjectTouchBegin(1, {10, 10});
  in.InjectTouchBegin(2, {100, 50});
  in.InjectTouchBegin(2, {100, 50});  // the same finger cannot go down twice
  in.InjectTouchMove(9, {0, 0});      // nor can an unknown one move
  in.Advance(kDt);
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in.GetMouseButtonDown(0)) << "the first finger presses the pointer";
  in.InjectTouchMove(2, {110, 45});
  in.Advance(kDt);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Moved);
  // The delta is measured from the last position: 110 - 100 and 45 - 50.
  EXPECT_EQ(in.GetTouch(1).deltaPosition, Vec2(10, -5));
  in.InjectTouchMove(1, {30, 10});
  in.Advance(kDt);
  // Finger 1 moved 20 pixels in x, which reads as 2.0, so one pixel counts 0.1 on this axis.
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 2.0f) << "the pointer finger moves the pointer";
  in.InjectTouchEnd(1, {30, 10});
  in.Advance(kDt);
  ASSERT_EQ(in.TouchCount(), 2) << "an ended touch is seen for one frame";
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  in.Advance(kDt);
  // The ended touch is now dropped and the list closes up, so finger 2 moves from index 1 to index
  // 0; tell fingers apart by fingerId, not by index.
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 2);
  EXPECT_FALSE(in.GetMouseButton(0)) << "the second finger does not take over the pointer";
}

TEST(InputAcceleration, EmulatedTiltFromKeysAndInjectedReadings) {
  InputSystem in;
  in.Advance(kDt);
  EXPECT_FLOAT_EQ(in.Acceleration().x, 0.0f);
  EXPECT_LT(in.Acceleration().y, -0.5f) << "held up facing the player";
  in.InjectKeyDown(Key::E);
  for (int i = 0; i < 5; ++i) in.Advance(kDt);
  EXPECT_FLOAT_EQ(in.Acceleration().x, 0.5f) << "full tilt is half a g";
  in.InjectAcceleration({-0.3f, -1.0f, 0.0f});
  in.Advance(kDt);
  EXPECT_FLOAT_EQ(in.Acceleration().x, -0.3f);
  // E has been down all along, so once the injected reading is cleared the emulated tilt is back
  // at 0.5 within one frame.
  in.ClearInjectedAcceleration();
  in.Advance(kDt);
  EXPECT_FLOAT_EQ(in.Acceleration().x, 0.5f);
}

TEST(InputGamepad, InjectedButtonsAndRumbleWithoutAPad) {
  InputSystem in;
  EXPECT_FALSE(in.GamepadConnected());
  in.InjectGamepadButton(kGamepadSouth, true);
  in.Advance(kDt);
  EXPECT_TRUE(in.GamepadConnected());
  EXPECT_TRUE(in.GetGamepadButtonDown(kGamepadSouth));
  in.Advance(kDt);
  EXPECT_FALSE(in.GetGamepadButtonDown(kGamepadSouth));
  EXPECT_TRUE(in.GetGamepadButton(kGamepadSouth));
  EXPECT_FALSE(in.GetGamepadButton(99));
  in.Rumble(250);
  EXPECT_EQ(in.LastRumbleMs(), 250);
}

TEST(InputWindowEvents, SdlKeysAndWindowRequestsComeThrough) {
  WindowSettings ws;
  ws.width = 64;
  ws.height = 64;
  ws.hidden = true;
  // SDL accepts pushed events only once its event system runs, so the window is created first.
  auto window = Window::Create(ws);
  ASSERT_NE(window, nullptr);
  InputSystem in;
  auto key = [](SDL_Scancode sc, bool down) {
    // Only the scancode is set and the keycode stays 0, so the mapping under test must go by
    // scancode.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  };
  key(SDL_SCANCODE_F12, true);
  key(SDL_SCANCODE_F11, true);
  key(SDL_SCANCODE_AC_BACK, true);
  key(SDL_SCANCODE_RIGHT, true);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  in.PollPlatformEvents();
  in.Advance(kDt);
  EXPECT_TRUE(in.Events().screenshot);
  EXPECT_TRUE(in.Events().toggleFullscreen);
  EXPECT_TRUE(in.Events().quit);
  EXPECT_TRUE(in.GetKeyDown(Key::Escape)) << "the back key is Escape";
  EXPECT_EQ(in.GetAxisRaw("Horizontal"), 1.0f);
  // No new F12 was pushed, and the poll itself clears the request; no Advance is needed for it.
  in.PollPlatformEvents();
  EXPECT_FALSE(in.Events().screenshot) << "requests last one poll";
}

}  // namespace
}  // namespace ridgeline

#include "platform/input/ui_input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace ridgeline {
namespace {

TEST(UiInputBridge, MouseTouchesAndNavigationReachTheInterface) {
  InputSystem in;
  std::vector<ui::UiInputFrame> frames;
  // Advance calls onFrame, so after each Advance frames.back() is the interface input for that
  // very frame.
  in.onFrame = [&](const InputSystem& s) { frames.push_back(UiInputFrom(s)); };
  in.InjectMouseButton(0, true, {40, 30});
  in.Advance(kDt);
  ASSERT_EQ(frames.back().pointers.size(), 1u);
  EXPECT_EQ(frames.back().pointers[0].phase, ui::TouchPhase::Began);
  EXPECT_EQ(frames.back().pointers[0].position, Vec2(40, 30));
  in.InjectMouseButton(0, false, {42, 30});
  in.Advance(kDt);
  EXPECT_EQ(frames.back().pointers[0].phase, ui::TouchPhase::Ended);
  in.Advance(kDt);
  EXPECT_TRUE(frames.back().pointers.empty()) << "an idle mouse only hovers";
  ASSERT_TRUE(frames.back().hover.has_value());

  // Fingers are pointers of their own; the mouse they also drive is not reported twice.
  in.InjectTouchBegin(3, {10, 10});
  in.InjectTouchBegin(4, {90, 10});
  in.Advance(kDt);
  ASSERT_EQ(frames.back().pointers.size(), 2u);
  EXPECT_EQ(frames.back().pointers[0].id, 4);
  EXPECT_FALSE(frames.back().hover.has_value());

  in.InjectKeyDown(Key::Down);
  in.InjectKeyDown(Key::Return);
  in.InjectKeyDown(Key::Escape);
  in.Advance(kDt);
  EXPECT_EQ(frames.back().navigate, ui::NavDirection::Down);
  EXPECT_TRUE(frames.back().submit);
  EXPECT_TRUE(frames.back().back);
  in.Advance(kDt);
  EXPECT_EQ(frames.back().navigate, ui::NavDirection::None) << "held keys navigate once";
  // The arrow key is still held here, yet only the fresh press counts, so the d-pad decides the
  // direction.
  in.InjectGamepadButton(14, true);  // d-pad right
  in.Advance(kDt);
  EXPECT_EQ(frames.back().navigate, ui::NavDirection::Right);
}

// A press and its release inside one frame (a touchpad's tap-to-click, a quick tap, a flick of a key)
// must press the button like a held one, whatever sends it.
class QuickPressTest : public ::testing::Test {
 protected:
  // Builds an engine with input feeding the interface and one button. Member initialisers run in
  // declaration order, so engineOwner must stay ahead of engine, and both ahead of input and ui,
  // which are built from engine.
  QuickPressTest()
      : engineOwner(std::make_unique<Engine>()),
        engine(*engineOwner),
        ui(engine, ui::UiSystem::Options{false}) {
    engine.AddSystem(&input);
    engine.AddSystem(&ui);
    ui.SetWindowSize(1920, 1080);  // the canvas's own units: window pixels are canvas units
    input.onFrame = [this](const InputSystem& in) { ui.QueueInput(UiInputFrom(in)); };
    SceneObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    SceneObject* b = engine.CreateObject("Accept", canvas);
    // This rectangle has to cover (200, 150), where the tests press, and leave out (20, 20), where
    // one press must miss.
    b->AddComponent<ui::RectTransform>()->Place({0, 0}, {100, 100}, {200, 100});
    b->AddComponent<ui::Image>();
    button = b->AddComponent<ui::Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  ~QuickPressTest() override { engineOwner.reset(); }  // the engine goes before the systems it uses
  std::unique_ptr<Engine> engineOwner;
  Engine& engine;
  InputSystem input{&engine};
  ui::UiSystem ui;
  ui::Button* button = nullptr;
  // Counts onClick calls; the tests compare with exactly 1, so a doubled click fails as surely as
  // a lost one.
  int clicks = 0;
};

TEST_F(QuickPressTest, PressAndReleaseInOneFrameIsAClick) {
  const Vec2 on(200, 150);
  struct Case {
    const char* what;
    std::function<void(InputSystem&)> send;
  };
  const Case cases[] = {
      {"mouse",
       [&](InputSystem& in) {
         in.InjectMouseButton(0, true, on);
         in.InjectMouseButton(0, false, on);
       }},
      {"touch",
       [&](InputSystem& in) {
         in.InjectTouchBegin(7, on);
         in.InjectTouchEnd(7, on);
       }},
      {"touch that slides a little",
       [&](InputSystem& in) {
         in.InjectTouchBegin(8, on);
         in.InjectTouchMove(8, on + Vec2(2, 1));
         in.InjectTouchEnd(8, on + Vec2(2, 1));
       }},
      {"Enter on the focused button",
       [&](InputSystem& in) {
         in.InjectKeyDown(Key::Return);
         in.InjectKeyUp(Key::Return);
       }},
      {"gamepad's first button",
       [&](InputSystem& in) {
         in.InjectGamepadButton(kGamepadSouth, true);
         in.InjectGamepadButton(kGamepadSouth, false);
       }},
  };
  Frames(2);
  // Enter and the gamepad button carry no position, so they need the button focused beforehand.
  button->Select();
  for (const Case& c : cases) {
    clicks = 0;
    c.send(input);
    // A release that comes in the same frame as its press may be reported a frame later, so three
    // frames leave room for the click to finish.
    Frames(3);
    EXPECT_EQ(clicks, 1) << c.what;
    EXPECT_FALSE(button->IsPressed()) << c.what << ": nothing stays held afterwards";
  }
  // A quick tap outside the button presses nothing.
  clicks = 0;
  input.InjectMouseButton(0, true, {20, 20});
  input.InjectMouseButton(0, false, {20, 20});
  Frames(3);
  EXPECT_EQ(clicks, 0);
}

// Through SDL's own event queue, as a window delivers a quick click.
TEST_F(QuickPressTest, SdlClickWithinOnePollIsAClick) {
  // The same size as the interface's window, so pixel (200, 150) falls on the button.
  WindowSettings ws;
  ws.width = 1920;
  ws.height = 1080;
  ws.hidden = true;
  auto window = Window::Create(ws);
  ASSERT_NE(window, nullptr);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 200;
    e.button.y = 150;
    SDL_PushEvent(&e);
  }
  // Takes both events in one poll, before any frame has run; the later poll finds no new click and
  // must not lose or repeat the first.
  input.PollPlatformEvents();
  Frames(1);
  input.PollPlatformEvents();
  Frames(2);
  EXPECT_EQ(clicks, 1);
}

// The release at (12, 10) waits one frame, so the first frame shows finger 1 as Began at (10, 10)
// and the second as Ended at (12, 10). In the third frame only finger 2, which was not lifted,
// remains.
TEST(InputTouches, AQuickTapReadsAsDownForOneFrameThenEnds) {
  InputSystem in;
  in.InjectTouchBegin(1, {10, 10});
  in.InjectTouchEnd(1, {12, 10});
  in.InjectTouchBegin(2, {50, 50});  // another finger in the same frame is not held back
  in.Advance(kDt);
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(10, 10));
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
  in.Advance(kDt);
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(12, 10));
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Stationary);
  in.Advance(kDt);
  EXPECT_EQ(in.TouchCount(), 1);
}

}  // namespace
}  // namespace ridgeline
