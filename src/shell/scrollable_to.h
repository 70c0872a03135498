#pragma once
// TV helpers on focusable list items: while an item has the remote's focus, its list scrolls to keep
// it in view. ScrollableTo snaps a vertical list to its top or bottom; SwipeableTo moves a horizontal
// one to the item's own position.

#include "platform/ui/ui.h"

namespace ridgeline {

class ScrollableTo : public Component {
 public:
  static constexpr float SMOOTH_TIME = 0.1f;
  ScrollableTo() { ReceiveHooks(kHookUpdate); }

  Ref<SceneObject> scrollElement;  // the item whose place in its list counts
  bool horizontalOverride = false;
  int indexOverride = 0, countOverride = 0;
  Ref<ui::ScrollView> scroll;  // found above at start when not set
  float velocity = 0;

  void Start() override;
  void Update() override;
  // Where the list goes for `index` of `count`: 1 (the top) while index ÷ count, in whole numbers, is 0;
  // 0 (the bottom) otherwise; 1 for an empty list.
  static float Target(int index, int count);
};

class SwipeableTo : public Component {
 public:
  static constexpr float SMOOTH_TIME = 0.1f;
  SwipeableTo() { ReceiveHooks(kHookUpdate); }

  float amount = 0;  // the list's horizontal position for this item, 0..1
  Ref<ui::ScrollView> scroll;
  float velocity = 0;

  void Start() override;
  void Update() override;
};

}  // namespace ridgeline
