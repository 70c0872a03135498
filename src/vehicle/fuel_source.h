#pragma once
// What the driver's controls and the air control ask before they push: is there fuel. The run's tank
// answers; a vehicle without one in its scene always drives. The nitro burns `fuel` directly.

#include "platform/scene/component.h"

namespace ridgeline {

class FuelSource : public Component {
 public:
  virtual bool HasFuel() const = 0;
  float fuel = 100.0f;  // fuel units; may fall below 0
};

}  // namespace ridgeline
