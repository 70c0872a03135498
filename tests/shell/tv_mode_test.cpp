// TV mode: the flag's detection, the hand pointer following the focus, list scrolling, the run's back key.
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"
#include "shell/hand_pointer.h"
#include "shell/hand_pointer_toggler.h"
#include "shell/in_game_atv_manager.h"
#include "shell/remote_overlay.h"
#include "shell/scrollable_to.h"

namespace ridgeline {
namespace {

// Counts what the TV switch tells the advert manager.
struct AdvertsSeen : AdvertFlow {
  // Raised by OnAndroidTV alone; the other overrides are there because the interface requires
  // them.
  int tvCalls = 0;
  void TryShowVideoAd() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void ShowDailyRewardAdvert(int) override {}
  void ShowGadgetRewardAdvert() override {}
  void ShowSpinAdvert() override {}
  void ShowUpgradeAdvert(int, int) override {}
  bool IsGadgedAdLoaded() const override { return false; }
  bool IsSpinAdLoaded() const override { return false; }
  bool IsUpgradeAdLoaded() const override { return false; }
  void OnAndroidTV() override { ++tvCalls; }
};

// A 1920 by 1080 window with one stretched canvas, on which the tests place buttons, a pointer and
// panels. The services start without a device: a test that needs the TV check to succeed has to
// set services.device before it makes a toggler.
class TvTest : public ::testing::Test {
 protected:
  TvTest() : ui(engine, ui::UiSystem::Options{false}), input(&engine) {
    engine.SetServices(&services);
    engine.AddSystem(&input);
    engine.AddSystem(&ui);
    ui.SetWindowSize(1920, 1080);
    canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<ui::RectTransform>()->Stretch();
    canvas->AddComponent<ui::Canvas>();
    // The flag is static and shared by all tests in the process, so it is cleared here and again
    // in the destructor.
    TvPointerSwitch::IsAndroidTV = false;
  }
  ~TvTest() override {
    TvPointerSwitch::IsAndroidTV = false;
    // The scene objects go while the UI and input systems are still attached; the systems are then
    // detached before they are destroyed as members.
    engine.UnloadAll();
    engine.RemoveSystem(&ui);
    engine.RemoveSystem(&input);
  }
  ui::Button* AddButton(SceneObject* parent, const std::string& name, Vec2 at) {
    SceneObject* o = engine.CreateObject(name, parent);
    o->AddComponent<ui::RectTransform>()->Place({0, 0}, at, {200, 100});
    o->AddComponent<ui::Image>();
    return o->AddComponent<ui::Button>();
  }
  // The toggler asks the device as it wakes, so TvPointerSwitch::IsAndroidTV holds the answer when
  // this returns. Set up the device before the call.
  HandPointerToggler* MakeToggler(SceneObject* pointer = nullptr) {
    engine.HoldWake();
    auto* t = engine.CreateObject("Toggler")->AddComponent<HandPointerToggler>();
    t->handPointer = pointer;
    engine.ReleaseWake();
    return t;
  }
  HandPointer* MakePointer() {
    SceneObject* o = engine.CreateObject("HandPointer", canvas);
    o->AddComponent<ui::RectTransform>()->Place({0, 0}, {0, 0}, {80, 100});
    auto* p = o->AddComponent<HandPointer>();
    // Without an offset the pointer's position can be compared directly with the centre of a
    // button.
    p->offset = {0, 0};
    return p;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }

