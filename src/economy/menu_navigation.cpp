/*
 * Moves the menu's carousel and turntable each frame, and hands interactivity and focus back when
 * the store is left. Both movers have two phases: while the pointer is held they follow the
 * player, and after release they ease to the nearest element. Where they settle is then read
 * through Centred for the carousel, and through selected for the turntable, which decides the
 * element that accepts a click.
 */
#include "economy/menu_navigation.h"

#include <algorithm>
#include <cmath>

#include "economy/economy_common.h"
#include "platform/base/math.h"
#include "platform/input/input.h"

namespace ridgeline {

namespace {

bool PrimaryHeld(Engine& engine) {
  auto* input = engine.FindSystem<InputSystem>();
  return input && input->GetMouseButton(0);
}

ui::Canvas* NearestCanvas(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent())
    if (auto* c = p->GetComponent<ui::Canvas>()) return c;
  return nullptr;
}

}  // namespace

// With no canvas on the object or above it, being active in the hierarchy is enough.
bool CanvasShown(const ui::CanvasGroup& group) {
  if (!group.Object().ActiveInHierarchy()) return false;
  ui::Canvas* c = NearestCanvas(group.Object());
  return c ? c->IsVisible() : true;
}

// --- SwipeMenu ----------------------------------------------------------------------------------

void SwipeMenu::Update() {
  SceneObject* list = items ? items.get() : (rect && rect->content ? &rect->content->Object() : nullptr);
  if (!list || !scrollbar) return;
  const size_t n = list->ChildCount();
  pos.assign(n, 0.0f);
  // Five children give a step of 0.25 and a half of 0.125, so page 2 sits at 0.5 and owns the
  // range between 0.375 and 0.625. With one child, 0 times infinity is NaN and every range test
  // below fails.
  const float step = 1.0f / (static_cast<float>(n) - 1.0f);  // one child: not finite, nothing snaps
  for (size_t i = 0; i < n; ++i) pos[i] = static_cast<float>(i) * step;
  const float half = 0.5f * step;
  // Unscaled time keeps the carousel moving while the world is paused. The clamp prevents
  // overshoot: at speed 10 a frame of 0.02 s covers 0.2 of the way, and one of 0.1 s or more lands
  // exactly.
  const float k = Clamp01(speed * GetEngine().GetTime().unscaledDeltaTime);
  const bool held = pointerHeld ? pointerHeld() : PrimaryHeld(GetEngine());
  if (held) {
    scroll_pos = scrollbar->Value();
  } else if (!rect || lockVelocity > std::fabs(rect->Velocity().x)) {
    scroll_pos = scrollbar->Value();
    for (float p : pos)
      if (scroll_pos < p + half && scroll_pos > p - half) {
        float v = scrollbar->Value();
        scrollbar->SetValue(v + (p - v) * k);
      }
  }
  for (size_t i = 0; i < n; ++i) {
    float p = pos[i];
    // Both ends are excluded, so exactly on a boundary no page is chosen and the sizes stay as
    // they were.
    if (!(scroll_pos < p + half && scroll_pos > p - half)) continue;
    for (size_t j = 0; j < n; ++j) {
      SceneObject* child = list->Child(j);
      float target = j == i ? maxSize : minSize;
      Vec3 s = child->LocalScale();
      float x = s.x + (target - s.x) * k, y = s.y + (target - s.y) * k;
      child->SetLocalScale({x, y, 0.0f});
    }
  }
}

int SwipeMenu::Centred() const {
  if (pos.size() < 2) return -1;
  const float half = 0.5f / (static_cast<float>(pos.size()) - 1.0f);
  for (size_t i = 0; i < pos.size(); ++i)
    if (scroll_pos < pos[i] + half && scroll_pos > pos[i] - half) return static_cast<int>(i);
  return -1;
}

// An index past the end is clamped: of five pages, 3 scrolls to 0.75 and 9 to 1. Setting
// scroll_pos too lets Centred answer for the new page before the next Update.
void SwipeMenu::ScrollTo(int i) {
  SceneObject* list = items ? items.get() : (rect && rect->content ? &rect->content->Object() : nullptr);
  if (!list || !scrollbar || list->ChildCount() < 2) return;
  float v = std::clamp(static_cast<float>(i) / (static_cast<float>(list->ChildCount()) - 1.0f), 0.0f, 1.0f);
  scrollbar->SetValue(v);
  scroll_pos = v;
}

// --- ScrollingSelector --------------------------------------------------------------------------

