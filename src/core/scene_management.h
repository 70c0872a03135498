#pragma once
// The scene-flow controller: remembers the chosen world and vehicle, loads a world, returns to the
// menu, restarts the running world, and runs the arrival steps of the menu and of a level.

#include <array>
#include <string>

#include "core/partners.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

struct Data;

class SceneManagement : public Component {
 public:
  enum class MapsSceneName : int32_t { Forest = 0, Desert = 1, Mountains = 2, Moon = 3 };
  static constexpr std::array<const char*, 4> kWorldNames{"Forest", "Desert", "Mountains", "Moon"};
  static const char* SceneName(MapsSceneName map);
  // The world number of a scene name, or -1.
  static int WorldIndex(const std::string& sceneName);
  // Why the player may not play this world with this vehicle ("the world Moon is locked"), or ""
  // when both are owned. Numbers outside the progress tree read as locked.
  static std::string LockedContent(const Data& data, int world, int vehicle);

  static inline Ref<SceneManagement> instance;

  Ref<VehicleSelection> vehicleSelector;
  Ref<SceneObject> menuObject;
  Ref<SceneObject> loadingScreen;
  Ref<FirstPlayTutorial> playButton;
  Ref<TvPointerSwitch> handPointerToggler;
  Ref<SceneObject> vehicleUpgradePlayBtn;
  MapsSceneName activeMap = MapsSceneName::Forest;
  Ref<SoundPlayer> audioManager;
  int32_t vehicle = 0;
  bool isMenu = true;

  void Awake() override;
  void Start() override;

  void SetActiveMap(int world);
  void Load();
  void Load(const std::string& scene);
  void LoadMenu();
  void ReloadScene();

 private:
  void LevelArrived();
  void MenuArrived();
  static void SetShown(const Ref<SceneObject>& object, bool shown);
};

}  // namespace ridgeline
