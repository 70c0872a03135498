#pragma once
// TV mode: whether the device is a TV box (the process-wide flag), and the hand pointer that shows the
// remote's focus. On a TV the menu's swipe carousel stops snapping and the controls that need touch
// are switched off; the advert manager is told, so that no banner or interstitial is shown.

#include <string>

#include "core/partners.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class HandPointerToggler : public TvPointerSwitch {
 public:
  static constexpr const char* kTvFeature = "android.software.leanback";

  Ref<SceneObject> handPointer;
  Ref<Component> swipeMenu;  // the menu's swipe carousel, if any
  Ref<ui::Scrollbar> scrollbar;
  Ref<ui::Selectable> controls;  // the controls-settings button
  bool menu = true;

  void Awake() override;
  void Enable() override;
  void Disable() override;
  // Asks the device; a failing question counts as "not a TV", after a warning.
  bool CheckIsAndroidTV();
};

}  // namespace ridgeline
