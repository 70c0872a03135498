/*
 * Checks the interface controls from the outside: tests build a small canvas, feed in taps,
 * pointer phases, arrow keys or whole input frames, then read back listener counts, control states
 * and positions. Coordinates are canvas units with y growing downwards, and rectangles are given
 * as x, y, width, height. Hit testing and focus come first, then toggles, sliders and events, and
 * last the scrolling controls and the joystick. Steps inside a test build on each other, because
 * counters, focus and pointer ids carry over from one step to the next. Where a test changes
 * geometry and reads it back, it runs a layout or a few frames in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ridgeline::ui {
namespace {

using testing::UiFixture;

// Adds nothing to the fixture and only groups the tests under one name. Googletest builds a new
// fixture object for each test, so controls and focus from one test do not reach the next.
class HitTestTest : public UiFixture {};

TEST_F(HitTestTest, TopmostTargetTakesTheTapAndClipsApply) {
  int behind = 0, front = 0;
  MakeButton(canvas, "Behind", {100, 100, 400, 200})->onClick.AddListener([&] { ++behind; });
  MakeButton(canvas, "Front", {300, 150, 400, 200})->onClick.AddListener([&] { ++front; });
  // Behind spans x 100..500 and y 100..300, Front spans x 300..700 and y 150..350. The point (350,
  // 200) lies in both, so only stacking decides who gets it, while (150, 150) lies in Behind
  // alone.
  Tap({350, 200});
  EXPECT_EQ(front, 1);
  EXPECT_EQ(behind, 0);
  Tap({150, 150});
  EXPECT_EQ(behind, 1);
  Tap({50, 50});  // empty canvas
  EXPECT_EQ(behind + front, 2);
  // Content scrolled out of a masked viewport is not tappable.
  SceneObject* view = Box(canvas, "View", {1000, 100, 200, 200});
  view->AddComponent<RectMask>();
  int hidden = 0;
  MakeButton(view, "OutOfView", {0, 300, 200, 100})->onClick.AddListener([&] { ++hidden; });
  // The button sits 300 below the top of the view, so it covers y 400..500 on the canvas while the
  // view ends at y 300. The tap is inside the button's own rectangle, which leaves the mask as the
  // reason it must miss.
  Tap({1100, 450});
  EXPECT_EQ(hidden, 0);
}

TEST_F(HitTestTest, NonInteractableGroupBlocksWhatIsBehindIt) {
  int behind = 0, inPopup = 0;
  MakeButton(canvas, "Play", {100, 100, 400, 200})->onClick.AddListener([&] { ++behind; });
  SceneObject* popup = Box(canvas, "Popup", {0, 0, 1920, 1080});
  // The half transparent image gives the popup a surface that can be hit. It covers the whole 1920
  // x 1080 canvas and is created after Play, so it lies between the finger and Play.
  popup->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
  auto* outer = popup->AddComponent<CanvasGroup>();
  SceneObject* inner = Box(popup, "Inner", {0, 0, 1920, 1080});
  inner->AddComponent<CanvasGroup>();  // interactable itself, but under a locked group
  Button* ok = MakeButton(inner, "Ok", {100, 100, 400, 200});
  ok->onClick.AddListener([&] { ++inPopup; });

  // Locking the outer group leaves it blocking raycasts. The tap is therefore swallowed by the
  // popup: neither Ok nor Play may count it.
  outer->interactable = false;
  Tap({200, 200});
  EXPECT_EQ(inPopup, 0) << "a locked group locks the groups below it";
  EXPECT_EQ(behind, 0) << "the overlay still takes the tap";
  EXPECT_FALSE(ok->IsInteractable());
  // The nearest group is inner even though the lock comes from outer, so reading interactable from
  // the nearest group alone is not enough to tell whether a control is usable.
  EXPECT_EQ(NearestCanvasGroup(ok->Object()), inner->GetComponent<CanvasGroup>());

  // Cuts inner off from the groups above it, so the lock on outer no longer reaches Ok although
  // outer itself is unchanged.
  inner->GetComponent<CanvasGroup>()->ignoreParentGroups = true;
  Tap({200, 200});
  EXPECT_EQ(inPopup, 1);

  // A group that does not block raycasts lets taps through to what is behind.
  inner->GetComponent<CanvasGroup>()->ignoreParentGroups = false;
  // With inner listening to its parents again, the setting on outer covers the whole popup,
  // including Ok and the overlay image. The tap falls through to Play, and inPopup keeps the 1
  // from the tap before.
  outer->blocksRaycasts = false;
  Tap({200, 200});
  EXPECT_EQ(behind, 1);
  EXPECT_EQ(inPopup, 1);
}

TEST_F(HitTestTest, DisabledCanvasHidesAndStopsTaps) {
  SceneObject* sub = Box(canvas, "Sub", {0, 0, 1920, 1080});
  auto* c = sub->AddComponent<Canvas>();
  int n = 0;
  MakeButton(sub, "B", {0, 0, 200, 200})->onClick.AddListener([&] { ++n; });
  // Only the canvas component is switched off, not its object. The button below it must stop being
  // shown and stop being hit together, and both must come back when the canvas is enabled again.
  c->SetEnabled(false);
  Tap({50, 50});
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(IsShownOnScreen(*sub->FindChild("B")));
  c->SetEnabled(true);
  Tap({50, 50});
  EXPECT_EQ(n, 1);
}

TEST_F(HitTestTest, ReleasingOutsideOrDraggingAScrollAreaIsNoClick) {
  int n = 0;
  Button* b = MakeButton(canvas, "B", {0, 0, 200, 200});
  b->onClick.AddListener([&] { ++n; });
  Pointer(0, {50, 50}, TouchPhase::Began);
  EXPECT_TRUE(b->IsPressed());
  // A click needs the release to land on the control that was pressed. Here the release at (500,
  // 500) is far outside the 200 x 200 button, so the press ends without a click, but the pressed
  // state still has to clear.
  Pointer(0, {500, 500}, TouchPhase::Ended);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(b->IsPressed());
  // The squash of a held button does not shrink what counts as a tap on it.
  Tap({2, 198});
  EXPECT_EQ(n, 1);

  SceneObject* area = Box(canvas, "Area", {600, 0, 400, 400});
  area->AddComponent<Image>();
  auto* view = area->AddComponent<ScrollView>();
  SceneObject* content = Box(area, "Content", {0, 0, 1200, 400});
  // The content must be assigned by hand, as being a child of the area does not make it the
  // scrolled part. It is 1200 wide in a 400 wide area, which leaves 800 units of travel.
  view->content = content->GetComponent<RectTransform>();
  int inList = 0;
  MakeButton(content, "Item", {0, 0, 200, 200})->onClick.AddListener([&] { ++inList; });
  // The finger goes from 650 to 600 and the content follows by -50, so Item then covers x 550..750
  // and the release still lands on it. The click is dropped because the press turned into a drag,
  // not because the finger left the button.
  Pointer(1, {650, 50}, TouchPhase::Began);
  Pointer(1, {620, 50}, TouchPhase::Moved);
  Pointer(1, {600, 50}, TouchPhase::Ended);
  EXPECT_EQ(inList, 0);
  EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.x, -50.0f, 0.01f);
}

TEST_F(HitTestTest, TwoFingersPressTwoControls) {
  Button* gas = MakeButton(canvas, "Gas", {1600, 700, 200, 300});
  Button* brake = MakeButton(canvas, "Brake", {100, 700, 200, 300});
  UiInputFrame f;
  // Both presses arrive in one frame with unrelated ids, 3 and 7. Each pointer must keep its own
  // pressed control, or the second press would replace the first.
  f.pointers = {{3, {1700, 800}, TouchPhase::Began}, {7, {200, 800}, TouchPhase::Began}};
  ui.ProcessInput(f);
  EXPECT_TRUE(gas->IsPressed());
  EXPECT_TRUE(brake->IsPressed());
  // A frame lists the fingers still down as well as those that changed. Leaving finger 7 out here
  // would release the brake too, as the empty frame below shows.
  f.pointers = {{3, {1700, 800}, TouchPhase::Ended}, {7, {200, 800}, TouchPhase::Stationary}};
  ui.ProcessInput(f);
  EXPECT_FALSE(gas->IsPressed());
  EXPECT_TRUE(brake->IsPressed());
  ui.ProcessInput(UiInputFrame{});  // the finger vanished without an end: released
  EXPECT_FALSE(brake->IsPressed());
}

TEST_F(HitTestTest, MouseOverHighlightsTheControl) {
  Button* b = MakeButton(canvas, "B", {0, 0, 200, 200});
  UiInputFrame f;
  // Hover is set without any pointer in the frame, so the highlight comes from the mouse position
  // alone and no press is involved.
  f.hover = Vec2(100, 100);
  ui.ProcessInput(f);
  EXPECT_EQ(b->State(), SelectionState::Highlighted);
  f.hover = Vec2(500, 500);
  ui.ProcessInput(f);
  EXPECT_EQ(b->State(), SelectionState::Normal);
  // Being disabled wins over being hovered: the mouse returns to the same point that gave
  // Highlighted before.
  b->interactable = false;
  f.hover = Vec2(100, 100);
  ui.ProcessInput(f);
  EXPECT_EQ(b->State(), SelectionState::Disabled);
}

TEST_F(HitTestTest, HigherSortOrderCanvasIsOnTop) {
  SceneObject* popupCanvas = engine().CreateObject("PopupCanvas");
  popupCanvas->AddComponent<RectTransform>();
  // Sort order is compared between canvases before creation order counts. With 5 the popup canvas
  // beats the main one, even though Low is made after High.
  popupCanvas->AddComponent<Canvas>()->sortOrder = 5;
  int low = 0, high = 0;
  MakeButton(popupCanvas, "High", {0, 0, 300, 300})->onClick.AddListener([&] { ++high; });
  MakeButton(canvas, "Low", {0, 0, 300, 300})->onClick.AddListener([&] { ++low; });  // later in the hierarchy
  Tap({100, 100});
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
  // The order may change at run time and the next tap must respect it. At -1 the popup canvas
  // drops below the main one, so the same point now reaches Low.
  popupCanvas->GetComponent<Canvas>()->sortOrder = -1;
  Tap({100, 100});
  EXPECT_EQ(low, 1);
  // A tap focuses the control without the keyboard highlight; arrows bring the highlight.
  EXPECT_EQ(ui.Events().Focused()->Name(), "Low");
  EXPECT_FALSE(ui.Events().FocusHighlight());
  // The key matters here only for the highlight. The canvas holds just these two buttons at the
  // same place, so the test does not check where the focus goes.
  Key(NavDirection::Down);
  EXPECT_TRUE(ui.Events().FocusHighlight());
}

TEST_F(HitTestTest, CanvasScalesToTheWindow) {
  int n = 0;
  // The button is centred on (960, 540), the middle of the 1920 x 1080 reference size, which makes
  // its expected centre easy to read below.
  Button* b = MakeButton(canvas, "B", {960 - 100, 540 - 50, 200, 100});
  b->onClick.AddListener([&] { ++n; });
  // The expected sizes follow from a scale that is the smaller of width / 1920 and height / 1080.
  // For 1280 x 720 both are 2/3, giving 1920 x 1080. For 2340 x 1080 the height gives 1, so the
  // canvas grows to 2340 wide. For 2048 x 1536 the width gives about 1.067, so the canvas becomes
  // 1920 x 1440.
  struct Case {
    int w, h;
    Vec2 canvasSize;
  } cases[] = {{1280, 720, {1920, 1080}},
               {2340, 1080, {2340, 1080}},
               {2048, 1536, {2048 / (2048 / 1920.0f), 1536 / (2048 / 1920.0f)}}};
  for (auto& c : cases) {
    ui.SetWindowSize(c.w, c.h);
    // Applies the new window size to the canvas and its children before their sizes and rectangles
    // are read.
    ui.Layout();
    auto* cv = canvas->GetComponent<Canvas>();
    EXPECT_NEAR(cv->Size().x, c.canvasSize.x, 0.5f) << c.w;
    EXPECT_NEAR(cv->Size().y, c.canvasSize.y, 0.5f) << c.w;
    // This is a window position, not a canvas one, and the tap uses it as it is. At 2048 x 1536
    // the button's centre lies near x 1024, which divided by 1.067 gives 960 again.
    Vec2 centre = b->GetRect()->WindowRect().Center();
    Tap(centre);
    // The button keeps its place relative to the top-left corner, in reference units.
    EXPECT_NEAR(centre.x / cv->ScaleFactor(), 960, 0.5f);
  }
  // One click for each window size, so hit testing followed every change of scale.
  EXPECT_EQ(n, 3);
}

TEST_F(HitTestTest, RotatedAndScaledControlsHitWhereTheyAreDrawn) {
  int n = 0;
  Button* b = MakeButton(canvas, "Wheel", {800, 400, 400, 100});
  b->onClick.AddListener([&] { ++n; });
  // With the pivot in the middle, anchoredPosition names the centre. (1000, 450) is the centre of
  // the rectangle given above, so the button stays where it was, and turning or scaling now
  // happens around that point.
  b->GetRect()->pivot = {0.5f, 0.5f};
  b->GetRect()->anchoredPosition = {1000, 450};
  // Unturned, the button spans x 800..1200 and y 400..500. Turned, it spans x 950..1050 and y
  // 250..650, so the point 150 to the right now misses and the one 150 below now hits.
  b->Object().SetLocalRotation(glm::angleAxis(kPi / 2, Vec3(0, 0, 1)));  // a quarter turn about its centre
  Tap({1000 + 150, 450});                                                // where it was, beyond its new width
  EXPECT_EQ(n, 0);
  Tap({1000, 450 + 150});  // where it now reaches
  EXPECT_EQ(n, 1);
  b->Object().SetLocalRotation(IdentityQuat());
  // Half size leaves x 900..1100 around the centre. A tap at 1150 would hit the unscaled button
  // but misses now, and one at 1090 still hits.
  b->Object().SetLocalScale({0.5f, 0.5f, 1});
  Tap({1000 + 150, 450});
  EXPECT_EQ(n, 1);
  Tap({1000 + 90, 450});
  EXPECT_EQ(n, 2);
  // Moving a control to a canvas point puts its pivot there.
  b->GetRect()->SetCanvasPosition({300, 300});
  ui.Layout();
  EXPECT_NEAR(b->GetRect()->CanvasPosition().x, 300, 1e-3f);
  EXPECT_NEAR(b->GetRect()->CanvasPosition().y, 300, 1e-3f);
}

// --- Navigation ------------------------------------------------------------------------------

class NavigationTest : public UiFixture {
 protected:
  // A 3 x 2 grid: g00 g10 g20 / g01 g11 g21.
  void SetUp() override {
    // Columns start at x 200, 600 and 1000, rows at y 200 and 500, with gaps of 100 between
    // buttons. The array is indexed row first while the name gives the column first, so grid[1][2]
    // is g21.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        grid[y][x] =
            MakeButton(canvas, std::string{'g', static_cast<char>('0' + x), static_cast<char>('0' + y)},
                       {200.0f + x * 400, 200.0f + y * 300, 300, 200});
  }
  // Returns an empty string when nothing has the focus, so tests can compare names without a null
  // check. The cast lets this const helper reach Events() through the fixture's ui member.
  std::string FocusedName() const {
    SceneObject* f = const_cast<UiSystem&>(ui).Events().Focused();
    return f ? f->Name() : "";
  }
  Button* grid[2][3] = {};
};

TEST_F(NavigationTest, ArrowsMoveToTheNearestControlThatWay) {
  Key(NavDirection::Right);  // nothing focused: the first control takes it
  EXPECT_EQ(FocusedName(), "g00");
  // The steps form one walk, each starting where the last one ended. A step that names the same
  // control twice in a row, such as Right at g20 or Up at g10, checks that focus stays at the edge
  // and does not wrap round.
  struct Step {
    NavDirection d;
    const char* expect;
  } steps[] = {{NavDirection::Right, "g10"}, {NavDirection::Right, "g20"}, {NavDirection::Right, "g20"},
               {NavDirection::Down, "g21"},  {NavDirection::Left, "g11"},  {NavDirection::Up, "g10"},
               {NavDirection::Up, "g10"}};
  for (auto& s : steps) {
    Key(s.d);
    EXPECT_EQ(FocusedName(), s.expect);
  }
}

TEST_F(NavigationTest, ControlsOutOfNavigationAreNeverFocusedByArrows) {
  // Takes the whole grid out of navigation first, then lets one button back in. It is the last one
  // made, so an arrow that simply took the first control would be caught.
  for (auto& row : grid)
    for (Button* b : row) b->navigation.mode = NavigationMode::None;
  grid[1][2]->navigation.mode = NavigationMode::Automatic;
  Key(NavDirection::Left);  // nothing focused: the first control that navigation may reach
  EXPECT_EQ(FocusedName(), grid[1][2]->Object().Name());
  Key(NavDirection::Left);
  EXPECT_EQ(FocusedName(), grid[1][2]->Object().Name()) << "the others are never a target";
  grid[1][2]->navigation.mode = NavigationMode::None;
  // Clears the focus left on g21, so the next arrow has to look for a starting control and finds
  // none.
  ui.Events().SetFocused(nullptr);
  Key(NavDirection::Up);
  EXPECT_EQ(FocusedName(), "") << "with none left, the arrows focus nothing";
}

TEST_F(NavigationTest, SkipsLockedControlsAndHonoursExplicitLinks) {
  ui.Events().SetFocused(&grid[0][0]->Object());
  // With g10 locked, Right from g00 has to pass over it and reach g20 instead of stopping.
  grid[0][1]->interactable = false;
  Key(NavDirection::Right);
  EXPECT_EQ(FocusedName(), "g20");
  grid[0][2]->navigation.mode = NavigationMode::Explicit;
  // The link leads from g20 to g01, across the grid. The nearest control below would be g21, so
  // landing on g01 proves that the link was used.
  grid[0][2]->navigation.down = grid[1][0];
  Key(NavDirection::Down);
  EXPECT_EQ(FocusedName(), "g01");
  // A group that is not interactable takes its controls out of navigation.
  grid[1][1]->Object().AddComponent<CanvasGroup>()->interactable = false;
  Key(NavDirection::Right);
  EXPECT_EQ(FocusedName(), "g21");
}

TEST_F(NavigationTest, SubmitClicksTheFocusedControlAndBackIsReported) {
  int clicks = 0, backs = 0;
  grid[1][2]->onClick.AddListener([&] { ++clicks; });
  ui.Events().onBack.AddListener([&] { ++backs; });
  ui.Events().SetFocused(&grid[1][2]->Object());
  Submit();
  EXPECT_EQ(clicks, 1);
  // The focus is not moved, so the second submit still goes to the same button, which must ignore
  // it while locked.
  grid[1][2]->interactable = false;
  Submit();
  EXPECT_EQ(clicks, 1);
  UiInputFrame f;
  // Back is reported in two ways, as an event for listeners and as a flag that can still be read
  // after the frame's input was processed.
  f.back = true;
  ui.ProcessInput(f);
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(ui.Events().BackPressed());
}

// --- Toggles, sliders, listeners ---------------------------------------------------------------

class ToggleTest : public UiFixture {
 protected:
  // Makes a 100 x 100 toggle at y 100 and logs each change it announces as its name plus + or -.
  // The listener is added before the group is set, so a change made on joining would be logged
  // too. The name is captured by value because the listener outlives this call.
  Toggle* Make(const std::string& name, float x, ToggleGroup* g) {
    SceneObject* o = Box(canvas, name, {x, 100, 100, 100});
    o->AddComponent<Image>();
    auto* t = o->AddComponent<Toggle>();
    t->onValueChanged.AddListener([this, name](bool on) { log.push_back(name + (on ? "+" : "-")); });
    t->SetGroup(g);
    return t;
  }
  std::vector<std::string> log;
};

TEST_F(ToggleTest, GroupKeepsExactlyOneOn) {
  auto* g = Box(canvas, "Group", {0, 0, 10, 10})->AddComponent<ToggleGroup>();
  Toggle* a = Make("a", 0, g);
  Toggle* b = Make("b", 200, g);
  Toggle* c = Make("c", 400, g);
  Frames(1);  // the group switches its first toggle on before the first frame
  EXPECT_TRUE(a->IsOn());
  EXPECT_EQ(log, (std::vector<std::string>{"a+"}));
  log.clear();
  Tap({250, 150});
  EXPECT_TRUE(b->IsOn());
  EXPECT_FALSE(a->IsOn());
  // The order is part of the check: the toggle that loses its place reports first, then the new
  // one, so a listener that handles both ends on the state of the new toggle.
  EXPECT_EQ(log, (std::vector<std::string>{"a-", "b+"}));
  log.clear();
  Tap({250, 150});  // tapping the one that is on keeps it on
  EXPECT_TRUE(b->IsOn());
  // Code may not empty the group either. While switching off is not allowed, the request is
  // refused and no event goes out.
  b->SetIsOn(false);
  EXPECT_TRUE(b->IsOn());
  EXPECT_TRUE(log.empty());
  // Skips the events but not the group rule: c becomes the active toggle and b goes off silently.
  c->SetIsOnWithoutNotify(true);
  EXPECT_EQ(g->ActiveToggle(), c);
  EXPECT_FALSE(b->IsOn());
  EXPECT_TRUE(log.empty()) << "without notification nobody hears of it";
  // Lifts the rule that one toggle stays on, so the same kind of call that was refused for b now
  // works for c and is announced once.
  g->allowSwitchOff = true;
  c->SetIsOn(false);
  EXPECT_FALSE(g->AnyTogglesOn());
  EXPECT_EQ(log, (std::vector<std::string>{"c-"}));
}

TEST_F(ToggleTest, LoneToggleFlipsAndShowsItsMark) {
  Toggle* t = Make("t", 0, nullptr);
  SceneObject* mark = Box(&t->Object(), "Mark", {0, 0, 50, 50});
  // The mark is tied to the toggle only through this field. After each tap its visibility must
  // match the state, with no code in the test showing or hiding it.
  t->graphic = mark->AddComponent<Image>();
  Tap({50, 150});
  EXPECT_TRUE(t->IsOn());
  EXPECT_TRUE(IsShownOnScreen(*mark));
  Tap({50, 150});
  EXPECT_FALSE(t->IsOn());
  EXPECT_FALSE(IsShownOnScreen(*mark));
  EXPECT_EQ(log, (std::vector<std::string>{"t+", "t-"}));
}

TEST_F(UiFixture, SliderClampsRoundsAndNotifiesOnlyWhenAsked) {
  SceneObject* o = Box(canvas, "Volume", {100, 100, 1000, 50});
  o->AddComponent<Image>();
  auto* s = o->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  // 4 lies inside the range and is heard as 4, while 40 is cut to 10 and heard as 10. Listeners
  // get the value that was stored, not the one that was asked for.
  s->SetValue(4);
  s->SetValue(40);
  s->SetValueWithoutNotify(2);
  EXPECT_FLOAT_EQ(s->Value(), 2);
  s->SetValue(2);  // same value: no event
  EXPECT_EQ(heard, (std::vector<float>{4, 10}));
  // From here values snap to whole numbers, so 6.6 becomes 7.
  s->wholeNumbers = true;
  s->SetValue(6.6f);
  EXPECT_FLOAT_EQ(s->Value(), 7);
  // Pressing and dragging set the value from the pointer.
  Pointer(0, {100 + 300, 125}, TouchPhase::Began);
  // The slider runs from x 100 to 1100 over values 0 to 10, so one value is 100 units wide. The
  // press at 400 gives 3, the move to 1000 gives 9, and the release at 2000 would give 19 but is
  // cut to 10.
  EXPECT_FLOAT_EQ(s->Value(), 3);
  Pointer(0, {100 + 900, 125}, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(s->Value(), 9);
  Pointer(0, {2000, 125}, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(s->Value(), 10);
  // With the focus, left and right move it; up and down navigate.
  ui.Events().SetFocused(o);
  // One key press moves a whole-number slider by 1, from 10 to 9.
  Key(NavDirection::Left);
  EXPECT_FLOAT_EQ(s->Value(), 9);
}

TEST(UiEvent, RuntimeListenersAreReplacedLayoutOnesStay) {
  UiEvent<> click;
  std::vector<std::string> calls;
  // Persistent listeners are kept apart from the run-time ones: RemoveAllListeners leaves this one
  // in place, and it is called first in each Invoke below.
  click.AddPersistentListener([&] { calls.push_back("hide"); });
  click.AddListener([&] { calls.push_back("first question"); });
  // Showing the popup again replaces the answers of the earlier question.
  click.RemoveAllListeners();
  auto id = click.AddListener([&] { calls.push_back("second question"); });
  click.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"hide", "second question"}));
  // The id returned by AddListener removes just that one listener.
  click.RemoveListener(id);
  calls.clear();
  click.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"hide"}));
  // A listener that changes the list while it runs does not disturb this call.
  click.AddListener([&] {
    calls.push_back("self-removing");
    click.RemoveAllListeners();
  });
  calls.clear();
  click.Invoke();
  // The first call runs both listeners although the second one empties the run-time list
  // meanwhile. The removal shows in this second call, which adds only hide, making three entries
  // in all.
  click.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"hide", "self-removing", "hide"}));
}

// --- Scroll view -----------------------------------------------------------------------------

class ScrollTest : public UiFixture {
 protected:
  // Sets up a horizontal list 400 wide with content 1400 wide, so it can travel 1000 units and a
  // normalized position p stands for an offset of -1000 * p. The bar lies below the area, outside
  // its mask, and is linked to the view. The layout at the end gives the tests settled sizes to
  // work with.
  void SetUp() override {
    SceneObject* area = Box(canvas, "Area", {100, 100, 400, 300});
    area->AddComponent<Image>();
    area->AddComponent<RectMask>();
    view = area->AddComponent<ScrollView>();
    content = Box(area, "Content", {0, 0, 1400, 300})->GetComponent<RectTransform>();
    view->content = content;
    view->vertical = false;
    bar = Box(canvas, "Bar", {100, 420, 400, 20})->AddComponent<Scrollbar>();
    view->SetHorizontalScrollbar(bar);
    ui.Layout();
  }
  ScrollView* view = nullptr;
  RectTransform* content = nullptr;
  Scrollbar* bar = nullptr;
};

TEST_F(ScrollTest, NormalizedPositionsAreClamped) {
  // Inputs outside 0..1 are cut before use: 7 acts as 1 and gives -1000, -3 acts as 0 and gives 0.
  // The bar must show the same cut value, which checks the link from view to bar.
  struct Case {
    float set, expectX, expectOffset;
  } cases[] = {{0.5f, 0.5f, -500}, {1.0f, 1.0f, -1000}, {7.0f, 1.0f, -1000}, {-3.0f, 0.0f, 0}};
  for (auto& c : cases) {
    view->SetHorizontalNormalizedPosition(c.set);
    ui.Layout();
    EXPECT_FLOAT_EQ(view->HorizontalNormalizedPosition(), c.expectX) << c.set;
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, c.expectOffset) << c.set;
    EXPECT_FLOAT_EQ(bar->Value(), c.expectX);
  }
  // Moving the bar moves the list.
  bar->SetValue(0.25f);
  // A quarter of the 1000 units. No layout runs in between, so the bar has to move the content as
  // soon as its value changes.
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -250);
}

TEST_F(ScrollTest, DragFollowsTheFingerAndStopsAtTheEnds) {
  Pointer(0, {450, 200}, TouchPhase::Began);
  Pointer(0, {350, 200}, TouchPhase::Moved);
  // The content moves exactly as far as the finger, 450 to 350, with nothing lost at the start of
  // the drag.
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -100);
  EXPECT_TRUE(view->Dragging());
  Pointer(0, {-2000, 200}, TouchPhase::Moved);
  // The finger has moved 2450 units from its start, but the content stops at its 1000 units of
  // travel.
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -1000);
  Pointer(0, {-2000, 200}, TouchPhase::Ended);
  Pointer(1, {150, 200}, TouchPhase::Began);
  // The way back works the same: 2850 units to the right from -1000 would leave a gap at the
  // start, so the offset stops at 0.
  Pointer(1, {3000, 200}, TouchPhase::Moved);
  Pointer(1, {3000, 200}, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
}

TEST_F(ScrollTest, InertiaCarriesOnDecaysAndIsClamped) {
  view->SetVelocity({-600, 0});  // content moving left: the list scrolls towards its end
  Frames(1);
  // After one frame the content has moved and the speed has dropped, but neither is compared with
  // an exact number, so the decay rate can be tuned without touching this test.
  float after1 = content->anchoredPosition.x;
  EXPECT_LT(after1, 0);
  EXPECT_LT(view->Velocity().x, 0);
  EXPECT_GT(view->Velocity().x, -600);
  Frames(600);
  // A float comparison with 0 leaves almost no slack. The speed has to end at zero and not just
  // become very small.
  EXPECT_FLOAT_EQ(view->Velocity().x, 0);
  float rest = content->anchoredPosition.x;
  EXPECT_GE(rest, -1000);
  // A fast fling stops dead at the end rather than passing it.
  view->SetVelocity({-100000, 0});
  Frames(2);
  // Hitting the end must also clear the speed, or it would go on pushing against the limit in
  // later frames.
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, -1000);
  EXPECT_FLOAT_EQ(view->Velocity().x, 0);
  // The list now stands at -1000, the one end from which moving right is possible, so the speed is
  // not cleared by the limit at once.
  view->SetVelocity({+4000, 0});
  Frames(1);
  EXPECT_GT(view->Velocity().x, 0) << "moving right reads positive";
}

TEST_F(UiFixture, VerticalListReadsOneAtTheTop) {
  SceneObject* area = Box(canvas, "Area", {0, 0, 400, 300});
  area->AddComponent<Image>();
  auto* view = area->AddComponent<ScrollView>();
  auto* content = Box(area, "Content", {0, 0, 400, 1300})->GetComponent<RectTransform>();
  view->content = content;
  view->horizontal = false;
  ui.Layout();
  // The vertical scale runs opposite to the offset. The content is 1300 high in a 300 high area,
  // so 1 is the top with offset 0 and 0 is the bottom with offset -1000.
  EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1.0f);
  view->SetVerticalNormalizedPosition(0.0f);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, -1000);
  Pointer(0, {200, 100}, TouchPhase::Began);
  Pointer(0, {260, 160}, TouchPhase::Moved);  // sideways movement is ignored by a vertical list
  Pointer(0, {260, 160}, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
  // The finger moves down by 60, which takes the offset from -1000 to -940.
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, -940);
  // Content that fits has nowhere to go.
  content->sizeDelta = {400, 200};
  // At 200 the content is now lower than the 300 high area, so the old offset of -940 is no longer
  // valid and must return to 0 without any input.
  Frames(2);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

TEST_F(UiFixture, ScrollbarHandleKeepsItsGrip) {
  SceneObject* o = Box(canvas, "Bar", {100, 100, 1000, 40});
  o->AddComponent<Image>();
  auto* bar = o->AddComponent<Scrollbar>();
  bar->size = 0.2f;
  // The handle starts with no size. Layout gives it its width and place from the bar's size and
  // value.
  bar->handleRect = Box(o, "Handle", {0, 0, 0, 0})->GetComponent<RectTransform>();
  std::vector<float> heard;
  bar->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  ui.Layout();
  // The handle covers 0..200 at value 0; grabbing it at 150 and moving 400 moves it by 400.
  Pointer(0, {250, 120}, TouchPhase::Began);
  // Pressing on the handle must not change the value. Otherwise the handle would jump under the
  // finger before the drag begins.
  EXPECT_FLOAT_EQ(bar->Value(), 0);
  Pointer(0, {650, 120}, TouchPhase::Moved);
  // The handle takes 200 of the 1000 units, leaving 800 to travel, so moving by 400 gives 0.5.
  EXPECT_NEAR(bar->Value(), 0.5f, 1e-4f);
  Pointer(0, {5000, 120}, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(bar->Value(), 1);
  // One event for the move and one for the release, which also moved the handle. The press changed
  // nothing and is not counted.
  EXPECT_EQ(heard.size(), 2u);
  ui.Layout();
  EXPECT_NEAR(bar->handleRect->LocalToCanvas().Apply({0, 0}).x, 100 + 800, 1e-3f);
  // A press on the track centres the handle there.
  Pointer(1, {600, 120}, TouchPhase::Began);
  // The handle now covers 900..1100, so the press at 600 is on the bare track. That is 500 along
  // the bar; a handle centred there starts at 400, and 400 / 800 gives 0.5.
  EXPECT_NEAR(bar->Value(), 0.5f, 1e-4f);
  Pointer(1, {600, 120}, TouchPhase::Ended);
}

// --- Joystick --------------------------------------------------------------------------------

class JoystickTest : public UiFixture {
 protected:
  // The handle is 40 x 40 and placed at (80, 80) in a 200 x 200 stick, so it starts centred. The
  // dead zone is a share of the radius, here 20 units.
  void SetUp() override {
    SceneObject* o = Box(canvas, "Stick", {200, 600, 200, 200});  // centre (300, 700), radius 100
    o->AddComponent<Image>();
    stick = o->AddComponent<Joystick>();
    stick->deadZone = 0.2f;
    stick->handle = Box(o, "Handle", {80, 80, 40, 40})->GetComponent<RectTransform>();
  }
  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, ReadingsFollowTheFinger) {
  // Readings are the distance from the centre divided by the radius, with up as positive. (315,
  // 690) is about 18 units out, under the dead zone of 20, and reads 0. (350, 700) reads the full
  // 0.5, so values past the dead zone are not stretched. (500, 500) is 200 off on both axes and is
  // cut to length 1, which is 0.7071 on each.
  struct Case {
    const char* name;
    Vec2 at;
    Vec2 expect;
  } cases[] = {{"centre", {300, 700}, {0, 0}},
               {"inside dead zone", {315, 690}, {0, 0}},
               {"half right", {350, 700}, {0.5f, 0}},
               {"full left", {200, 700}, {-1, 0}},
               {"up reads positive", {300, 620}, {0, 0.8f}},
               {"beyond the rim", {300, 1200}, {0, -1}},
               {"diagonal clamps", {500, 500}, {0.7071f, 0.7071f}}};
  // One finger is held for all cases, so each reading must depend on its current place alone and
  // not on the case before it.
  Pointer(5, {300, 700}, TouchPhase::Began);
  for (auto& c : cases) {
    Pointer(5, c.at, TouchPhase::Moved);
    EXPECT_NEAR(stick->Horizontal(), c.expect.x, 1e-3f) << c.name;
    EXPECT_NEAR(stick->Vertical(), c.expect.y, 1e-3f) << c.name;
  }
  EXPECT_NEAR(stick->handle->anchoredPosition.x, 70.71f, 0.05f);
  // The handle stops at the rim with the finger beyond it. Its offset counts from the centre in
  // canvas direction, so up is negative here while Vertical() reads it as positive.
  EXPECT_NEAR(stick->handle->anchoredPosition.y, -70.71f, 0.05f);
  Pointer(5, {500, 500}, TouchPhase::Ended);
  EXPECT_EQ(stick->Direction(), Vec2(0.0f));
  EXPECT_EQ(stick->handle->anchoredPosition, Vec2(0.0f));
}

TEST_F(JoystickTest, OtherFingersDoNotMoveAHeldStick) {
  Pointer(1, {350, 700}, TouchPhase::Began);
  UiInputFrame f;
  // The first finger is listed again in each frame because a finger missing from a frame counts as
  // released. The second one starts on the stick too, so it could take the stick over if the
  // holder were not remembered.
  f.pointers = {{1, {350, 700}, TouchPhase::Stationary}, {2, {300, 650}, TouchPhase::Began}};
  ui.ProcessInput(f);
  f.pointers = {{1, {350, 700}, TouchPhase::Stationary}, {2, {300, 600}, TouchPhase::Moved}};
  ui.ProcessInput(f);
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-3f);
  EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-3f);
  f.pointers = {{1, {350, 700}, TouchPhase::Stationary}, {2, {300, 600}, TouchPhase::Ended}};
  ui.ProcessInput(f);
  // The second finger's release must not let go for the first one.
  EXPECT_TRUE(stick->Held());
}

}  // namespace
}  // namespace ridgeline::ui
