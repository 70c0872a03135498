#pragma once
// The intro scene: the terms of service once, then the intro clip while the menu loads behind it.

#include <memory>

#include "core/partners.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/services/video_player.h"

namespace ridgeline {

class IntroController : public Component {
 public:
  Ref<VideoPlayer> videoPlayer;
  Ref<SceneObject> loadingText;
  Ref<SceneObject> popup;
  Ref<TvPointerSwitch> handPointerToggler;

  void Start() override;
  // Bound to the accept control of the terms popup.
  void OnToSAccepted();
  const std::shared_ptr<SceneLoad>& MenuLoad() const { return menuLoad_; }

 private:
  std::shared_ptr<SceneLoad> menuLoad_;
};

// The menu scene's start counter.
class SessionInitializer : public Component {
 public:
  int32_t sessionCount = 0;
  void Start() override;
};

}  // namespace ridgeline
