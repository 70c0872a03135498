/*
 * Switches the hand pointer on when the device reports the TV feature. Awake asks the device once
 * and keeps the answer in IsAndroidTV, which Enable and Disable test, so on other devices both do
 * nothing. On a TV menu it also turns off the swipe menu and makes the scrollbar and controls
 * non-interactable.
 */
#include "shell/hand_pointer_toggler.h"

#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "platform/services/device.h"
#include "platform/services/services.h"

namespace ridgeline {

void HandPointerToggler::Awake() {
  IsAndroidTV = CheckIsAndroidTV();
  if (!IsAndroidTV) return;
  Enable();
  if (menu) {
    if (swipeMenu) swipeMenu->SetEnabled(false);
    if (scrollbar) scrollbar->interactable = false;
    if (controls) controls->interactable = false;
  }
  if (AdvertFlow::current) AdvertFlow::current->OnAndroidTV();
}

void HandPointerToggler::Enable() {
  if (IsAndroidTV && handPointer) handPointer->SetActive(true);
}

void HandPointerToggler::Disable() {
  if (IsAndroidTV && handPointer) handPointer->SetActive(false);
}

bool HandPointerToggler::CheckIsAndroidTV() {
  std::string error;
  bool tv = false;
  Services* services = GetEngine().GetServices();
  if (!services || !services->device) {
    error = "no device to ask";
  } else if (!services->device->QuerySystemFeature(kTvFeature, &tv, &error)) {
    tv = false;
  }
  // An error text counts as no, even if the query itself succeeded.
  if (!error.empty()) {
    log::Warning("Couldn't determine if the device is an Android TV. Exception: ", error);
    return false;
  }
  return tv;
}

}  // namespace ridgeline
