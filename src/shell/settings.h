#pragma once
// The settings screen's controller: graphics quality, post-processing, reduced resolution, volume,
// the reminder notification and vibration, each stored the moment it changes; the frame counter; the
// automatic graphics set-up of the first start; erasing all data; the developer's coin action.

#include <array>
#include <string>

#include "platform/render/render.h"
#include "platform/scene/component.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class KeyValueStore;

class Settings : public Component {
 public:
  Settings() { ReceiveHooks(kHookUpdate); }

  // The automatic set-up's thresholds: frames per window, and the screen width beyond which a slow
  // device renders at reduced resolution.
  static constexpr int kGoodFps = 40;
  static constexpr int kPoorFps = 34;
  static constexpr int kWideScreen = 1500;
  static constexpr float kLowResolutionShare = 0.7f;
  // The frame-rate cap a store asks for: "frameRateCap" (default 60), 0 meaning the display's rate.
  static int FrameRateCap(const KeyValueStore& store, int refreshRate);

  Ref<ui::Slider> audioSlider;
  std::array<Ref<ui::Toggle>, 3> qualityToggles;
  std::array<Ref<ui::Toggle>, 3> ppToggles;
  Ref<ui::Toggle> resolutionToggle;
  Ref<ui::Toggle> notificationsToggle;
  Ref<ui::Toggle> vibrationToggle;
  Ref<ui::Text> fpsText;
  Ref<SceneObject> devObject;
  Ref<PostProcessVolume> postProcessing;
  Ref<PostProcessLayer> postProcessingLayer;
  PostProfile postProcessProfileMedium = PostProfile::Medium();
  PostProfile postProcessProfileHigh = PostProfile::High();
  Ref<SceneObject> loadingButton;
  Ref<SceneObject> notificationSwitchBg;
  Ref<SceneObject> vibrationSwitchBg;
  float _timer = 0;
  float _hudRefreshRate = 1.0f;
  int32_t height = 0;
  int32_t width = 0;
  int32_t fps = 0;
  int32_t avgFps = 0;

  void Awake() override;
  void Update() override;  // the frame counter

  void ChangeGraphics(int value);
  void ChangePostProcessing(int value);
  void ChangeVolume(float value);
  void ChangeResolution(bool value);
  void ChangeNotifications(bool value);
  void ChangeVibration(bool value);
  void YesMoney();
  void DelData();

  // How far the automatic set-up had to go down (4 nothing lowered .. 0 everything); -1 before it ends.
  float AutoGraphicsLevel() const { return finishedLevel_; }
  bool AutoGraphicsRunning() const { return autoRunning_; }
  // The render resolution last asked for.
  int RenderWidth() const { return renderWidth_; }
  int RenderHeight() const { return renderHeight_; }

 private:
  Routine AutoGraphics();
  RenderSystem* Render() const;
  void SetQuality(int value);
  float finishedLevel_ = -1;
  bool autoRunning_ = false;
  int renderWidth_ = 0, renderHeight_ = 0;
};

}  // namespace ridgeline
