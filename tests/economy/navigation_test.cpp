// Stepping through the vehicles, and the menu's movers: the swipe carousel, the turntable and its
// elements, the screens' stages and the store's way back.
#include <gmock/gmock.h>

#include <cmath>

#include "economy/economy_fixture.h"
#include "economy/menu_animator.h"
#include "economy/menu_navigation.h"
#include "economy/popups.h"
#include "economy/vehicle_selector.h"
#include "platform/input/input.h"

namespace ridgeline {
namespace {

// Sets up each menu mover with a handful of bare objects, calls it or feeds it pointer input, runs
// frames of a sixtieth of a second and checks where things came to rest. The vehicle steps act
// within the call, while the carousel, turntable and delayed disabling need frames to get there.
// Pointer state reaches the carousel and turntable through callbacks that read fixture fields, so
// a test changes a field and the next frame sees it. Ownership and coins come from the save data
// of the shared fixture.
class VehicleSteps : public test::EconomyTest {
 protected:
  VehicleSteps() {
    engine.AddSystem(&input);
    selector = Object("Selector")->AddComponent<VehicleSelector>();
    selector->prices = {0, 4000, 9000, 15000};
    selector->vehicleNames = {"A", "B", "C", "D"};
    selector->nextButton = Object("Next");
    selector->previousButton = Object("Previous");
    // The selector starts on vehicle 0, which has nothing before it. The steps only change the
    // arrow that needs changing, so the starting state must already be right.
    selector->previousButton->SetActive(false);
    selector->selectButton = Object("Select");
    selector->customizationButton = Object("Customize");
    selector->unlockButton = Button("Unlock");
    selector->priceText = Label("Price");
    selector->texts = {Label("Name")};
    selector->spawnPoint = engine.CreateObject("Spawn");
    // Each builder captures its own index by value and names its model after it, which lets a test
    // tell which vehicle is standing on the turntable.
    for (int i = 0; i < 4; ++i)
      selector->vehicles.push_back(
          [i](SceneObject& root) { root.GetEngine().CreateObject("Model" + std::to_string(i), &root); });
    Frames();
  }
  // This runs before the base destructor. The objects go first, while the input system still
  // exists, and the system then leaves the engine before its member is destroyed.
  ~VehicleSteps() override {
    engine.UnloadAll();
    engine.RemoveSystem(&input);
  }
  InputSystem input;
  VehicleSelector* selector;
};

TEST_F(VehicleSteps, EachStepChangesOneButtonAndTheEndsHideTheirs) {
  struct Step {
    bool forward;
    int vehicle;
    bool next, previous;
  };
  // The rows form one walk, from 0 up to 3 and back, and each starts where the one before ended,
  // so their order matters. Only vehicle 3 hides the next button and only vehicle 0 the previous
  // one.
  const Step steps[] = {{true, 1, true, true},  {true, 2, true, true},  {true, 3, false, true},
                        {false, 2, true, true}, {false, 1, true, true}, {false, 0, true, false}};
  for (const Step& s : steps) {
    s.forward ? selector->NextVehicle() : selector->PreviousVehicle();
    SCOPED_TRACE(s.vehicle);
    EXPECT_EQ(selector->activeVehicle, s.vehicle);
    EXPECT_EQ(selector->nextButton->ActiveSelf(), s.next);
    EXPECT_EQ(selector->previousButton->ActiveSelf(), s.previous);
    EXPECT_EQ(selector->texts[0]->GetText(), selector->vehicleNames[s.vehicle]);
  }
}

TEST_F(VehicleSteps, AVehicleNotOwnedShowsItsPriceAndOnlyTheUnlockButton) {
  selector->NextVehicle();
  EXPECT_FALSE(selector->selectButton->ActiveSelf());
  EXPECT_FALSE(selector->customizationButton->ActiveSelf());
  EXPECT_TRUE(selector->unlockButton->Object().ActiveSelf());
  EXPECT_EQ(selector->priceText->GetText(), "4,000");
  EXPECT_FALSE(selector->CanPlay());
  // Vehicle 1 costs 4000. Setting the coins is enough to re-evaluate the button; no frame or
  // refresh comes between.
  Live().player.Money(3999);
  EXPECT_FALSE(selector->unlockButton->interactable);
  Live().player.Money(4000);
  EXPECT_TRUE(selector->unlockButton->interactable);
  // Owned: the select and customization buttons, the price still written on the hidden button.
  selector->PreviousVehicle();
  EXPECT_TRUE(selector->selectButton->ActiveSelf());
  EXPECT_FALSE(selector->unlockButton->Object().ActiveSelf());
  EXPECT_EQ(selector->priceText->GetText(), "0");
}

TEST_F(VehicleSteps, UnlockingWithExactlyThePriceLeavesNothingAndStoresBoth) {
  selector->NextVehicle();
  Live().player.Money(4000);
  // Calls the accepted purchase directly, without the question in front of it.
  selector->OnUpgradeAccepted();
  Data stored = Stored();
  EXPECT_TRUE(stored.vehicles[1].unlocked);
  EXPECT_EQ(stored.player.Money(), 0);
  EXPECT_TRUE(selector->selectButton->ActiveSelf());
  EXPECT_TRUE(selector->CanPlay());
  // The unlock button is hidden after the purchase, so the focus has to move to a button that is
  // still there.
  EXPECT_EQ(engine.FocusedObject(), selector->selectButton.get());
}

TEST_F(VehicleSteps, TwoFingersOnTheScreenAreNoStep) {
  input.InjectTouchBegin(0, {10, 10});
  input.InjectTouchBegin(1, {50, 10});
  // Injected touches count from the next frame on.
  Frames();
  // Without this check the test could pass for the wrong reason, with no touches down at all.
  ASSERT_EQ(input.TouchCount(), 2);
  selector->NextVehicle();
  EXPECT_EQ(selector->activeVehicle, 0);
}

TEST_F(VehicleSteps, TheTurntableHoldsOnlyTheVehicleOnShowEvenAfterQuickSteps) {
  selector->NextVehicle();
  selector->NextVehicle();  // same frame
  Frames();
  // The model of vehicle 1 was built and replaced within a single frame. It must not be left
  // beside that of vehicle 2, and a count of one also makes Child(0) the right one to look into.
  ASSERT_EQ(selector->spawnPoint->ChildCount(), 1u);
  EXPECT_NE(selector->spawnPoint->Child(0)->FindChild("Model2"), nullptr);
}

// --- Carousel ----------------------------------------------------------------------------------------

class Carousel : public test::EconomyTest {
 protected:
  // Builds a carousel whose pages are spread evenly over the scrollbar's 0 to 1, page i of n at i
  // / (n - 1). Its pages shrink to 0.8 away from the centre and grow to 1 in it.
  SwipeMenu* Make(int children) {
    auto* bar = Object("Bar")->AddComponent<ui::Scrollbar>();
    SceneObject* items = Object("Items");
    for (int i = 0; i < children; ++i) Object("Item" + std::to_string(i), items);
    auto* swipe = Object("Swipe")->AddComponent<SwipeMenu>();
    swipe->scrollbar = bar;
    swipe->items = items;
    swipe->pointerHeld = [this] { return held; };
    swipe->minSize = 0.8f;
    swipe->maxSize = 1.0f;
    return swipe;
  }
  bool held = false;
};

TEST_F(Carousel, LettingGoSnapsToTheNearestPageAndGrowsIt) {
  SwipeMenu* swipe = Make(4);
  swipe->scrollbar->SetValue(0.4f);  // nearest page: 1 of 0, 1/3, 2/3, 1
  Frames(120);
  EXPECT_NEAR(swipe->scrollbar->Value(), 1.0f / 3.0f, 1e-3f);
  EXPECT_EQ(swipe->Centred(), 1);
  EXPECT_NEAR(swipe->items->Child(1)->LocalScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(swipe->items->Child(0)->LocalScale().x, 0.8f, 1e-3f);
  // While dragged it follows the finger and does not snap.
  held = true;
  // 0.55 lies between the pages at 1/3 and 2/3, so any snapping would move it.
  swipe->scrollbar->SetValue(0.55f);
  Frames(30);
  EXPECT_FLOAT_EQ(swipe->scrollbar->Value(), 0.55f);
}

TEST_F(Carousel, OneChildHasNoPageToSnapToAndNothingBreaks) {
  SwipeMenu* swipe = Make(1);
  swipe->scrollbar->SetValue(0.3f);
  Frames(10);
  EXPECT_FLOAT_EQ(swipe->scrollbar->Value(), 0.3f);
  // With one child the page spacing 1 / (n - 1) has no value. No page is centred, which -1
  // reports, and the scale must stay a finite number.
  EXPECT_EQ(swipe->Centred(), -1);
  Vec3 s = swipe->items->Child(0)->LocalScale();
  EXPECT_TRUE(std::isfinite(s.x));
  EXPECT_FLOAT_EQ(s.x, 1.0f);
}

// --- Turntable ---------------------------------------------------------------------------------------

class Turntable : public test::EconomyTest {
 protected:
  Turntable() {
    camera = engine.CreateObject("Camera");
    SceneObject* table = engine.CreateObject("Table");
    for (int i = 0; i < 3; ++i) {
      SceneObject* c = engine.CreateObject("Stand" + std::to_string(i), table);
      // Stands at x 0, 5 and 10. With a margin of 3 the camera may travel from -3 to 13.
      c->SetLocalPosition({i * 5.0f, 0, 0});
    }
    selector = table->AddComponent<ScrollingSelector>();
    selector->camera = camera;
    selector->margin = 3;
    selector->inputSpeed = 1;
    selector->rotateSpeed = 90;
    // Both callbacks read the fixture's fields at the time of the call, so a test can drag or let
    // go between frames.
    selector->pointerHeld = [this] { return held; };
    selector->pointerMotionX = [this] { return motion; };
  }
  SceneObject* camera;
  ScrollingSelector* selector;
  bool held = false;
  float motion = 0;
};

TEST_F(Turntable, DraggingStopsAtTheMarginPastTheEnds) {
  held = true;
  motion = 4;  // the camera moves against the finger
  Frames(20);
  EXPECT_FLOAT_EQ(camera->Position().x, -3.0f);
  motion = -4;
  // Twice the frames of the first drag, as the camera now crosses the whole range of 16 from -3 to
  // 13.
  Frames(40);
  EXPECT_FLOAT_EQ(camera->Position().x, 13.0f);
}

TEST_F(Turntable, LetGoItGlidesToTheNearestActiveStandAndTurnsIt) {
  // From 6.5 the stands are 6.5, 1.5 and 3.5 away. With the middle one hidden, stand 2 is the
  // nearest that counts.
  camera->SetPosition({6.5f, 0, -8});
  selector->Object().Child(1)->SetActive(false);  // the nearest one, but hidden
  Frames(120);
  EXPECT_EQ(selector->selected, 2);
  EXPECT_NEAR(camera->Position().x, 10.0f, 0.05f);
  EXPECT_NE(selector->Object().Child(2)->LocalRotation(), IdentityQuat());
  // With nothing active the camera stays put.
  for (size_t i = 0; i < 3; ++i) selector->Object().Child(i)->SetActive(false);
  Frames(10);
  EXPECT_NEAR(camera->Position().x, 10.0f, 0.05f);
}

TEST_F(Turntable, OnlyTheCentredElementTakesAClick) {
  int clicks[3] = {};
  std::vector<ScrollingElement*> elements;
  for (int i = 0; i < 3; ++i) {
    auto* e = selector->Object().Child(i)->AddComponent<ScrollingElement>();
    // The counters are captured by reference and the index by value, so each element raises its
    // own counter.
    e->OnClick.push_back([&clicks, i] { ++clicks[i]; });
    elements.push_back(e);
  }
  Frames(60);  // centres stand 0
  // The return value tells whether the click was taken; a refused one must not run the actions
  // either.
  EXPECT_FALSE(elements[1]->OnPointerClick());
  EXPECT_TRUE(elements[0]->OnPointerClick());
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(clicks[1], 0);
}

// --- Stages and the store's way back -------------------------------------------------------------------

class Menus : public test::EconomyTest {};

TEST_F(Menus, AStageChosenBeforeTheFirstFrameIsKept) {
  SceneObject* o = engine.CreateObject("Menu");
  auto* animator = o->AddComponent<ui::Animator>();
  auto* menu = o->AddComponent<MenuAnimator>();
  menu->animator = animator;
  std::vector<int> seen;
  menu->onStage = [&](int s) { seen.push_back(s); };
  menu->SetStage(1);  // a tap as the menu appears
  Frames();
  EXPECT_EQ(menu->Stage(), 1);
  // A single entry shows that the menu's own start did not announce a default stage over the
  // chosen one.
  EXPECT_EQ(seen, std::vector<int>{1});
  // Half a second is 30 frames: after 10 the animator still runs, after 50 it is off.
  menu->DisableDelayed(0.5f);
  Frames(10);
  EXPECT_TRUE(animator->Enabled());
  Frames(40);
  EXPECT_FALSE(animator->Enabled());
}

TEST_F(Menus, LeavingTheStoreGoesBackToWhereItWasEntered) {
  // A screen with a canvas, which decides whether it is visible, and a group that starts locked,
  // so finding it interactable later proves that something unlocked it.
  auto group = [&](const std::string& name) {
    SceneObject* o = Object(name);
    o->AddComponent<ui::Canvas>();
    auto* g = o->AddComponent<ui::CanvasGroup>();
    g->interactable = false;
    return g;
  };
  auto* buttons = Object("Store")->AddComponent<StoreButtons>();
  auto* nav = Object("Nav")->AddComponent<NavigationHelper>();
  buttons->mainMenu = group("Main");
  buttons->mainMenuBtn = Button("Play");
  buttons->topPanel = group("Top");
  buttons->topPanelBtn = Button("Coins");
  buttons->navigationHelper = nav;
  nav->topPanel = buttons->topPanel;
  nav->vehicleUpgrade = group("Garage");
  nav->worldSelection = group("Worlds");
  auto* hidden = group("Hidden");
  hidden->Object().GetComponent<ui::Canvas>()->SetEnabled(false);
  buttons->setInteractableIfVisible = {nav->worldSelection, hidden};

  // The argument records the way in: true for the main menu, false for the wallet. Leave uses it
  // to choose which screen to unlock and which button to focus.
  buttons->Enter(true);
  buttons->Leave();
  EXPECT_TRUE(buttons->mainMenu->interactable);
  EXPECT_FALSE(buttons->topPanel->interactable);
  EXPECT_EQ(engine.FocusedObject(), &buttons->mainMenuBtn->Object());

  // From the wallet over the garage: the worlds stay locked under the visible garage; a hidden
  // screen stays as it was.
  buttons->Enter(false);
  buttons->Leave();
  EXPECT_TRUE(buttons->topPanel->interactable);
  EXPECT_EQ(engine.FocusedObject(), &buttons->topPanelBtn->Object());
  EXPECT_FALSE(nav->worldSelection->interactable);
  EXPECT_FALSE(hidden->interactable);
  nav->vehicleUpgrade->Object().GetComponent<ui::Canvas>()->SetEnabled(false);
  // No new Enter is needed, as the way in is still remembered. With the garage's canvas off,
  // nothing covers the worlds any more and they unlock.
  buttons->Leave();
  EXPECT_TRUE(nav->worldSelection->interactable);

  // Locked again by hand, because the last Leave had unlocked it. The group passed next is locked
  // too, which is the case where the top panel takes over.
  buttons->topPanel->interactable = false;
  nav->SetTopPanelInteractableIfNotInteractable(hidden);
  EXPECT_TRUE(buttons->topPanel->interactable);
}

}  // namespace
}  // namespace ridgeline
