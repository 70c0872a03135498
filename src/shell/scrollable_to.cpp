/*
 * Moves a scroll view smoothly while this object holds the remote's focus on a TV. Both helpers
 * find their scroll view in Start and ease towards a normalized position in Update: the vertical
 * one computes it from an index and a count, the horizontal one uses a fixed amount.
 */
#include "shell/scrollable_to.h"

#include <algorithm>

#include "core/partners.h"
#include "platform/base/math.h"
#include "platform/scene/engine.h"

namespace ridgeline {

namespace {

// Begins with the object itself and climbs, so the nearest scroll view wins; null when there is
// none, and Update then does nothing.
ui::ScrollView* EnclosingScroll(SceneObject& o) {
  for (SceneObject* p = &o; p; p = p->Parent())
    if (auto* s = p->GetComponent<ui::ScrollView>()) return s;
  return nullptr;
}

int SiblingIndex(const SceneObject& o) {
  const SceneObject* parent = o.Parent();
  if (!parent) return 0;
  const auto& list = parent->Children();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &o) return static_cast<int>(i);
  return 0;
}

}  // namespace

// The early return also prevents a division by zero. Index 2 of 5 gives 2 / 5 = 0, so 1; index 5
// of 5 gives 0.
float ScrollableTo::Target(int index, int count) {
  if (count == 0) return 1.0f;
  return std::clamp(1.0f - static_cast<float>(index / count), 0.0f, 1.0f);
}

void ScrollableTo::Start() {
  if (!scroll) scroll = EnclosingScroll(Object());
}

void ScrollableTo::Update() {
  if (!TvPointerSwitch::IsAndroidTV || !scroll || GetEngine().FocusedObject() != &Object()) return;
  int index = 0, count = 0;
  if (horizontalOverride) {
    index = indexOverride;
    count = countOverride;
  } else {
    index = scrollElement ? SiblingIndex(*scrollElement) : 0;
    count = static_cast<int>(Object().Children().size());
  }
  float target = Target(index, count);
  // The velocity must persist between frames for the easing to work; 1e30 leaves the speed
  // practically unlimited.
  float y = SmoothDamp(scroll->VerticalNormalizedPosition(), target, velocity, SMOOTH_TIME, 1e30f,
                       GetEngine().GetTime().deltaTime);
  scroll->SetVerticalNormalizedPosition(y);
}

void SwipeableTo::Start() {
  if (!scroll) scroll = EnclosingScroll(Object());
}

void SwipeableTo::Update() {
  if (!TvPointerSwitch::IsAndroidTV || !scroll || GetEngine().FocusedObject() != &Object()) return;
  float x = SmoothDamp(scroll->HorizontalNormalizedPosition(), amount, velocity, SMOOTH_TIME, 1e30f,
                       GetEngine().GetTime().deltaTime);
  scroll->SetHorizontalNormalizedPosition(x);
}

}  // namespace ridgeline
