#pragma once
// The vehicle on show in the menu: its preview on the turntable's spawn point, its name, and for a
// vehicle not owned its price and the unlock button (asked through the confirm popup). `activeVehicle`
// is what the upgrade panels and the customization screen work on and what a run drives; the menu
// lets a run start only while it is owned (`CanPlay`).

#include <string>
#include <vector>

#include "core/int_event.h"
#include "core/partners.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class ConfirmPopup;
class DataManager;

class VehicleSelector : public VehicleSelection {
 public:
  std::vector<ObjectTemplate> vehicles;  // one preview per vehicle, in vehicle order
  Ref<ConfirmPopup> confirmPopup;
  Ref<SceneObject> spawnPoint;
  Ref<SceneObject> nextButton, previousButton;
  Ref<SceneObject> selectButton;
  Ref<ui::Button> unlockButton;
  std::vector<Ref<ui::Text>> texts;
  std::vector<std::string> vehicleNames;
  Ref<ui::Text> priceText;
  std::vector<int32_t> prices;
  Ref<SceneObject> customizationButton;
  // Runs after the vehicle on show, or whether it is owned, changed (the layout redraws what depends on it).
  std::function<void()> onVehicleChanged;

  void Start() override;
  void OnDestroy() override;

  void NextVehicle();
  void PreviousVehicle();
  void OnUnlockButton();
  void OnUpgradeDeclined();
  void OnUpgradeAccepted();
  void CheckUnlock();
  void UpdateText();
  void SpawnVehicle();
  void RefreshUnlockButton(int money);

  int Count() const { return static_cast<int>(prices.size()); }
  bool Owned(int vehicle) const;
  bool CanPlay() const { return Owned(activeVehicle); }
  int32_t Price(int vehicle) const;
  SceneObject* Preview() const;

 private:
  void Changed();
  IntEvent::Token moneyToken_ = 0;
};

}  // namespace ridgeline
