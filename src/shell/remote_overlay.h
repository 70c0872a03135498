#pragma once
// A popup or panel the remote can leave: the back key presses its own close control (the topmost open
// one takes it), and on a TV the focus moves into it as it opens and back to where it was as it closes,
// so the hand pointer never waits for a key.

#include <functional>

#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class RemoteOverlay : public Component {
 public:
  RemoteOverlay() { ReceiveHooks(kHookUpdate); }

  Ref<ui::Animator> animator;    // open while its "show" flag is set
  std::function<bool()> isOpen;  // for an overlay shown some other way (instead of the animator)
  Ref<ui::Button> closeButton;   // what back presses; while it cannot be pressed, back does nothing
  Ref<SceneObject> firstFocus;   // focused as it opens; null: its first usable control
  Ref<SceneObject> root;         // its controls, where they do not hang under this object
  int layer = 0;                 // of two open overlays, the higher layer takes the back key

  bool IsOpen() const;
  // The back key: the topmost open overlay presses its close control. False when none is open.
  static bool Back(Engine& engine);
  // A control the remote can use now: on screen and interactable.
  static bool Usable(const SceneObject* o);

  void Update() override;

 private:
  void FocusOnTv(SceneObject* o);
  // No open overlay of a higher layer lies over it.
  bool Topmost() const;
  bool wasOpen_ = false;
  static constexpr double kFocusBackSeconds = 1.0;
  bool focusIn_ = false, focusBack_ = false;
  double backSince_ = 0;
  Ref<SceneObject> lastFocus_, focusBefore_;
};

}  // namespace ridgeline
