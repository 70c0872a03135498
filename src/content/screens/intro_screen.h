#pragma once
// The first thing a new player sees: the terms popup over a dawn landscape, then the game's title card
// (drawn by the game, timed by the intro clip's player), then "Loading..." while the menu comes up.

#include "content/screens/scenery.h"
#include "content/ui_kit.h"
#include "platform/services/video_player.h"

namespace ridgeline::screens {

struct IntroScreen {
  SceneObject* canvas = nullptr;       // root of the intro scene's interface
  SceneObject* popup = nullptr;        // the terms popup (IntroController::popup)
  ui::Button* accept = nullptr;        // stores the acceptance, hides the popup, starts the clip
  VideoPlayer* videoPlayer = nullptr;  // on the clip's object, inactive until the terms are accepted
  SceneObject* loadingText = nullptr;  // shown when the clip ends
};

IntroScreen BuildIntroScreen(Engine& engine, kit::UiKit& kit, float clipSeconds = 2.5f);

// Poses the title card from the clip's progress: hills rise, the sun comes up, a jeep drives over the
// crest, the logo pops in.
class IntroClip : public Component {
 public:
  IntroClip() { ReceiveHooks(kHookLateUpdate); }
  Ref<VideoPlayer> player;
  Ref<SceneObject> sun, hillsFar, hillsMid, hillsNear, vehicle, logo, tagline, sparkles;
  Ref<SceneObject> clouds[3];
  Vec2 cloudStart[3]{};
  VehicleArt art;
  // "Loading..." comes up once the title card is complete, a moment before the clip ends, so the player
  // sees it while the menu takes over (the intro controller shows it at the end in any case).
  Ref<SceneObject> loadingText;
  float loadingFrom = 2.2f;

  // Poses everything for `seconds` into the clip.
  void Pose(float seconds);
  void LateUpdate() override;
  void OnEnable() override { Pose(0); }
};

// "Loading" with dots that come and go, on real time.
class LoadingDots : public Component {
 public:
  LoadingDots() { ReceiveHooks(kHookUpdate); }
  Ref<ui::Text> text;
  std::string base = "Loading";
  void Update() override;

 private:
  float time_ = 0;
};

}  // namespace ridgeline::screens
