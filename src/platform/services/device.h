#pragma once
// Questions asked of the device, and its vibration.

#include <functional>
#include <string>

namespace ridgeline {

class Device {
 public:
  // The TV flag: whether the device reports "android.software.leanback" (from --tv or RIDGELINE_TV=1 here).
  void SetTv(bool tv) { tv_ = tv; }
  bool HasSystemFeature(const std::string& feature) const { return feature == "android.software.leanback" && tv_; }
  // Vibrates for `milliseconds`: the gamepad's rumble where one is connected, else nothing.
  void Vibrate(int milliseconds);
  void SetVibrator(std::function<void(int)> vibrator) { vibrator_ = std::move(vibrator); }
  int VibrationCount() const { return vibrations_; }

 private:
  bool tv_ = false;
  std::function<void(int)> vibrator_;
  int vibrations_ = 0;
};

}  // namespace ridgeline
