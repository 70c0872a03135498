/*
 * Reads the economy's two data files, prices and customization, with the same JSON reader and
 * locates the folder that holds them. A failed read gives nullopt, so a caller gets a whole table
 * or nothing.
 */
#include "content/economy/shop_tables.h"

#include "content/economy/customization_tables.h"
#include "platform/services/services.h"

namespace ridgeline::content {

// Returns a reference into this object, so it must not outlive the tables. Track 0 and unknown
// numbers both give the engine prices.
const std::vector<int32_t>& ShopTables::UpgradeTrack(int track) const {
  switch (track) {
    case 1:
      return upgradePrices.fuel;
    case 2:
      return upgradePrices.suspension;
    case 3:
      return upgradePrices.tires;
    default:
      return upgradePrices.engine;
  }
}

std::optional<ShopTables> LoadShopTables(const std::filesystem::path& dir, std::string* error) {
  ShopTables t;
  if (!json::LoadContent(dir / "shop.json", t, error)) return std::nullopt;
  return t;
}

std::optional<CustomizationTables> LoadCustomizationTables(const std::filesystem::path& dir,
                                                           std::string* error) {
  CustomizationTables t;
  if (!json::LoadContent(dir / "customization.json", t, error)) return std::nullopt;
  return t;
}

std::filesystem::path DefaultEconomyDir() { return DefaultContentDir() / "economy"; }

}  // namespace ridgeline::content
