/*
 * Shows one upgrade track of the selected vehicle, steps the level in use and buys the next level.
 * The save holds the real levels: Refresh copies them into the panel's fields and works out the
 * maximum, while the button handlers change the save through Track, then call Refresh and Save.
 * Money events take the shorter RefreshUnlockButton, which relies on the fields left by the last
 * Refresh.
 */
#include "economy/upgrade_panel.h"

#include "core/data_manager.h"
#include "economy/economy_common.h"
#include "platform/base/log.h"

namespace ridgeline {

void UpgradePanel::Awake() {
  if (Data* d = economy::LiveData()) {
    Ref<UpgradePanel> self(this);
    moneyToken_ = d->player.OnMoneyChanged.Subscribe([self](int money) {
      if (self) self->RefreshUnlockButton(money);
    });
  }
}

void UpgradePanel::OnDestroy() {
  if (Data* d = economy::LiveData()) d->player.OnMoneyChanged.Unsubscribe(moneyToken_);
}

// Points straight into the save's vectors, so each handler looks it up afresh instead of keeping
// it. Null means the vehicle or the track is out of range.
VehicleData::Upgrade* UpgradePanel::Track() const {
  Data* d = economy::LiveData();
  if (!d || activeVehicle < 0 || activeVehicle >= static_cast<int>(d->vehicles.size())) return nullptr;
  auto& tracks = d->vehicles[activeVehicle].upgrades;
  if (id < 0 || id >= static_cast<int>(tracks.size())) return nullptr;
  return &tracks[id];
}

// With prices {100, 250}, level 1 costs 250, while level 2 or a negative level gives 0.
int32_t UpgradePanel::PriceAt(int32_t level) const {
  return level >= 0 && level < static_cast<int>(priceUpgrades.size()) ? priceUpgrades[level] : 0;
}

bool UpgradePanel::AdvertOffered(int money) const {
  DataManager* m = economy::Manager();
  return money < PriceAt(unlockedUpgrade) && AdvertFlow::current &&
         AdvertFlow::current->IsUpgradeAdLoaded() && m && !m->firstPlay;
}

void UpgradePanel::Refresh() {
  // An inactive panel keeps its old fields, so it needs a Refresh once it is shown again.
  if (!Object().ActiveInHierarchy()) return;
  activeVehicle = vehicleSelector ? vehicleSelector->activeVehicle : 0;
  VehicleData::Upgrade* track = Track();
  activeUpgrade = track ? track->activeLevel : 0;
  unlockedUpgrade = track ? track->unlockedLevel : 0;
  maxUpgrade = 0;
  if (activeVehicle >= 0 && activeVehicle < static_cast<int>(vehicleUpgrades.size())) {
    const UpgradeTableSizes& t = vehicleUpgrades[activeVehicle];
    switch (id) {
      case 0:
        // The sizes count entries and levels start at 0, so a table of 5 ends at level 4.
        maxUpgrade = t.engine - 1;
        break;
      case 1:
        maxUpgrade = t.fuel - 1;
        break;
      case 2:
        maxUpgrade = t.suspension - 1;
        break;
      case 3:
        maxUpgrade = t.wheels - 1;
        break;
      default:
        maxUpgrade = 0;
        break;
    }
  }
  if (slider) {
    slider->maxValue = static_cast<float>(maxUpgrade);
    // Set without notifying, so that redrawing the bar does not count as a change made by the
    // player.
    slider->SetValueWithoutNotify(static_cast<float>(activeUpgrade));
  }
  if (sliderLines)
    sliderLines->pixelsPerUnitMultiplier = static_cast<float>(maxUpgrade) * sliderLinesMultiplier;
  if (sliderValueText)
    sliderValueText->SetText(std::to_string(activeUpgrade) + " <#FFFFFF>/ " + std::to_string(maxUpgrade));
  // With level 2 in use, 3 bought and a maximum of 4, both step buttons show.
  if (buttonUp) buttonUp->SetActive(activeUpgrade < unlockedUpgrade && activeUpgrade != maxUpgrade);
  if (buttonDown) buttonDown->SetActive(activeUpgrade != 0);
  Data* d = economy::LiveData();
  int money = d ? d->player.Money() : 0;
  int32_t price = PriceAt(unlockedUpgrade);
  if (buttonUpgrade) buttonUpgrade->interactable = money >= price;
  if (buttonWatchAd) buttonWatchAd->Object().SetActive(AdvertOffered(money));
  // Buying is offered just from the highest bought level: 3 in use of 3 bought with a maximum of 4
  // shows the price, while 2 of 3 or 4 of 4 hides it. This also overrides the advert button's
  // state set above.
  if (unlockedUpgrade == maxUpgrade || activeUpgrade < unlockedUpgrade) {
    if (buttonUpgrade) buttonUpgrade->Object().SetActive(false);
    if (buttonWatchAd) buttonWatchAd->Object().SetActive(false);
  } else {
    if (priceText) priceText->SetText(economy::N0(GetEngine(), price));
    if (buttonUpgrade) buttonUpgrade->Object().SetActive(true);
  }
  if (tutorialHand) tutorialHand->SetActive(false);
}

// Can hide the buy button but does not show it again; that is left to Refresh.
void UpgradePanel::RefreshUnlockButton(int money) {
  if (buttonUpgrade) buttonUpgrade->interactable = money >= PriceAt(unlockedUpgrade);
  if (buttonWatchAd) buttonWatchAd->Object().SetActive(AdvertOffered(money));
  if (unlockedUpgrade == maxUpgrade || activeUpgrade < unlockedUpgrade) {
    if (buttonUpgrade) buttonUpgrade->Object().SetActive(false);
    if (buttonWatchAd) buttonWatchAd->Object().SetActive(false);
  }
}

void UpgradePanel::OnAdWatchButton() {
  if (AdvertFlow::current) AdvertFlow::current->ShowUpgradeAdvert(activeVehicle, id);
}

void UpgradePanel::OnUpgradeAccepted() {
  Data* d = economy::LiveData();
  if (!d) return;
  int32_t price = PriceAt(unlockedUpgrade);
  if (d->player.Money() < price) {
    log::Warning("Game has been hacked! - the buttonUpgrade is active despite having too little money?");
    return;
  }
  VehicleData::Upgrade* track = Track();
  // A complete track, or a level in use below the bought one, has nothing for sale (the button is
  // hidden then; a press that reaches here anyway must not pay for a level that does not exist).
  if (!track || track->unlockedLevel >= maxUpgrade || track->activeLevel < track->unlockedLevel) return;
  economy::PlaySound("purchase");
  d->player.Money(d->player.Money() - price);
  // Both levels rise together, so the bought level is in use at once: 2 of 2 becomes 3 of 3.
  // Refresh must follow, since the money event may have redrawn the buttons from the old levels.
  track->activeLevel += 1;
  track->unlockedLevel += 1;
  Refresh();
  economy::Save();
}

// Moving within the bought levels is free; only the level in use changes.
void UpgradePanel::OnNextButton() {
  VehicleData::Upgrade* track = Track();
  if (!track || track->activeLevel >= track->unlockedLevel) return;
  track->activeLevel += 1;
  Refresh();
  economy::Save();
}

void UpgradePanel::OnPreviousButton() {
  VehicleData::Upgrade* track = Track();
  if (!track || track->activeLevel <= 0) return;
  track->activeLevel -= 1;
  Refresh();
  economy::Save();
}

void UpgradePanel::Update() {
  SceneObject* focused = GetEngine().FocusedObject();
  // wasSelected remembers that the buy button had the focus. If the focus then vanishes, as it can
  // when a purchase hides the button, the fallback receives it, and this repeats each frame until
  // something is focused. Focus on another object clears the flag.
  if (buttonUpgrade && focused == &buttonUpgrade->Object()) {
    wasSelected = true;
  } else if (wasSelected && !focused) {
    if (fallbackButton) economy::Focus(GetEngine(), fallbackButton.get());
  } else {
    wasSelected = false;
  }
}

}  // namespace ridgeline
