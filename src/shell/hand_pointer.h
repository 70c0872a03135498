#pragma once
// The TV's hand pointer: glides to the focused button (on real time, so it moves while the game is
// paused), and when the focused button goes away, hands the focus to the first usable one.

#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace ridgeline {

class HandPointer : public Component {
 public:
  HandPointer() { ReceiveHooks(kHookUpdate); }

  Vec2 offset{30.0f, 10.0f};  // from the focused button's centre, canvas units
  float smoothTime = 0.08f;
  Ref<SceneObject> selected;
  Vec2 velocity{0.0f};
  std::vector<Ref<ui::Button>> buttons;  // every button of the scene, inactive ones too

  void Start() override;
  void Update() override;
  // Finds the scene's buttons again (screens built after the pointer).
  void CollectButtons();

 private:
  std::string scene_;
};

// Shows the flipped handle image while the scroll bar itself has the focus.
class HandPointerScrollbar : public Component {
 public:
  HandPointerScrollbar() { ReceiveHooks(kHookUpdate); }
  Ref<SceneObject> normal, flipped;
  Ref<ui::RectTransform> handle;
  void Update() override;
};

}  // namespace ridgeline
