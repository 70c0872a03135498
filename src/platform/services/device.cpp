/*
 * Counts vibration requests of positive length, with or without a vibrator set.
 */
#include "platform/services/device.h"

namespace ridgeline {

void Device::Vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  ++vibrations_;
  if (vibrator_) vibrator_(milliseconds);
}

}  // namespace ridgeline