void ScrollingSelector::Start() {
  // Starting from the camera's own place avoids a jump in the first Update.
  if (camera) current = camera->Position().x;
}

void ScrollingSelector::Update() {
  SceneObject& self = Object();
  const size_t n = self.ChildCount();
  const float dt = GetEngine().GetTime().deltaTime;
  const bool held = pointerHeld ? pointerHeld() : PrimaryHeld(GetEngine());
  if (held) {
    float motion = 0;
    if (pointerMotionX) {
      motion = pointerMotionX();
    } else if (auto* input = GetEngine().FindSystem<InputSystem>()) {
      motion = input->GetAxis("Mouse X");
    }
    // The sign is reversed so that the elements follow the drag: moving the pointer right takes
    // the camera left.
    current -= motion * inputSpeed;
    // Children at 0 and 10 with a margin of 3 allow -3 to 13. std::clamp needs its low bound not
    // above the high one, which children ordered by rising x ensure.
    if (n > 0)
      current =
          std::clamp(current, self.Child(0)->Position().x - margin, self.Child(n - 1)->Position().x + margin);
  } else {
    float camX = camera ? camera->Position().x : current;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < n; ++i) {
      SceneObject* c = self.Child(i);
      if (!c->ActiveSelf()) continue;
      float d = std::fabs(c->Position().x - camX);
      // The strict comparison gives a tie to the lower index. With the camera at 4 and children at
      // 0 and 10, the distances are 4 and 6, so the first is selected.
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
      }
    }
    // With nothing active the camera stays where it is.
    if (best >= 0) {
      selected = best;
      current = SmoothDamp(current, self.Child(static_cast<size_t>(best))->Position().x, velocity, smoothTime,
                           std::numeric_limits<float>::infinity(), dt);
    }
  }
  if (camera) {
    Vec3 p = camera->Position();
    camera->SetPosition({current, p.y, p.z});
  }
  // The child count can change between frames, so selected is checked again before it is used as
  // an index.
  if (selected >= 0 && static_cast<size_t>(selected) < n) {
    SceneObject* c = self.Child(static_cast<size_t>(selected));
    c->SetLocalRotation(c->LocalRotation() * AngleAxisDegrees(rotateSpeed * dt, Vec3(0, 1, 0)));
  }
}

void ScrollingElement::Start() {
  if (scrollingSelector) return;
  for (SceneObject* p = Object().Parent(); p; p = p->Parent())
    if (auto* s = p->GetComponent<ScrollingSelector>()) {
      scrollingSelector = s;
      break;
    }
}

bool ScrollingElement::OnPointerClick() {
  if (!scrollingSelector) return false;
  const SceneObject* parent = Object().Parent();
  if (!parent) return false;
  int index = -1;
  for (size_t i = 0; i < parent->ChildCount(); ++i)
    if (parent->Child(i) == &Object()) index = static_cast<int>(i);
  // The index counts siblings while selected counts the turntable's children, so the two agree for
  // elements that are its direct children.
  if (index != scrollingSelector->selected) return false;
  // Iterating over a copy lets a listener add or remove listeners without invalidating the loop.
  auto listeners = OnClick;
  for (auto& f : listeners)
    if (f) f();
  return true;
}

// --- Store and navigation -----------------------------------------------------------------------

void NavigationHelper::SetInteractableIfVisible(ui::CanvasGroup* group) {
  if (!group) return;
  // World selection stays as it is while vehicleUpgrade is shown, even if its own canvas is
  // visible.
  if (vehicleUpgrade && CanvasShown(*vehicleUpgrade) && group == worldSelection.get()) return;
  if (!CanvasShown(*group)) return;
  group->interactable = true;
}

void NavigationHelper::SetTopPanelInteractableIfNotInteractable(ui::CanvasGroup* group) {
  if (group && !group->interactable && topPanel) topPanel->interactable = true;
}

// The main menu's branch returns early, so the top panel and the listed groups are restored just
// for an entry from elsewhere.
void StoreButtons::Leave() {
  if (previousWasMainMenu) {
    if (mainMenu) mainMenu->interactable = true;
    if (mainMenuBtn) economy::Focus(GetEngine(), &mainMenuBtn->Object());
    return;
  }
  if (topPanel) topPanel->interactable = true;
  if (topPanelBtn) economy::Focus(GetEngine(), &topPanelBtn->Object());
  if (navigationHelper)
    for (auto& g : setInteractableIfVisible) navigationHelper->SetInteractableIfVisible(g.get());
}

}  // namespace ridgeline
