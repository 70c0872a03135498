#pragma once
// One world's card on the world screen: its best distance, and either the select button (owned) or
// the unlock button with the price (asked through the confirm popup). Selecting makes it the world of
// the next run and moves the menu to its loading stage.

#include "core/int_event.h"
#include "platform/scene/component.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class ConfirmPopup;
class MenuAnimator;

class WorldPanel : public Component {
 public:
  int32_t level = 0;
  int32_t price = 0;
  Ref<ui::Text> scoreText, priceText;
  Ref<SceneObject> selectButton;
  Ref<ui::Button> unlockButton;
  Ref<MenuAnimator> menuAnimator;
  Ref<ConfirmPopup> confirmPopup;

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void Refresh();
  void OnSelectButton();
  void OnUnlockButton();
  void OnUpgradeDeclined();
  void OnUpgradeAccepted();
  void CheckUnlock();
  void RefreshUnlockButton(int money);
  bool Unlocked() const;

 private:
  IntEvent::Token moneyToken_ = 0;
  bool started_ = false;
};

}  // namespace ridgeline
