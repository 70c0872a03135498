/*
 * Steps through the vehicles, shows a preview of the current one and sells it for coins.
 * activeVehicle drives the display: after a step, Changed redraws the buttons, the preview and the
 * name before it calls onVehicleChanged, so the listener finds the selector up to date. A purchase
 * runs from OnUnlockButton through the popup to OnUpgradeAccepted, which checks money and
 * ownership itself because the answer comes later.
 */
#include "economy/vehicle_selector.h"

#include "core/data_manager.h"
#include "economy/economy_common.h"
#include "economy/popups.h"
#include "platform/base/log.h"

namespace ridgeline {

void VehicleSelector::Start() {
  if (Data* d = economy::LiveData()) {
    Ref<VehicleSelector> self(this);
    moneyToken_ = d->player.OnMoneyChanged.Subscribe([self](int money) {
      if (self) self->RefreshUnlockButton(money);
    });
  }
  SpawnVehicle();
  UpdateText();
  // The layout's first state is that of the first (owned) vehicle; drawing it once keeps a save in
  // which that is not so from showing the wrong buttons.
  CheckUnlock();
}

// Ends the subscription made in Start, so the event keeps no handler for a destroyed selector.
void VehicleSelector::OnDestroy() {
  if (Data* d = economy::LiveData()) d->player.OnMoneyChanged.Unsubscribe(moneyToken_);
}

// Without a save, or with an index outside its list, a vehicle counts as not owned.
bool VehicleSelector::Owned(int vehicle) const {
  Data* d = economy::LiveData();
  return d && vehicle >= 0 && vehicle < static_cast<int>(d->vehicles.size()) && d->vehicles[vehicle].unlocked;
}

int32_t VehicleSelector::Price(int vehicle) const {
  return vehicle >= 0 && vehicle < Count() ? prices[vehicle] : 0;
}

void VehicleSelector::NextVehicle() {
  // A press while two or more touches are down is ignored.
  if (economy::TouchCount(GetEngine()) >= 2) return;
  if (activeVehicle + 1 >= Count()) return;  // the hidden button is the bound; a stray call stays inside
  ++activeVehicle;
  if (activeVehicle == Count() - 1) {
    if (nextButton) nextButton->SetActive(false);
  } else if (previousButton) {
    previousButton->SetActive(true);
  }
  Changed();
}

void VehicleSelector::PreviousVehicle() {
  if (economy::TouchCount(GetEngine()) >= 2) return;
  if (activeVehicle <= 0) return;
  --activeVehicle;
  if (activeVehicle == 0) {
    if (previousButton) previousButton->SetActive(false);
  } else if (nextButton) {
    nextButton->SetActive(true);
  }
  Changed();
}

void VehicleSelector::Changed() {
  CheckUnlock();
  SpawnVehicle();
  UpdateText();
  if (onVehicleChanged) onVehicleChanged();
}

void VehicleSelector::CheckUnlock() {
  bool unlocked = Owned(activeVehicle);
  int32_t price = Price(activeVehicle);
  if (customizationButton) customizationButton->SetActive(unlocked);
  if (selectButton) selectButton->SetActive(unlocked);
  if (unlockButton) {
    unlockButton->Object().SetActive(!unlocked);
    Data* d = economy::LiveData();
    // Exactly the price is enough: 500 coins buy a vehicle that costs 500. Without a save the
    // button shows but cannot be pressed.
    unlockButton->interactable = d && d->player.Money() >= price && !unlocked;
  }
  if (priceText) priceText->SetText(economy::N0(GetEngine(), price));
}

void VehicleSelector::UpdateText() {
  // A vehicle without a name clears the labels, so the previous name does not stay.
  std::string name = activeVehicle >= 0 && activeVehicle < static_cast<int>(vehicleNames.size())
                         ? vehicleNames[activeVehicle]
                         : std::string();
  for (auto& t : texts)
    if (t) t->SetText(name);
}

// Takes the last child because earlier previews remain in front of the new one until the frame
// ends.
SceneObject* VehicleSelector::Preview() const {
  return spawnPoint && spawnPoint->ChildCount() > 0 ? spawnPoint->Child(spawnPoint->ChildCount() - 1)
                                                    : nullptr;
}

void VehicleSelector::SpawnVehicle() {
  if (!spawnPoint) return;
  // Every earlier preview goes, not only the first child: two steps in one frame would otherwise
  // leave one behind (destruction happens at the end of the frame).
  for (size_t i = 0; i < spawnPoint->ChildCount(); ++i) GetEngine().Destroy(spawnPoint->Child(i));
  // The old previews are already on their way out here, so a vehicle with nothing to instantiate
  // leaves the spawn point empty.
  if (activeVehicle < 0 || activeVehicle >= static_cast<int>(vehicles.size()) || !vehicles[activeVehicle])
    return;
  // Parenting to the spawn point is what lets the next call find this preview and destroy it.
  GetEngine().Instantiate(vehicles[activeVehicle], "Preview", spawnPoint->Position(), spawnPoint->Rotation(),
                          spawnPoint.get());
}

void VehicleSelector::OnUnlockButton() {
  // Without a popup nothing can be bought, since the purchase runs only from an accepted question.
  if (!confirmPopup) return;
  Ref<VehicleSelector> self(this);
  confirmPopup->Ask(
      "vehicleBuyConfirm",
      [self] {
        if (self) self->OnUpgradeAccepted();
      },
      [self] {
        if (self) self->OnUpgradeDeclined();
      });
}

void VehicleSelector::OnUpgradeAccepted() {
  if (selectButton) economy::Focus(GetEngine(), selectButton.get());
  Data* d = economy::LiveData();
  if (!d || activeVehicle < 0 || activeVehicle >= static_cast<int>(d->vehicles.size())) return;
  int32_t price = Price(activeVehicle);
  if (d->player.Money() < price) {
    log::Warning(
        "Game has been hacked! - the vehicle buttonUnlock is active despite having too little money?");
    return;
  }
  // Bought already (a second answer to an old question): nothing to pay for.
  if (d->vehicles[activeVehicle].unlocked) return;
  economy::PlaySound("purchase");
  d->player.Money(d->player.Money() - price);
  d->vehicles[activeVehicle].unlocked = true;
  // Has to come after the vehicle is marked as unlocked, because it reads that mark to swap the
  // unlock button for the select and customization buttons.
  CheckUnlock();
  economy::Save();
  // The vehicle on show is the same, so the preview and the name stay; the listener is called
  // because ownership changed.
  if (onVehicleChanged) onVehicleChanged();
}

// Nothing was changed by asking, so declining just returns the focus to the button that opened the
// question.
void VehicleSelector::OnUpgradeDeclined() {
  if (unlockButton) economy::Focus(GetEngine(), &unlockButton->Object());
}

// Looks at money alone. For an owned vehicle this may enable the button, but CheckUnlock has
// already hidden it.
void VehicleSelector::RefreshUnlockButton(int money) {
  if (unlockButton) unlockButton->interactable = money >= Price(activeVehicle);
}

}  // namespace ridgeline