  Engine engine;
  Services services;
  Device device;
  ui::UiSystem ui;
  InputSystem input;
  SceneObject* canvas = nullptr;
};

TEST_F(TvTest, AFailingQuestionCountsAsNoTvAfterAWarning) {
  struct Case {
    const char* what;
    bool haveDevice;
    std::string failure;
  };
  for (const Case& c :
       {Case{"no device service", false, ""}, Case{"the query fails", true, "package manager gone"}}) {
    // Cleared in each round, or the warning of the first case would satisfy the check of the
    // second.
    log::ClearRecent();
    // The device would answer yes, so a false flag below can only come from the failed check.
    device.SetTv(true);
    device.SetFeatureQueryError(c.failure);
    services.device = c.haveDevice ? &device : nullptr;
    TvPointerSwitch::IsAndroidTV = true;  // an earlier answer does not survive a failed check
    MakeToggler();
    EXPECT_FALSE(TvPointerSwitch::IsAndroidTV) << c.what;
    EXPECT_NE(log::RecentText().find("Couldn't determine if the device is an Android TV. Exception: "),
              std::string::npos)
        << c.what;
    if (!c.failure.empty()) {
      EXPECT_NE(log::RecentText().find(c.failure), std::string::npos);
    }
  }
}

TEST_F(TvTest, OnATvThePointerShowsTouchOnlyControlsStopAndTheAdvertsAreTold) {
  services.device = &device;
  device.SetTv(true);
  auto* adverts = engine.CreateObject("Adverts")->AddComponent<AdvertsSeen>();
  AdvertFlow::current = adverts;
  SceneObject* pointer = engine.CreateObject("Hand", canvas);
  // Hidden at the start, so that finding it active later proves that the toggler showed it.
  pointer->SetActive(false);
  SceneObject* barObject = engine.CreateObject("Bar", canvas);
  barObject->AddComponent<ui::RectTransform>();
  auto* bar = barObject->AddComponent<ui::Scrollbar>();
  auto* controls = AddButton(canvas, "Controls", {0, 0});
  auto* swipe = engine.CreateObject("Swipe")->AddComponent<ScrollableTo>();
  // All references must be set before the toggler wakes, since it acts on them at that moment.
  engine.HoldWake();
  auto* t = engine.CreateObject("Toggler")->AddComponent<HandPointerToggler>();
  t->handPointer = pointer;
  t->scrollbar = bar;
  t->controls = controls;
  t->swipeMenu = swipe;
  engine.ReleaseWake();
  EXPECT_TRUE(TvPointerSwitch::IsAndroidTV);
  EXPECT_TRUE(pointer->ActiveSelf());
  EXPECT_FALSE(bar->interactable);
  EXPECT_FALSE(controls->interactable);
  EXPECT_FALSE(swipe->Enabled());
  EXPECT_EQ(adverts->tvCalls, 1);
  t->Disable();
  EXPECT_FALSE(pointer->ActiveSelf());
  // Also a static reference; left set, it would carry over into later tests.
  AdvertFlow::current.reset();

  // Off a TV the pointer never shows, whoever asks.
  device.SetTv(false);
  auto* phone = MakeToggler(pointer);
  EXPECT_FALSE(TvPointerSwitch::IsAndroidTV);
  phone->Enable();
  EXPECT_FALSE(pointer->ActiveSelf());
}

TEST_F(TvTest, ThePointerGlidesToTheFocusAndFreezesBehindALockedGroup) {
  auto* a = AddButton(canvas, "A", {100, 100});
  auto* b = AddButton(canvas, "B", {1400, 800});
  HandPointer* pointer = MakePointer();
  Frames(2);
  ui.Events().SetFocused(&a->Object());
  // 60 frames are 1.2 s, enough for the glide to end within one pixel of the target.
  Frames(60);
  auto* prt = pointer->Object().GetComponent<ui::RectTransform>();
  Vec2 atA = a->GetRect()->CanvasRect().Center();
  EXPECT_NEAR(prt->CanvasPosition().x, atA.x, 1.0f);
  EXPECT_NEAR(prt->CanvasPosition().y, atA.y, 1.0f);

  // A popup's locked group over B: the pointer stays put even with B focused.
  auto* group = b->Object().AddComponent<ui::CanvasGroup>();
  group->interactable = false;
  ui.Events().SetFocused(&b->Object());
  engine.GetTime().timeScale = 0;  // and it moves on real time, so a pause does not stop it
  Frames(30);
  EXPECT_NEAR(prt->CanvasPosition().x, atA.x, 1.0f);
  // No new focus is set here: B has been focused all along, so unlocking its group is enough to
  // let the pointer go on.
  group->interactable = true;
  Frames(60);
  EXPECT_NEAR(prt->CanvasPosition().x, b->GetRect()->CanvasRect().Center().x, 1.0f);
}

TEST_F(TvTest, AFocusedButtonThatGoesAwayHandsTheFocusToTheFirstUsableButton) {
  // The candidates in list order: one that is not interactable, one under an inactive parent, then
  // FirstUsable and Neighbour. Neighbour is 100 units from the focused button and FirstUsable 300,
  // so a choice by distance would give a different answer.
  auto* locked = AddButton(canvas, "Locked", {0, 0});
  locked->interactable = false;
  SceneObject* hiddenParent = engine.CreateObject("Hidden", canvas);
  hiddenParent->AddComponent<ui::RectTransform>();
  AddButton(hiddenParent, "InHidden", {0, 200});
  hiddenParent->SetActive(false);
  auto* first = AddButton(canvas, "FirstUsable", {0, 400});
  auto* neighbour = AddButton(canvas, "Neighbour", {0, 600});
  auto* focused = AddButton(canvas, "Focused", {0, 700});
  MakePointer();
  Frames(2);
  ui.Events().SetFocused(&focused->Object());
  Frames(2);
  focused->Object().SetActive(false);
  Frames(2);
  EXPECT_EQ(engine.FocusedObject(), &first->Object()) << "the first in the list, not the nearest";
  (void)neighbour;
}

TEST_F(TvTest, ScrollableToSnapsOnlyToTheTopOrTheBottom) {
  struct Case {
    int index, count;
    float target;
  };
  // An index below the count gives 1, the top, even for the last item (2 of 3). An index equal to
  // the count or beyond it gives 0, the bottom. An empty list gives 1 whatever the index.
  for (Case c : {Case{0, 3, 1}, Case{2, 3, 1}, Case{3, 3, 0}, Case{5, 3, 0}, Case{7, 2, 0}, Case{4, 0, 1}})
    EXPECT_EQ(ScrollableTo::Target(c.index, c.count), c.target) << c.index << " of " << c.count;
}

TEST_F(TvTest, TheBackKeyPausesTheRunAndPressedTwiceResumesIt) {
  services.device = &device;
  device.SetTv(true);
  SceneObject* pointer = engine.CreateObject("Hand", canvas);
  // Sets the TV flag, which has to happen before the run's manager wakes further down.
  MakeToggler(pointer);
  SceneObject* touch = engine.CreateObject("Pedals", canvas);
  SceneObject* pause = engine.CreateObject("PausePanel", canvas);
  pause->AddComponent<ui::RectTransform>()->Stretch();
  auto* group = pause->AddComponent<ui::CanvasGroup>();
  auto* resume = AddButton(pause, "Resume", {800, 500});
  auto* gadget = AddButton(canvas, "Gadget", {1700, 300});
  pause->SetActive(false);
  engine.HoldWake();
  auto* tv = engine.CreateObject("Tv")->AddComponent<InGameATVManager>();
  tv->toDisable = {touch};
  tv->escapeMenu = pause;
  tv->escapeMenuGroup = group;
  tv->escapeMenuBtnToSelect = &resume->Object();
  tv->skillButton = &gadget->Object();
  engine.ReleaseWake();
  Frames(2);
  EXPECT_FALSE(touch->ActiveSelf());
  EXPECT_EQ(engine.FocusedObject(), &gadget->Object());
  EXPECT_TRUE(pointer->ActiveSelf());
  // 260 frames are 5.2 s.
  Frames(260);
  EXPECT_FALSE(pointer->ActiveSelf()) << "the hand goes after a few seconds";

  auto back = [&] {
    // Press and release fall in separate frames, so two calls are two distinct presses and not one
    // held key.
    input.InjectKeyDown(Key::Escape);
    Frames(1);
    input.InjectKeyUp(Key::Escape);
    Frames(1);
  };
  back();
  EXPECT_TRUE(pause->ActiveSelf());
  EXPECT_TRUE(group->interactable);
  // The pause stops the world's clock, yet the second press must still get through, so the key
  // handling cannot depend on scaled time.
  EXPECT_EQ(engine.GetTime().timeScale, 0.0f);
  EXPECT_EQ(engine.FocusedObject(), &resume->Object());
  EXPECT_TRUE(pointer->ActiveSelf());
  back();
  EXPECT_FALSE(pause->ActiveSelf());
  EXPECT_FALSE(group->interactable);
  EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
  // Resuming clears the focus; it does not return to the gadget button that had it before the
  // pause.
  EXPECT_EQ(engine.FocusedObject(), nullptr);
}

// Two panels open over a screen, each closed by its own button, as the settings and its erase question.
struct Overlays : TvTest {
  // The open flag is the single truth about a panel: the overlay reads it through isOpen, and only
  // a click on the close button clears it. A test opens a panel by setting the flag.
  struct Panel {
    SceneObject* root;
    ui::Button* close;
    ui::Button* other;
    RemoteOverlay* overlay;
    bool open = false;
  };
  std::unique_ptr<Panel> Make(const std::string& name, int layer) {
    auto p = std::make_unique<Panel>();
    p->root = engine.CreateObject(name, canvas);
    p->root->AddComponent<ui::RectTransform>()->Stretch();
    p->close = AddButton(p->root, name + "Close", {1600, 100});
    p->other = AddButton(p->root, name + "Other", {900, 600});
    p->overlay = p->root->AddComponent<RemoteOverlay>();
    // The callbacks keep this address. The panel lives on the heap, so it stays valid when the
    // unique_ptr is returned, but the caller must hold the panel as long as frames run or Back is
    // called.
    Panel* raw = p.get();
    p->overlay->isOpen = [raw] { return raw->open; };
    p->overlay->closeButton = p->close;
    p->overlay->layer = layer;
    p->close->onClick.AddPersistentListener([raw] { raw->open = false; });
    return p;
  }
};

TEST_F(Overlays, BackClosesTheTopmostOpenPanelOnly) {
  auto lower = Make("Settings", 1), upper = Make("Question", 2);
  lower->open = upper->open = true;
  // Both panels are open and the one on layer 2 answers, although it was made last and the other
  // is just as ready to close.
  EXPECT_TRUE(RemoteOverlay::Back(engine));
  EXPECT_FALSE(upper->open);
  EXPECT_TRUE(lower->open);
  // A close control that cannot be pressed yet (an advert still running) keeps the key.
  lower->close->interactable = false;
  // True although nothing closed: the key counts as used, so the screen underneath does not act on
  // it.
  EXPECT_TRUE(RemoteOverlay::Back(engine));
  EXPECT_TRUE(lower->open);
  lower->close->interactable = true;
  EXPECT_TRUE(RemoteOverlay::Back(engine));
  EXPECT_FALSE(lower->open);
  EXPECT_FALSE(RemoteOverlay::Back(engine)) << "nothing open: the screen's own back applies";
}

TEST_F(Overlays, OnATvTheFocusGoesInStaysInAndComesBack) {
  // Set directly, as this test has neither a device nor a toggler to find it out.
  TvPointerSwitch::IsAndroidTV = true;
  auto* opener = AddButton(canvas, "Opener", {100, 100});
  auto* behind = AddButton(canvas, "Behind", {100, 400});
  auto panel = Make("Wheel", 1);
  panel->overlay->firstFocus = &panel->other->Object();
  Frames(2);
  // The focus held at the moment of opening is the one to be restored on closing, so it has to be
  // set before the panel opens.
  ui.Events().SetFocused(&opener->Object());
  Frames(2);
  panel->open = true;
  Frames(2);
  EXPECT_EQ(engine.FocusedObject(), &panel->other->Object());
  // Its focused button hides (the wheel turning): the focus stays inside, never behind it.
  panel->other->Object().SetActive(false);
  // Pushes the focus out of the open panel. The overlay must fetch it back, and with firstFocus
  // hidden the close button is what remains.
  ui.Events().SetFocused(&behind->Object());
  Frames(2);
  EXPECT_EQ(engine.FocusedObject(), &panel->close->Object());
  panel->other->Object().SetActive(true);
  EXPECT_TRUE(RemoteOverlay::Back(engine));
  Frames(2);
  EXPECT_FALSE(panel->open);
  EXPECT_EQ(engine.FocusedObject(), &opener->Object()) << "back where it was opened from";

  // Off a TV the focus is left alone.
  TvPointerSwitch::IsAndroidTV = false;
  ui.Events().SetFocused(&behind->Object());
  panel->open = true;
  Frames(3);
  EXPECT_EQ(engine.FocusedObject(), &behind->Object());
}

TEST_F(TvTest, BackOverTheResultsOrAPopupDoesNotPause) {
  services.device = &device;
  device.SetTv(true);
  MakeToggler(engine.CreateObject("Hand", canvas));
  SceneObject* pause = engine.CreateObject("PausePanel", canvas);
  pause->AddComponent<ui::RectTransform>()->Stretch();
  auto* resume = AddButton(pause, "Resume", {800, 500});
  pause->SetActive(false);
  bool results = false, popupOpen = true;
  SceneObject* popup = engine.CreateObject("Popup", canvas);
  popup->AddComponent<ui::RectTransform>()->Stretch();
  auto* no = AddButton(popup, "No", {800, 700});
  no->onClick.AddPersistentListener([&] { popupOpen = false; });
  auto* overlay = popup->AddComponent<RemoteOverlay>();
  overlay->isOpen = [&] { return popupOpen; };
  overlay->closeButton = no;
  engine.HoldWake();
  auto* tv = engine.CreateObject("Tv")->AddComponent<InGameATVManager>();
  tv->escapeMenu = pause;
  tv->escapeMenuBtnToSelect = &resume->Object();
  // Asked when the key is pressed, not once at waking: results changes between the two presses
  // below and the second one must see it.
  tv->pauseAllowed = [&] { return !results; };
  engine.ReleaseWake();
  Frames(2);
  auto back = [&] {
    input.InjectKeyDown(Key::Escape);
    Frames(1);
    input.InjectKeyUp(Key::Escape);
    Frames(1);
  };
  back();
  EXPECT_FALSE(popupOpen) << "the popup answers the key";
  EXPECT_FALSE(pause->ActiveSelf());
  // The popup is closed by now, so pauseAllowed is the only thing left that keeps the second press
  // from pausing.
  results = true;
  back();
  EXPECT_FALSE(pause->ActiveSelf()) << "no pause over the results";
  // The panel staying hidden is not enough; a clock still at 1 shows that no part of the pause
  // took effect.
  EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
}

}  // namespace
}  // namespace ridgeline
