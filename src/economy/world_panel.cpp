/*
 * Shows one world's state on its card and carries out its purchase. Start, OnEnable and a
 * completed purchase all lead to CheckUnlock, which reads the saved level entry and the player's
 * money and decides which button shows. Between those, the money event keeps the unlock button's
 * interactable state current. A purchase goes from OnUnlockButton through the confirm popup to
 * OnUpgradeAccepted, which tests everything again because the popup answers later.
 */
#include "economy/world_panel.h"

#include "core/scene_management.h"
#include "economy/economy_common.h"
#include "economy/menu_animator.h"
#include "economy/popups.h"
#include "platform/base/log.h"

namespace ridgeline {

void WorldPanel::Start() {
  // Until this is set OnEnable does nothing, so the first Refresh comes from here.
  started_ = true;
  Refresh();
  if (Data* d = economy::LiveData()) {
    Ref<WorldPanel> self(this);
    moneyToken_ = d->player.OnMoneyChanged.Subscribe([self](int money) {
      if (self) self->RefreshUnlockButton(money);
    });
  }
}

void WorldPanel::OnEnable() {
  // Shown again: the best distance of the last run is there.
  if (started_) Refresh();
}

void WorldPanel::OnDestroy() {
  if (Data* d = economy::LiveData()) d->player.OnMoneyChanged.Unsubscribe(moneyToken_);
}

bool WorldPanel::Unlocked() const {
  Data* d = economy::LiveData();
  // Without live data, or with a level outside the list, the world counts as locked.
  return d && level >= 0 && level < static_cast<int>(d->levels.size()) && d->levels[level].unlocked;
}

void WorldPanel::Refresh() {
  Data* d = economy::LiveData();
  if (scoreText && d && level >= 0 && level < static_cast<int>(d->levels.size()))
    scoreText->SetText(std::to_string(d->levels[level].score));
  CheckUnlock();
}

void WorldPanel::CheckUnlock() {
  bool unlocked = Unlocked();
  if (selectButton) selectButton->SetActive(unlocked);
  if (unlockButton) {
    unlockButton->Object().SetActive(!unlocked);
    Data* d = economy::LiveData();
    // The exact price is enough: at a price of 500 the button works with 500 and not with 499.
    unlockButton->interactable = d && d->player.Money() >= price;
  }
  if (priceText) priceText->SetText(economy::N0(GetEngine(), price));
}

void WorldPanel::OnSelectButton() {
  // Only an owned world is ever played (the button is hidden otherwise; this keeps a stray call out).
  if (!Unlocked()) return;
  if (SceneManagement::instance) SceneManagement::instance->SetActiveMap(level);
  if (menuAnimator) menuAnimator->SetStage(4);
}

void WorldPanel::OnUnlockButton() {
  if (!confirmPopup) return;
  Ref<WorldPanel> self(this);
  confirmPopup->Ask(
      "levelBuyConfirm",
      [self] {
        if (self) self->OnUpgradeAccepted();
      },
      [self] {
        if (self) self->OnUpgradeDeclined();
      });
}

void WorldPanel::OnUpgradeAccepted() {
  if (selectButton) economy::Focus(GetEngine(), selectButton.get());
  Data* d = economy::LiveData();
  if (!d || level < 0 || level >= static_cast<int>(d->levels.size())) return;
  if (d->player.Money() < price) {
    log::Warning("Game has been hacked! - the world buttonUnlock is active despite having too little money?");
    return;
  }
  if (d->levels[level].unlocked) return;  // bought already: nothing to pay for
  economy::PlaySound("purchase");
  d->player.Money(d->player.Money() - price);
  // The flag is set before CheckUnlock, which reads it to swap the buttons, and Save comes last so
  // that payment and ownership are stored together.
  d->levels[level].unlocked = true;
  CheckUnlock();
  economy::Save();
}

void WorldPanel::OnUpgradeDeclined() {
  if (unlockButton) economy::Focus(GetEngine(), &unlockButton->Object());
}

void WorldPanel::RefreshUnlockButton(int money) {
  if (unlockButton) unlockButton->interactable = money >= price;
}

}  // namespace ridgeline
