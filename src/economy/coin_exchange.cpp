#include "economy/coin_exchange.h"

#include "economy/economy_common.h"
#include "economy/popups.h"

namespace ridgeline {

CoinExchange::Offer CoinExchange::OfferFor(int id) {
  if (id == 1) return {30, 50000};
  if (id == 2) return {100, 200000};
  return {10, 10000};
}

void CoinExchange::OnBuyCoins(int id) {
  Data* d = economy::LiveData();
  const Offer offer = OfferFor(id);
  if (!d || d->player.Gems() < offer.cost) return;
  Ref<CoinExchange> self(this);
  auto focusTab = [self] {
    if (self && self->coinsToggle) economy::Focus(self->GetEngine(), &self->coinsToggle->Object());
  };
  economy::AskText(GetEngine(), "exchangeCoinsConfrim", [self, offer, focusTab](const std::string& text) {
    if (!self || !self->confirmPopup) return;
    self->confirmPopup->Show(
        text,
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
  });
}

}  // namespace ridgeline
