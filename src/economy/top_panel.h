#pragma once
// The menu's wallet: coin and gem counts in "N0", rewritten on every change of either count.

#include "platform/scene/component.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class TopPanel : public Component {
 public:
  Ref<ui::Text> coinsText, gemsText;
  // Writes both counts and subscribes to the wallet (the panel lives as long as the menu).
  void Start() override;
};

}  // namespace ridgeline
