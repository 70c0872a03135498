#include "shell/hand_pointer.h"

#include "platform/base/math.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"

namespace ridgeline {

void HandPointer::Start() { CollectButtons(); }

void HandPointer::CollectButtons() {
  buttons.clear();
  for (auto* b : GetEngine().FindComponents<ui::Button>(true)) buttons.emplace_back(b);
}

void HandPointer::Update() {
  Engine& e = GetEngine();
  // The pointer outlives the scenes: each new one brings its own buttons.
  if (e.ActiveSceneName() != scene_) {
    scene_ = e.ActiveSceneName();
    CollectButtons();
  }
  SceneObject* focused = e.FocusedObject();
  selected = focused;
  if (!focused) return;
  // Behind an open popup (its group locked) the pointer stays where it is. A screen without any
  // group is always usable.
  if (!ui::GroupsAllowInteraction(*focused)) return;
  if (!focused->ActiveInHierarchy()) {
    for (auto& b : buttons) {
      if (!b) continue;
      SceneObject& o = b->Object();
      if (!o.ActiveInHierarchy() || !o.ActiveSelf() || !b->interactable || !ui::GroupsAllowInteraction(o))
        continue;
      if (auto* ui = e.FindSystem<ui::UiSystem>())
        ui->Events().SetFocused(&o);
      else
        e.SetFocusedObject(&o);
      focused = &o;
      selected = focused;
      break;
    }
  }
  auto* target = focused->GetComponent<ui::RectTransform>();
  auto* self = Object().GetComponent<ui::RectTransform>();
  if (!target || !self) return;
  // From the button's centre, whatever its pivot (buttons in corners pivot on their corner).
  Vec2 goal = target->CanvasRect().Center() + offset;
  Vec2 now =
      SmoothDamp(self->CanvasPosition(), goal, velocity, smoothTime, 1e30f, e.GetTime().unscaledDeltaTime);
  self->SetCanvasPosition(now);
}

void HandPointerScrollbar::Update() {
  SceneObject* focused = GetEngine().FocusedObject();
  bool mine = focused == &Object();
  if (normal) normal->SetActive(!mine);
  if (flipped) flipped->SetActive(mine);
  if (mine && flipped && handle) {
    if (auto* rt = flipped->GetComponent<ui::RectTransform>()) {
      Vec2 p = rt->CanvasPosition();
      rt->SetCanvasPosition({p.x, handle->CanvasPosition().y});
    }
  }
}

}  // namespace ridgeline
