#pragma once
// The store's gem-to-coin exchange: three fixed offers, each asked through the confirm popup.

#include "platform/scene/component.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class ConfirmPopup;

class CoinExchange : public Component {
 public:
  struct Offer {
    int32_t cost = 10;  // gems
    int32_t coins = 10000;
  };
  // Offer 1: 30 gems for 50,000 coins; 2: 100 for 200,000; any other number: 10 for 10,000.
  static Offer OfferFor(int id);

  Ref<ConfirmPopup> confirmPopup;
  Ref<ui::Toggle> coinsToggle;  // the coin offers' tab: it takes the focus after an answer

  void OnBuyCoins(int id);
};

}  // namespace ridgeline
