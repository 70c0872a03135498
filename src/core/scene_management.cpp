/*
 * Runs the trips between the menu and the worlds. A trip shows the loading screen, starts an
 * asynchronous scene load and leaves the rest to a completion callback, which tests its captured
 * Ref before touching the component. Arriving in a level hides the menu and counts the start,
 * while arriving in the menu brings back the menu object, the banner and the focus. The name and
 * lock helpers are static and keep no state.
 */
#include "core/scene_management.h"

#include "core/data.h"
#include "core/prefs.h"
#include "core/stored_keys.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"

namespace ridgeline {

const char* SceneManagement::SceneName(MapsSceneName map) {
  int i = static_cast<int>(map);
  // SetActiveMap casts its number unchecked, so the range is tested here: a map of 7 gives
  // "Forest", the first name.
  return i >= 0 && i < static_cast<int>(kWorldNames.size()) ? kWorldNames[i] : kWorldNames[0];
}

int SceneManagement::WorldIndex(const std::string& sceneName) {
  for (size_t i = 0; i < kWorldNames.size(); ++i)
    if (sceneName == kWorldNames[i]) return static_cast<int>(i);
  return -1;
}

std::string SceneManagement::LockedContent(const Data& data, int world, int vehicle) {
  std::string why;
  auto add = [&why](const std::string& what) { why += (why.empty() ? "" : " and ") + what; };
  if (vehicle < 0 || vehicle >= static_cast<int>(data.vehicles.size()) || !data.vehicles[vehicle].unlocked) {
    // A number outside the list can't be used as an index, so such a vehicle is reported without
    // its name. Vehicle 9 of 5 with a locked Moon gives "vehicle 9 is locked and the world Moon is
    // locked".
    const bool known = vehicle >= 0 && vehicle < static_cast<int>(data.vehicles.size());
    add("vehicle " + std::to_string(vehicle) + (known ? " (" + data.vehicles[vehicle].name + ")" : "") +
        " is locked");
  }
  if (world < 0 || world >= static_cast<int>(data.levels.size()) || !data.levels[world].unlocked)
    add(std::string("the world ") +
        (world >= 0 && world < static_cast<int>(kWorldNames.size()) ? kWorldNames[world] : "?") +
        " is locked");
  return why;
}

void SceneManagement::SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void SceneManagement::Awake() {
  // Every copy initializes analytics, before deciding whether it stays.
  if (auto* a = AnalyticsOf(GetEngine())) a->Initialize();
  // A second copy removes its own object and returns before the assignment below, so the first one
  // stays registered.
  if (instance && instance.get() != this) {
    GetEngine().Destroy(&Object());
    return;
  }
  instance = this;
}

void SceneManagement::Start() {
  audioManager = SoundPlayer::current;
  if (audioManager) {
    audioManager->ChangeTime("menuMusic", 0.0f);
    audioManager->Play("menuMusic");
    audioManager->UnmuteAll();
  }
}

void SceneManagement::SetActiveMap(int world) { activeMap = static_cast<MapsSceneName>(world); }

void SceneManagement::Load() {
  isMenu = false;
  if (vehicleSelector) vehicle = vehicleSelector->activeVehicle;
  Load(SceneName(activeMap));
}

void SceneManagement::Load(const std::string& scene) {
  isMenu = false;
  if (handPointerToggler) handPointerToggler->Disable();
  SetShown(loadingScreen, true);
  auto load = GetEngine().LoadSceneAsync(scene);
  if (!load) {
    // Unknown scene: stay where we are rather than leave the player under a loading screen.
    SetShown(loadingScreen, false);
    isMenu = true;
    return;
  }
  Ref<SceneManagement> self(this);
  load->OnCompleted([self] {
    if (self) self->LevelArrived();
  });
}

void SceneManagement::LevelArrived() {
  SetShown(menuObject, false);
  if (audioManager) audioManager->MuteMusic();
  SetShown(loadingScreen, false);
  if (AdvertFlow::current) AdvertFlow::current->HideBanner();
  auto& prefs = Prefs(*this);
  // n is the count before this start. The first level reads 0, stores 1 and sends "LevelStart:1";
  // the second reads 1, stores 2 and sends "second_level_start" as well as "LevelStart:2".
  int n = prefs.GetInt(keys::START_LEVEL_ID, 0);
  prefs.SetInt(keys::START_LEVEL_ID, n + 1);
  if (auto* a = AnalyticsOf(GetEngine())) {
    if (n == 1) a->Event("second_level_start");
    a->DesignEvent("LevelStart:" + std::to_string(n + 1));
  }
}

void SceneManagement::LoadMenu() {
  isMenu = true;
  if (handPointerToggler) handPointerToggler->Enable();
  SetShown(loadingScreen, true);
  // The menu is an object that MenuArrived switches on, not a scene of its own, so the world is
  // replaced by the scene "Empty".
  auto load = GetEngine().LoadSceneAsync("Empty");
  if (!load) return;
  Ref<SceneManagement> self(this);
  load->OnCompleted([self] {
    if (self) self->MenuArrived();
  });
}

void SceneManagement::MenuArrived() {
  SetShown(menuObject, true);
  SetShown(loadingScreen, false);
  if (AdvertFlow::current) {
    AdvertFlow::current->TryShowVideoAd();
    AdvertFlow::current->ShowBanner();
  }
  if (playButton) playButton->ShowFortuneWheel();
  if (vehicleUpgradePlayBtn) GetEngine().SetFocusedObject(vehicleUpgradePlayBtn.get());
  if (handPointerToggler) handPointerToggler->Enable();
}

void SceneManagement::ReloadScene() {
  SetShown(loadingScreen, true);
  // A restart bypasses LevelArrived, so it neither raises START_LEVEL_ID nor sends a level start
  // event.
  auto load = GetEngine().LoadSceneAsync(GetEngine().ActiveSceneName());
  if (!load) return;
  Ref<SceneManagement> self(this);
  load->OnCompleted([self] {
    if (!self) return;
    SetShown(self->loadingScreen, false);
    if (AdvertFlow::current) AdvertFlow::current->TryShowVideoAd();
  });
}

}  // namespace ridgeline
