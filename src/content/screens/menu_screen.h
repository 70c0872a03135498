#pragma once
// The menu: the main screen with the vehicle on its turntable, and the screens it leads to, each a
// stage of the menu animator:
//   0 "MainScreen"      the vehicle on show (browse, unlock), PLAY, GARAGE, STORE, the entry points
//   1 "WorldScreen"     the four worlds in a swipe carousel (PLAY leads here)
//   2 "GarageScreen"    the four upgrade tracks of the vehicle on show, CUSTOMIZE, PLAY
//   3 "StoreScreen"     gadgets for gems, gems for coins
//   4 (loading)         a world was chosen: the scene flow loads it
//   5 "CustomizeScreen" paint, wheel type, wheel size and weapon of the vehicle on show
// The wallet ("TopPanel") and the popups ("Overlays") stay above every screen. After a run the menu
// comes back on the garage. Entry points for other screens: menu_entry_points.h.

#include <filesystem>
#include <string>
#include <vector>

#include "content/economy/customization_tables.h"
#include "content/economy/shop_tables.h"
#include "content/screens/scenery.h"
#include "content/ui_kit.h"
#include "economy/customization.h"
#include "economy/upgrade_panel.h"

namespace ridgeline {
class ConfirmPopup;
class InfoPopup;
class MenuAnimator;
class PlayButton;
class VehicleSelector;
}  // namespace ridgeline

namespace ridgeline::screens {

enum MenuStageNumber : int {
  kMainStage = 0,
  kWorldStage = 1,
  kGarageStage = 2,
  kStoreStage = 3,
  kLoadingStage = 4,
  kCustomizeStage = 5
};

struct MenuContent {
  std::vector<ObjectTemplate> previews;   // the turntable's models, in vehicle order
  std::vector<std::string> vehicleNames;  // shown names, in vehicle order
  std::vector<UpgradeTableSizes> upgradeSizes;
  content::ShopTables shop;
  content::CustomizationTables customization;
  std::vector<VehicleCustomization> looks;             // what each item does, per vehicle
  std::vector<CustomizationShopList> shopLists;        // the items' pictures and prices, per vehicle
  std::vector<std::filesystem::path> worldThumbnails;  // each world card's PNG, by world number
};

struct MenuScreen {
  SceneObject* root = nullptr;  // "Menu": SceneManagement's menuObject
  MenuAnimator* menu = nullptr;
  VehicleSelector* vehicles = nullptr;
  PlayButton* playButton = nullptr;
  ui::Button* play = nullptr;  // "VehicleUpgradePlayBtn": the garage's way on to the worlds
  ConfirmPopup* confirm = nullptr;
  InfoPopup* info = nullptr;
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

// Reads the save data from DataManager::instance; build it after the data manager.
MenuScreen BuildMenuScreen(Engine& engine, kit::UiKit& kit, const MenuContent& content);
// "LoadingScreen": inactive full-screen cover over everything.
SceneObject* BuildLoadingScreen(Engine& engine, kit::UiKit& kit);

}  // namespace ridgeline::screens
