/*
 * Runs the level's HUD, pause and results screens. Start finds the counters, camera and pointer
 * switch, and Update refreshes the live distance until OnGameOver fixes it. OnFuelEnd and OnRefuel
 * show and hide the endSkills panel; OnGameOver fills in the results, settles the daily rewards,
 * logs the run and saves. LoadMenu, PauseHomeButton and Restart ask the scene flow for the next
 * scene and save the data, while Pause and UnPause work through the engine's time scale.
 */
#include "run/in_game_canvases.h"

#include <cmath>

#include "core/data_manager.h"
#include "core/partners.h"
#include "core/prefs.h"
#include "core/scene_management.h"
#include "core/stored_keys.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "rewards/daily_rewards_manager.h"
#include "rewards/daily_rewards_screens.h"
#include "run/distance.h"
#include "vehicle/rovan_camera.h"

namespace ridgeline {

namespace {

// "#0": rounded whole number, no grouping.
std::string WholeNumber(float v) { return std::to_string(static_cast<long long>(std::llround(v))); }

// Without a localization service a default Localization does the formatting, so the totals still
// get their text.
std::string N0(Engine& e, long long v) {
  auto* s = e.GetServices();
  if (s && s->localization) return s->localization->FormatN0(v);
  return Localization().FormatN0(v);
}

void SetText(const Ref<ui::Text>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

void InGameCanvases::Start() {
  auto& e = GetEngine();
  dataManager = DataManager::instance;
  audioManager = SoundPlayer::current;
  simpleCounter = e.FindComponent<SimpleDistanceCounter>();
  checkpointCounter = e.FindComponent<CheckpointDistanceCounter>();
  cameraC = e.FindComponent<RovanCamera>();
  handPointerToggler = e.FindComponent<TvPointerSwitch>();
  // One Checkpoint anywhere in the level switches GetDistance to the checkpoint counter. The flag
  // is only ever cleared here, so a value of false set beforehand stays.
  if (e.FindComponent<Checkpoint>()) useSimpleCounter = false;
  if (DailyRewardsManager::Instance) DailyRewardsManager::Instance->OnLevelStart();
  gadgetsAdsLoaded = AdvertFlow::current && AdvertFlow::current->IsGadgedAdLoaded();
  if (dataManager && dataManager->firstPlay) {
    // The very first run ends only through the game-over screen's way back to the menu.
    if (pauseHomeButton) pauseHomeButton->interactable = false;
    if (restartButtonPause) restartButtonPause->interactable = false;
    if (restartButton) restartButton->SetActive(false);
    // Alone on the results, the way back sits in the middle rather than beside a gap.
    if (auto* back = backToMenuBtn ? backToMenuBtn->GetComponent<ui::RectTransform>() : nullptr)
      back->anchoredPosition.x = 0.0f;
  }
}

// Halves round away from zero: 1234.5 with the unit "m" gives "1235 m". With no unit the space is
// dropped too.
std::string InGameCanvases::DistanceText(float distance) const {
  return distanceUnit.empty() ? WholeNumber(distance) : WholeNumber(distance) + " " + distanceUnit;
}

float InGameCanvases::GetDistance() const {
  if (useSimpleCounter) return simpleCounter ? simpleCounter->Distance() : 0.0f;
  return checkpointCounter ? checkpointCounter->Distance() : 0.0f;
}

void InGameCanvases::Update() {
  // After the game over the live distance keeps the result's value: the counters may still move.
  if (!gameOverShown_) SetText(distanceText, DistanceText(GetDistance()));
  const auto* gadgets = dataManager ? &dataManager->data.gadgets : nullptr;
  for (size_t i = 0; i < gadgetsAdIcons.size(); ++i) {
    if (!gadgetsAdIcons[i]) continue;
    // Icons and gadget counts share an index. An icon shows only when its count is exactly 0 and
    // an advert is loaded; an icon beyond the end of the counts, or with no data manager, stays
    // hidden.
    bool none = gadgets && i < gadgets->size() && (*gadgets)[i] == 0;
    gadgetsAdIcons[i]->SetActive(gadgetsAdsLoaded && none);
  }
}

void InGameCanvases::OnFuelEnd() {
  // The answer from Start may be out of date by now, so the advert state is asked for again;
  // Update picks it up for the icons.
  gadgetsAdsLoaded = AdvertFlow::current && AdvertFlow::current->IsGadgedAdLoaded();
  if (endSkills) endSkills->SetActive(true);
  if (TvPointerSwitch::IsAndroidTV && handPointerToggler) handPointerToggler->Enable();
  if (TvPointerSwitch::IsAndroidTV && tvFuelEnd) tvFuelEnd();
}

void InGameCanvases::OnRefuel() {
  if (endSkills) endSkills->SetActive(false);
}

void InGameCanvases::OnGameOver() {
  auto& e = GetEngine();
  gameOverShown_ = true;
  if (animator) animator->SetEnabled(true);
  if (gameOverPanel) gameOverPanel->SetEnabled(true);
  if (cameraC) cameraC->GameOverView();
  if (audioManager) {
    audioManager->Play("cameraSwoosh");
    audioManager->ChangeTime("menuMusic", 8.8f);
    audioManager->Play("menuMusic");
    audioManager->UnmuteAll();
  }
  // Read once, so the live label, the result, the daily rewards and the analytics event all carry
  // the same distance.
  float distance = GetDistance();
  SetText(distanceText, DistanceText(distance));
  SetText(endDistanceText, WholeNumber(distance));
  SetText(collectedMoneyText, N0(e, collectedMoney));
  SetText(stuntsMoneyText, N0(e, stuntsMoney));
  // The cast widens the sum before adding: two totals of 2,000,000,000 give 4,000,000,000, which
  // an int32_t could not hold.
  SetText(allMoneyText, "+" + N0(e, static_cast<long long>(collectedMoney) + stuntsMoney));
  // The first play ends with at least 600 in the wallet: 250 becomes 600, while 700 stays. It
  // happens before SaveData below, so the raised amount is what gets stored.
  if (dataManager && dataManager->firstPlay && dataManager->data.player.Money() < 600)
    dataManager->data.player.Money(600);
  if (DailyRewardsManager::Instance) DailyRewardsManager::Instance->OnLevelEnd(distance);
  // The strip is refreshed after OnLevelEnd, so that it can reflect what this run changed.
  if (auto* strip = reminder ? reminder->GetComponent<DailyRewardsReminder>() : nullptr) strip->Refresh();
  auto& prefs = Prefs(*this);
  // The counter holds the number of earlier game overs, so with nothing stored the event name ends
  // in "Distance1" and 1 is stored.
  int n = prefs.GetInt(keys::GAME_OVER_ID, 0);
  prefs.SetInt(keys::GAME_OVER_ID, n + 1);
  if (auto* a = AnalyticsOf(e)) {
    auto flow = SceneManagement::instance;
    std::string world =
        SceneManagement::SceneName(flow ? flow->activeMap : SceneManagement::MapsSceneName::Forest);
    a->DesignEvent(
        world + ":" + std::to_string(flow ? flow->vehicle : 0) + ":Distance" + std::to_string(n + 1),
        distance);
  }
  // A process killed on this screen must not lose the run's coins, which are already in the wallet.
  if (dataManager) dataManager->SaveData();
  if (handPointerToggler) handPointerToggler->Enable();
  if (backToMenuBtn) e.SetFocusedObject(backToMenuBtn.get());
}

void InGameCanvases::LoadMenu() {
  if (SceneManagement::instance) SceneManagement::instance->LoadMenu();
  if (dataManager) dataManager->SaveData();
  if (audioManager) {
    audioManager->Stop("fuelIndicator");
    audioManager->UnmuteAll();
  }
}

// Takes the same steps as LoadMenu and also starts menuMusic, which OnGameOver starts by itself on
// the way to the results.
void InGameCanvases::PauseHomeButton() {
  if (SceneManagement::instance) SceneManagement::instance->LoadMenu();
  if (dataManager) dataManager->SaveData();
  if (audioManager) {
    audioManager->Stop("fuelIndicator");
    audioManager->Play("menuMusic");
    audioManager->UnmuteAll();
  }
}

void InGameCanvases::Restart() {
  if (SceneManagement::instance) SceneManagement::instance->ReloadScene();
  if (dataManager) dataManager->SaveData();
  auto& prefs = Prefs(*this);
  // A stored 0 becomes 1 and the event sent is "LevelStart:1"; the stored number and the event
  // always match.
  int n = prefs.GetInt(keys::START_LEVEL_ID, 0);
  prefs.SetInt(keys::START_LEVEL_ID, n + 1);
  if (auto* a = AnalyticsOf(GetEngine())) a->DesignEvent("LevelStart:" + std::to_string(n + 1));
}

void InGameCanvases::Pause() {
  if (audioManager) {
    audioManager->Play("pauseMusic");
    audioManager->MuteSfxInstant();
  }
  // Zero halts whatever advances by scaled time. UnPause sets the scale to exactly 1 and does not
  // restore an earlier value.
  GetEngine().GetTime().timeScale = 0.0f;
}

void InGameCanvases::UnPause() {
  GetEngine().GetTime().timeScale = 1.0f;
  if (audioManager) {
    audioManager->MuteMusic();
    audioManager->Stop("pauseMusic");
  }
}

}  // namespace ridgeline
