#pragma once
// The game's six vehicles, loaded once for the tests that spawn them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/vehicles/vehicle_templates.h"

namespace ridgeline::test {

inline const GameVehicles& Vehicles() {
  static GameVehicles v = [] {
    std::string error;
    auto loaded = LoadGameVehicles(RIDGELINE_VEHICLES_DIR, &error);
    if (!loaded) {
      ADD_FAILURE() << error;
      std::abort();
    }
    return *loaded;
  }();
  return v;
}

}  // namespace ridgeline::test
