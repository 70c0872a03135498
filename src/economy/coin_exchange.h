#pragma once
// The store's gem-to-coin exchange: the shop's offers, each asked through the confirm popup.

#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class ConfirmPopup;

class CoinExchange : public Component {
 public:
  struct Offer {
    int32_t cost = 0;  // gems
    int32_t coins = 0;
  };
  // From the shop's price list; the first is also what an unknown offer number gets.
  std::vector<Offer> offers;
  // Offer `id`, or the first offer for a number outside the list; nothing (cost 0) without offers.
  Offer OfferFor(int id) const;

  Ref<ConfirmPopup> confirmPopup;
  Ref<ui::Toggle> coinsToggle;  // the coin offers' tab: it takes the focus after an answer

  void OnBuyCoins(int id);
};

}  // namespace ridgeline
