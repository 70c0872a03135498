#pragma once
// One upgrade track (Engine, Fuel, Suspension, Tires) of the vehicle on show: the level bar with its
// tick lines, "level in use / highest level", the up and down steps within the bought range, the buy
// button with the next level's price, and the watch-advert button while the coins fall short.

#include <string>
#include <vector>

#include "core/data.h"
#include "core/int_event.h"
#include "core/partners.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class ConfirmPopup;
class DataManager;

// How many levels each track of one vehicle has (the lengths of its upgrade tables).
struct UpgradeTableSizes {
  int32_t engine = 5, fuel = 5, suspension = 5, wheels = 5;
};

class UpgradePanel : public UpgradePanelView {
 public:
  UpgradePanel() { ReceiveHooks(kHookUpdate); }
  static constexpr float sliderLinesMultiplier = 0.16625f;

  int32_t id = 0;                  // the track
  Ref<ConfirmPopup> confirmPopup;  // buying needs no question
  Ref<ui::Slider> slider;
  Ref<ui::Image> sliderLines;
  Ref<SceneObject> buttonUp, buttonDown;
  Ref<ui::Button> buttonUpgrade, buttonWatchAd;
  Ref<ui::Text> priceText, sliderValueText;
  std::vector<int32_t> priceUpgrades;  // entry k: from level k to k + 1
  std::vector<UpgradeTableSizes> vehicleUpgrades;
  Ref<SceneObject> tutorialHand;
  Ref<SceneObject> fallbackButton;
  Ref<VehicleSelection> vehicleSelector;
  int32_t activeVehicle = 0;
  int32_t maxUpgrade = 0;
  int32_t activeUpgrade = 0;
  int32_t unlockedUpgrade = 0;
  bool wasSelected = false;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void Refresh() override;
  void RefreshUnlockButton(int money);
  void OnUpgradeButton() { OnUpgradeAccepted(); }
  void OnAdWatchButton();
  void OnUpgradeAccepted();
  void OnNextButton();
  void OnPreviousButton();

  // The price of the next level at `unlockedLevel` (0 past the table's end).
  int32_t PriceAt(int32_t unlockedLevel) const;

 private:
  VehicleData::Upgrade* Track() const;
  bool AdvertOffered(int money) const;
  IntEvent::Token moneyToken_ = 0;
};

}  // namespace ridgeline
