#pragma once
// The first menu: wallet, the vehicle on show, the four worlds and the big PLAY button; and the
// loading cover shown while a scene loads. Later screens (upgrades, unlocking, store) grow from here.

#include <vector>

#include "content/screens/scenery.h"
#include "content/ui_kit.h"
#include "core/data_manager.h"
#include "core/int_event.h"
#include "core/partners.h"

namespace ridgeline::screens {

// Coin and gem counts that follow the wallet while the menu is on screen.
class WalletDisplay : public Component {
 public:
  Ref<ui::Text> coinsText, gemsText;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

 private:
  Ref<DataManager> source_;
  IntEvent::Token coinsToken_ = 0, gemsToken_ = 0;
};

// Steps through the vehicles. `activeVehicle` (what a run drives) follows the vehicle on show only
// while that one is owned, so a locked vehicle is never driven.
class MenuVehicleSelector : public VehicleSelection {
 public:
  Ref<ui::Text> nameText, counterText;
  Ref<SceneObject> lockBadge;
  Ref<ui::Button> previousButton, nextButton, playButton;
  VehicleArt art;

  int Shown() const { return shown_; }
  int Count() const;
  bool Owned(int vehicle) const;
  // False (and nothing changes) when `vehicle` is not in the list.
  bool Show(int vehicle);
  void Next() { Show(shown_ + 1); }
  void Previous() { Show(shown_ - 1); }
  // Redraws the vehicle on show and the controls that depend on it.
  void Refresh();
  // A run may start: the vehicle on show is owned.
  bool CanPlay() const { return Owned(shown_); }
  void OnEnable() override { Refresh(); }

 private:
  int shown_ = 0;
};

// The world cards. Picking an owned world makes it the world of the next run; a locked one refuses.
class WorldPicker : public Component {
 public:
  struct Card {
    Ref<ui::Button> button;
    Ref<ui::Text> best;
    Ref<SceneObject> lock, selected;
  };
  std::vector<Card> cards;

  int Selected() const { return selected_; }
  bool Unlocked(int world) const;
  bool Pick(int world);
  void Refresh();
  void OnEnable() override { Refresh(); }

 private:
  int selected_ = 0;
};

// Turns the loading cover's spinner, on real time.
class LoadingSpinner : public Component {
 public:
  LoadingSpinner() { ReceiveHooks(kHookUpdate); }
  Ref<SceneObject> spinner;
  VehicleArt art;
  void Update() override;

 private:
  float angle_ = 0;
};

struct MenuScreen {
  SceneObject* root = nullptr;  // "Menu": SceneManagement's menuObject
  WalletDisplay* wallet = nullptr;
  MenuVehicleSelector* vehicles = nullptr;
  WorldPicker* worlds = nullptr;
  ui::Button* play = nullptr;  // "VehicleUpgradePlayBtn": starts the chosen world
};

// Reads the vehicles and worlds from DataManager::instance; build it after the data manager.
MenuScreen BuildMenuScreen(Engine& engine, kit::UiKit& kit);
// "LoadingScreen": inactive full-screen cover over everything.
SceneObject* BuildLoadingScreen(Engine& engine, kit::UiKit& kit);

}  // namespace ridgeline::screens
