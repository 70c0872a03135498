/*
 * Writes the coin and gem counts into their labels and keeps them current through the wallet's
 * events; one lambda serves both and tests its panel reference before touching a label.
 */
#include "economy/top_panel.h"

#include "economy/economy_common.h"

namespace ridgeline {

void TopPanel::Start() {
  Data* d = economy::LiveData();
  if (!d) return;
  Ref<TopPanel> self(this);
  auto write = [self](bool coins, int value) {
    if (!self) return;
    ui::Text* t = coins ? self->coinsText.get() : self->gemsText.get();
    if (t) t->SetText(economy::N0(self->GetEngine(), value));
  };
  write(true, d->player.Money());
  d->player.OnMoneyChanged.Subscribe([write](int v) { write(true, v); });
  write(false, d->player.Gems());
  d->player.OnGemsChanged.Subscribe([write](int v) { write(false, v); });
}

}  // namespace ridgeline
