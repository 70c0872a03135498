#pragma once
// The menu's movers: the swipe carousel that snaps to the nearest page and grows it, the 3D turntable
// whose camera follows the element nearest to it, and the store's way back to where it was entered.

#include <functional>
#include <limits>
#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/ui.h"

namespace ridgeline {

// A horizontal carousel: the scroll bar's value (0..1) snaps to the nearest child once the view has
// nearly stopped, and that child grows to maxSize while the others shrink to minSize. Needs at least
// two children (with one there is no page to snap to).
class SwipeMenu : public Component {
 public:
  SwipeMenu() { ReceiveHooks(kHookUpdate); }
  Ref<ui::Scrollbar> scrollbar;
  Ref<ui::ScrollView> rect;
  Ref<SceneObject> items;  // the carousel's children (the scroll view's content)
  float speed = 10.0f;
  float minSize = 0.8f, maxSize = 1.0f;
  float lockVelocity = 200.0f;
  float scroll_pos = 0.0f;
  std::vector<float> pos;
  // The pointer's primary button is held (the player is dragging); read from the input by default.
  std::function<bool()> pointerHeld;

  void Update() override;
  // The page whose snap range holds the scroll position, or -1 (on a boundary, or too few pages).
  int Centred() const;
  // Scrolls to page i at once (focus moving between pages).
  void ScrollTo(int i);
};

// The 3D turntable: drag to pan the camera along x (at most `margin` past the first and last child);
// let go and it glides to the nearest active child, which turns slowly about its up axis.
class ScrollingSelector : public Component {
 public:
  ScrollingSelector() { ReceiveHooks(kHookUpdate); }
  int selected = 0;
  Ref<SceneObject> camera;
  float smoothTime = 0.2f;
  float inputSpeed = 0.2f;
  float margin = 3.0f;
  float rotateSpeed = 0.1f;  // degrees per second
  float current = 0.0f;
  float velocity = 0.0f;
  // Pointer held and its horizontal motion ("Mouse X"); read from the input by default.
  std::function<bool()> pointerHeld;
  std::function<float()> pointerMotionX;

  void Start() override;
  void Update() override;
};

// One turntable element: clicks count only on the element the turntable has centred.
class ScrollingElement : public Component {
 public:
  std::vector<std::function<void()>> OnClick;
  Ref<ScrollingSelector> scrollingSelector;
  void Start() override;
  // True when the listeners ran.
  bool OnPointerClick();
};

class NavigationHelper : public Component {
 public:
  Ref<ui::CanvasGroup> topPanel, vehicleUpgrade, worldSelection;
  void SetInteractableIfVisible(ui::CanvasGroup* group);
  void SetTopPanelInteractableIfNotInteractable(ui::CanvasGroup* group);
};

// The store can be entered from the main screen or from the wallet on another screen; leaving gives
// the interactivity and the focus back to where it came from.
class StoreButtons : public Component {
 public:
  Ref<ui::CanvasGroup> mainMenu;
  Ref<ui::Button> mainMenuBtn;
  Ref<ui::CanvasGroup> topPanel;
  Ref<ui::Button> topPanelBtn;
  Ref<NavigationHelper> navigationHelper;
  std::vector<Ref<ui::CanvasGroup>> setInteractableIfVisible;
  bool previousWasMainMenu = false;

  void Enter(bool fromMainMenu) { previousWasMainMenu = fromMainMenu; }
  void Leave();
};

// Whether the canvas holding `group` is shown (enabled, active, and every canvas above it too).
bool CanvasShown(const ui::CanvasGroup& group);

}  // namespace ridgeline
