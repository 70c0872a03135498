#include "economy/coin_exchange.h"

#include "economy/economy_common.h"
#include "economy/popups.h"

namespace ridgeline {

CoinExchange::Offer CoinExchange::OfferFor(int id) const {
  if (offers.empty()) return {};
  if (id > 0 && id < static_cast<int>(offers.size())) return offers[id];
  return offers.front();
}

void CoinExchange::OnBuyCoins(int id) {
  Data* d = economy::LiveData();
  const Offer offer = OfferFor(id);
  if (!d || offer.cost <= 0 || d->player.Gems() < offer.cost) return;
  Ref<CoinExchange> self(this);
  auto focusTab = [self] {
    if (self && self->coinsToggle) economy::Focus(self->GetEngine(), &self->coinsToggle->Object());
  };
  if (!confirmPopup) return;
  confirmPopup->Ask(
      "exchangeCoinsConfrim",
      [offer, focusTab] {
        Data* live = economy::LiveData();
        if (!live) return;
        // The gems were counted when the offer was made; an answer after they were spent elsewhere
        // must not leave a negative count.
        if (live->player.Gems() < offer.cost) return;
        live->player.Gems(live->player.Gems() - offer.cost);
        live->player.AddMoney(offer.coins);
        economy::Save();
        economy::PlaySound("purchase");
        focusTab();
      },
      focusTab);
}

}  // namespace ridgeline
