#pragma once
// The vehicle's engine sound: its pitch follows how fast the driven wheels spin.

#include "platform/scene/component.h"

namespace ridgeline {

class AudioEmitter;
class RovanPlayer;

class RovanEffects : public Component {
 public:
  RovanEffects() { ReceiveHooks(kHookUpdate); }
  Ref<RovanPlayer> player;  // the vehicle root's, when unset
  Ref<AudioEmitter> engineSound;
  Ref<AudioEmitter> screechSound;
  float minEnginePitch = 0.7f;
  float minEnginePitchCopy = 0.7f;  // the tuned value, restored by ResetPitch (nitro raises the minimum)
  float maxEnginePitch = 2.0f;
  float pitchSpeed = 4.0f;  // blend rate per second toward the target pitch
  float enginePitch = 0.7f;
  void ResetPitch() { minEnginePitch = minEnginePitchCopy; }
  // Target pitch at a spin ratio (driven wheels' surface speed over their top speed).
  float PitchAt(float spinRatio) const;
  void Start() override;
  void Update() override;
};

}  // namespace ridgeline
