#pragma once
// The menu's price lists, read from shop.json beside this file: what each vehicle and world costs to
// unlock and what each upgrade level costs. Customization items and their looks are in
// customization.json (customization_tables.h).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/content_reader.h"

namespace ridgeline::content {

struct ShopTables {
  std::vector<int32_t> vehiclePrices;  // coins, per vehicle in vehicle order
  std::vector<int32_t> worldPrices;    // coins, per world: Forest, Desert, Mountains, Moon
  // Coins for the next level, entry k taking a track from level k to k + 1 (the same for every vehicle);
  // one entry more than the longest track has steps.
  struct UpgradePrices {
    std::vector<int32_t> engine, fuel, suspension, tires;
    template <typename V>
    void Visit(V& v) {
      v("engine", engine, json::Range{0, 10000000, "coins"}, json::Count{1, 32});
      v("fuel", fuel, json::Range{0, 10000000, "coins"}, json::Count{1, 32});
      v("suspension", suspension, json::Range{0, 10000000, "coins"}, json::Count{1, 32});
      v("tires", tires, json::Range{0, 10000000, "coins"}, json::Count{1, 32});
    }
  } upgradePrices;
  // The store's gem-to-coin offers, smallest first (the store shows three cards).
  struct ExchangeOffer {
    int32_t gems = 0, coins = 0;
    template <typename V>
    void Visit(V& v) {
      v("gems", gems, json::Range{1, 100000, "gems"});
      v("coins", coins, json::Range{1, 100000000, "coins"});
    }
  };
  std::vector<ExchangeOffer> coinExchange;
  int32_t gadgetGems = 0;  // gems per gadget in the store, any kind
  std::string notes;

  template <typename V>
  void Visit(V& v) {
    v.Optional("notes", notes);
    v("vehiclePrices", vehiclePrices, json::Range{0, 100000000, "coins"}, json::Count{1, 64});
    v("worldPrices", worldPrices, json::Range{0, 100000000, "coins"}, json::Count{4, 4});
    v("upgradePrices", upgradePrices);
    v("coinExchange", coinExchange, json::Count{3, 3});
    v("gadgetGems", gadgetGems, json::Range{1, 100000, "gems"});
  }
  const std::vector<int32_t>& UpgradeTrack(int track) const;
};

// Reads `dir`/shop.json; on failure returns nothing and `error` names the file and the field.
std::optional<ShopTables> LoadShopTables(const std::filesystem::path& dir, std::string* error);
// src/content/economy (or $RIDGELINE_CONTENT_DIR/economy).
std::filesystem::path DefaultEconomyDir();

}  // namespace ridgeline::content
