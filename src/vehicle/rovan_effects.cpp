#include "vehicle/rovan_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/base/math.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/rovan_player.h"
#include "vehicle/rovan_wheel.h"

namespace ridgeline {

float RovanEffects::PitchAt(float spinRatio) const {
  return minEnginePitch + (maxEnginePitch - minEnginePitch) * Clamp01(std::fabs(spinRatio));
}

void RovanEffects::Start() {
  if (!player) player = Object().GetComponentInParent<RovanPlayer>();
  if (!player) player = GetEngine().FindComponent<RovanPlayer>();
  minEnginePitchCopy = minEnginePitch;
  enginePitch = minEnginePitch;
}

void RovanEffects::Update() {
  RovanPlayer* p = player.get();
  if (!p || !p->initialized()) return;
  float spin = 0.0f, top = 0.0f;
  for (auto& w : p->wheels) {
    if (!w || !w->motorEnabled || !w->initialized()) continue;
    spin = std::max(spin, std::fabs(w->getForwardSpinVelocity()));
    top = std::max(top, w->motorMaxSpeed);
  }
  float target = PitchAt(top > 0 ? spin / top : 0.0f);
  float k = Clamp01(pitchSpeed * GetEngine().GetTime().deltaTime);
  enginePitch += (target - enginePitch) * k;
  if (AudioEmitter* e = engineSound.get()) e->Source().SetPitch(enginePitch);
}

}  // namespace ridgeline
