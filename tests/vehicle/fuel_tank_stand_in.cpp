// Built only while the tank's own behaviour is not in the tree: the simplest tank, dry at 0 fuel, so
// the vehicle's tests can link and can empty it.
#include "run/fuel_tank.h"

namespace ridgeline {

void FuelTank::Start() {}
void FuelTank::Update() { hasFuel_ = fuel > 0.0f; }
void FuelTank::Refuel() { fuel = maxFuel; }
void FuelTank::AddRestOfFuel() { fuel += 0.25f * maxFuel; }
void FuelTank::EndOfRun() {}

}  // namespace ridgeline
