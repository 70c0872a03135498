/*
 * Starts loading the menu behind the intro and lets it activate once the clip reaches its loop
 * point; a separate component counts menu starts.
 */
#include "core/intro_controller.h"

#include <algorithm>

#include "core/counters.h"
#include "core/prefs.h"
#include "core/stored_keys.h"

namespace ridgeline {

void IntroController::Start() {
  auto& prefs = Prefs(*this);
  if (prefs.GetInt(keys::ACCEPTED_TOS, 0) == 1) {
    if (handPointerToggler) handPointerToggler->Disable();
    if (popup) popup->SetActive(false);
    if (videoPlayer) videoPlayer->Object().SetActive(true);
  }
  menuLoad_ = GetEngine().LoadSceneAsync("Menu");
  if (menuLoad_) menuLoad_->allowSceneActivation = false;
  if (videoPlayer) {
    // The callback may run after this component is gone, so it holds a Ref and tests it first.
    Ref<IntroController> self(this);
    videoPlayer->OnLoopPointReached([self](VideoPlayer&) {
      if (!self) return;
      if (self->loadingText) self->loadingText->SetActive(true);
      if (self->menuLoad_) self->menuLoad_->allowSceneActivation = true;
    });
  }
}

void IntroController::OnToSAccepted() { Prefs(*this).SetInt(keys::ACCEPTED_TOS, 1); }

void SessionInitializer::Start() {
  auto& prefs = Prefs(*this);
  // A count at the int32 maximum stays there, and a stored -5 becomes -4, then 0.
  sessionCount = std::max(0, SaturatingAdd(prefs.GetInt(keys::SESSION_COUNT, 0), 1));
  prefs.SetInt(keys::SESSION_COUNT, sessionCount);
}

}  // namespace ridgeline
