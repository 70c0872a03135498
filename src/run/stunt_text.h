#pragma once
// The stunt label on the level HUD: the trick's name and the combo's sum, popping up with a sound.

#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class SoundPlayer;

class StuntText : public Component {
 public:
  static constexpr const char* kPopState = "Base Layer.pop";
  Ref<ui::Text> titleText, valueText;
  Ref<ui::Animator> animator;  // plays kPopState: pops in, holds, fades
  Ref<SoundPlayer> audioManager;

  void Start() override;
  // A new stunt restarts the pop even while the last one is still showing.
  void Show(const std::string& title, int32_t value);
};

}  // namespace ridgeline
