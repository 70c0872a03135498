#pragma once
// The customization items made real: what each item does to a vehicle model, the shop's pictures and
// prices, and the vehicle templates (the menu's preview and the run's vehicle) given the parts that
// take paint, a wheel model per wheel and the weapon models.

#include <memory>
#include <vector>

#include "content/economy/customization_tables.h"
#include "economy/customization.h"

namespace ridgeline {
struct GameVehicles;
}

namespace ridgeline::content {

struct GameContent;

std::vector<VehicleCustomization> MakeVehicleCustomizations(const CustomizationTables& tables,
                                                            const GameVehicles& vehicles);
std::vector<CustomizationShopList> MakeShopLists(const CustomizationTables& tables);
// A copy of `content` whose vehicle templates carry their customization (CustomizeVehicle), with the
// customization tables read from content->dir when not given. Without vehicles it returns `content`.
std::shared_ptr<const GameContent> WithCustomizedVehicles(std::shared_ptr<const GameContent> content);

}  // namespace ridgeline::content
