#pragma once
// Questions asked of the device, and its vibration.

#include <functional>
#include <string>

namespace ridgeline {

class Device {
 public:
  // The TV flag: whether the device reports "android.software.leanback" (from --tv or RIDGELINE_TV=1 here).
  void SetTv(bool tv) { tv_ = tv; }
  bool HasSystemFeature(const std::string& feature) const {
    return feature == "android.software.leanback" && tv_;
  }
  // The same question, as a platform query that can fail: false with `error` set when it does.
  bool QuerySystemFeature(const std::string& feature, bool* answer, std::string* error) const {
    if (!queryError_.empty()) {
      if (error) *error = queryError_;
      return false;
    }
    if (answer) *answer = HasSystemFeature(feature);
    return true;
  }
  // Makes every later query fail with `error` (empty: they work again).
  void SetFeatureQueryError(std::string error) { queryError_ = std::move(error); }
  // Vibrates for `milliseconds`: the gamepad's rumble where one is connected, else nothing.
  void Vibrate(int milliseconds);
  void SetVibrator(std::function<void(int)> vibrator) { vibrator_ = std::move(vibrator); }
  int VibrationCount() const { return vibrations_; }

 private:
  bool tv_ = false;
  std::string queryError_;
  std::function<void(int)> vibrator_;
  int vibrations_ = 0;
};

}  // namespace ridgeline
