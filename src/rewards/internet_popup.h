#pragma once
// Tells the player that an advert cannot be shown now (offline, or none loaded yet).

#include "platform/scene/component.h"
#include "platform/ui/animator.h"

namespace ridgeline {

class InternetPopup : public Component {
 public:
  Ref<ui::Animator> animator;  // its flag "show" shows the popup
  void Show();
  void Hide();  // the popup's close control
  bool Shown() const;
};

}  // namespace ridgeline
