/*
 * Turns the vehicle's forward-velocity ratio into the pointer's angle about z on each update, once
 * the vehicle is initialized.
 */
#include "vehicle/speed_indicator.h"

#include <cmath>

#include "platform/base/math.h"
#include "platform/scene/engine.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

// A delta of -0.5 gives 20 - 110 = -90 degrees.
float SpeedIndicator::NeedleDegrees(float delta) { return 20.0f - std::fabs(delta * 220.0f); }

void SpeedIndicator::Start() {
  if (!vehiclePlayer) vehiclePlayer = GetEngine().FindComponent<RovanPlayer>();
}

void SpeedIndicator::Update() {
  if (!pointer || !vehiclePlayer || !vehiclePlayer->initialized()) return;
  pointer->SetRotation(
      AngleAxisDegrees(NeedleDegrees(vehiclePlayer->getForwardVelocityDelta()), Vec3(0, 0, 1)));
}

}  // namespace ridgeline
