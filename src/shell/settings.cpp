/*
 * Restores the stored settings when the screen's object wakes, and applies and stores later
 * changes through the Change methods. On a first play Awake starts AutoGraphics instead, which
 * lowers the graphics step by step. It judges each step by avgFps, which Update refreshes once per
 * window, so the set-up depends on Update running meanwhile.
 */
#include "shell/settings.h"

#include <algorithm>

#include "core/data_manager.h"
#include "core/partners.h"
#include "core/prefs.h"
#include "core/stored_keys.h"
#include "platform/audio/audio.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/store/key_value_store.h"

namespace ridgeline {

namespace {

void Show(const Ref<SceneObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

// A stored 0 on a 120 Hz display gives 120, and 60 when the rate is unknown. The range check comes
// after that, so it covers the display's rate too: 5 or 1000 both end as 60.
int Settings::FrameRateCap(const KeyValueStore& store, int refreshRate) {
  int cap = store.GetInt(keys::FRAME_RATE_CAP, 60);
  if (cap == 0) cap = refreshRate > 0 ? refreshRate : 60;
  // Anything else out of reason (a tampered store) falls back to the default.
  if (cap < 15 || cap > 480) cap = 60;
  return cap;
}

RenderSystem* Settings::Render() const { return GetEngine().FindSystem<RenderSystem>(); }

void Settings::SetQuality(int value) {
  if (RenderSystem* r = Render()) r->SetQuality(value);
}

void Settings::Awake() {
  KeyValueStore& store = Prefs(*this);
  RenderSystem* render = Render();
  if (render) render->SetFrameCap(FrameRateCap(store, render->RefreshRate()));
  // The full size is kept here because ChangeResolution scales from it each time; repeated
  // switching therefore never shrinks an already reduced size.
  width = render ? render->ScreenWidth() : 0;
  height = render ? render->ScreenHeight() : 0;
  if (store.GetInt(keys::FIRST_PLAY, 1) != 0) {
    StartRoutine(AutoGraphics());
    store.SetInt(keys::VIBRATION, 1);
    // Cleared at once rather than when the set-up ends, so a set-up cut short is not started again
    // next time.
    store.SetInt(keys::FIRST_PLAY, 0);
    return;
  }
  // Stored indices are clamped: a tampered store must not index past the controls.
  int q = ReadIndex(store, keys::QUALITY_LEVEL, 2, 0, 2);
  SetQuality(q);
  if (qualityToggles[q]) qualityToggles[q]->SetIsOnWithoutNotify(true);
  int r = store.GetInt(keys::LOW_RESOLUTION, 0);
  if (resolutionToggle) resolutionToggle->SetIsOn(r == 1);
  float v = std::clamp(store.GetFloat(keys::VOLUME, 1.0f), 0.0f, 1.0f);
  // The slider passes the value on; without one the volume has to be applied directly.
  if (audioSlider)
    audioSlider->SetValue(v);
  else
    ChangeVolume(v);
  int p = ReadIndex(store, keys::POST_PROCESSING_LEVEL, 2, 0, 2);
  ChangePostProcessing(p);
  if (ppToggles[p]) ppToggles[p]->SetIsOnWithoutNotify(true);
  int n = store.GetInt(keys::NOTIFICATIONS, 1);
  if (notificationsToggle) notificationsToggle->SetIsOnWithoutNotify(n == 1);
  Show(notificationSwitchBg, n == 1);
  int b = store.GetInt(keys::VIBRATION, 1);
  if (vibrationToggle) vibrationToggle->SetIsOnWithoutNotify(b == 1);
  Show(vibrationSwitchBg, b == 1);
}

// Counts frames until the window ends, in unscaled time so that a pause does not stretch it.
// avgFps is the plain count of the last window, which equals frames per second only while
// _hudRefreshRate is 1.
void Settings::Update() {
  ++fps;
  float now = static_cast<float>(GetEngine().GetTime().unscaledTime);
  if (now > _timer) {
    if (fpsText) fpsText->SetText("FPS: " + std::to_string(fps));
    avgFps = fps;
    fps = 0;
    _timer = now + _hudRefreshRate;
  }
}

void Settings::ChangeGraphics(int value) {
  value = std::clamp(value, 0, 2);
  SetQuality(value);
  // The quality's own control shows what is applied, so the set-up's last step (switching the stored
  // quality's control on) re-applies nothing the set-up has lowered since.
  if (qualityToggles[value]) qualityToggles[value]->SetIsOnWithoutNotify(true);
  // The quality index doubles as the post-processing level, so choosing a quality overwrites a
  // separately chosen post-processing level.
  ChangePostProcessing(value);
  if (ppToggles[value]) ppToggles[value]->SetIsOn(true);
  Prefs(*this).SetInt(keys::QUALITY_LEVEL, value);
}

// Level 0 switches volume and layer off, 1 uses the medium profile and 2 the high one. The clamp
// also keeps the stored level within the toggles' range.
void Settings::ChangePostProcessing(int value) {
  value = std::clamp(value, 0, 2);
  bool on = value != 0;
  if (postProcessing) {
    postProcessing->SetEnabled(on);
    postProcessing->profile = value == 1 ? postProcessProfileMedium : postProcessProfileHigh;
  }
  if (postProcessingLayer) postProcessingLayer->SetEnabled(on);
  Prefs(*this).SetInt(keys::POST_PROCESSING_LEVEL, value);
}

void Settings::ChangeVolume(float value) {
  if (auto* audio = GetEngine().FindSystem<AudioSystem>()) audio->Listener().SetMasterVolume(value);
  Prefs(*this).SetFloat(keys::VOLUME, value);
}

// Reduced, 1920 by 1080 becomes about 1344 by 756; switching back asks for the full size again.
void Settings::ChangeResolution(bool value) {
  int w = value ? static_cast<int>(static_cast<float>(width) * kLowResolutionShare) : width;
  int h = value ? static_cast<int>(static_cast<float>(height) * kLowResolutionShare) : height;
  renderWidth_ = w;
  renderHeight_ = h;
  if (RenderSystem* r = Render()) r->SetRenderResolution(w, h);
  Prefs(*this).SetInt(keys::LOW_RESOLUTION, value ? 1 : 0);
}

void Settings::ChangeNotifications(bool value) {
  Prefs(*this).SetInt(keys::NOTIFICATIONS, value ? 1 : 0);
  Show(notificationSwitchBg, value);
}

void Settings::ChangeVibration(bool value) {
  Prefs(*this).SetInt(keys::VIBRATION, value ? 1 : 0);
  Show(vibrationSwitchBg, value);
}

void Settings::YesMoney() {
  if (DataManager::instance) DataManager::instance->data.player.Money(999999999);
}

// With the stored keys gone, FIRST_PLAY reads as its default 1, so the next Awake runs the
// automatic set-up again.
void Settings::DelData() {
  Prefs(*this).DeleteAll();
  GetEngine().LoadSceneNow("Intro");
  // The fresh data manager the menu makes next starts without stored data: a first play.
  if (auto dm = DataManager::instance) GetEngine().Destroy(&dm->Object());
}

// Starts from level 4 and lowers one thing at a time, waiting after each step so that avgFps can
// reflect it. Below 40 frames quality drops to 1 (level 3), and a screen wider than 1500 may then
// get reduced resolution (level 2). At 34 or fewer post-processing goes off (level 1), then
// quality falls to 0 (level 0). A 1280-wide screen skips level 2.
Routine Settings::AutoGraphics() {
  autoRunning_ = true;
  finishedLevel_ = -1;
  float level = 4;
  Show(loadingButton, true);
  KeyValueStore& store = Prefs(*this);
  // Stored up front, so a device that stays at level 4 reads quality 2 back at the end;
  // ChangeGraphics overwrites it on slower ones.
  store.SetInt(keys::QUALITY_LEVEL, 2);
  store.SetInt(keys::POST_PROCESSING_LEVEL, 1);
  co_await WaitSeconds{1.2f};
  if (avgFps < kGoodFps) {
    level = 3;
    ChangeGraphics(1);
    co_await WaitSeconds{1.0f};
    if (avgFps < kGoodFps && width > kWideScreen) {
      level = 2;
      if (resolutionToggle)
        resolutionToggle->SetIsOn(true);
      else
        ChangeResolution(true);
    }
    co_await WaitSeconds{1.0f};
    if (avgFps <= kPoorFps) {
      level = 1;
      if (ppToggles[0]) ppToggles[0]->SetIsOn(true);
      // Called besides the toggle, so the effects go off even where no toggle is set.
      ChangePostProcessing(0);
      co_await WaitSeconds{1.0f};
      if (avgFps <= kPoorFps) {
        level = 0;
        ChangeGraphics(0);
      }
    }
  }
  // Finish.
  if (auto* a = AnalyticsOf(GetEngine())) {
    a->DesignEvent("AutoGraphicSettings:" + std::to_string(static_cast<int>(level)));
    if (TvPointerSwitch::IsAndroidTV) a->DesignEvent("AndroidTV");
  }
  int q = ReadIndex(store, keys::QUALITY_LEVEL, 0, 0, 2);
  if (qualityToggles[q])
    qualityToggles[q]->SetIsOn(true);
  else
    ChangeGraphics(q);
  Show(loadingButton, false);
  // The result is set before the running flag is cleared, so whoever sees the set-up ended also
  // finds its level.
  finishedLevel_ = level;
  autoRunning_ = false;
}

}  // namespace ridgeline
