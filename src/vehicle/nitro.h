#pragma once
// The nitro boost: a timed forward push on the vehicle body with flames and sound, burning a unit of
// fuel a second on top of the tank's own burn. It works once per level load: its timer never restarts.

#include <vector>

#include "platform/scene/component.h"

namespace ridgeline {

class FuelSource;
class ParticleEmitter;
class RovanBody;

class Nitro : public Component {
 public:
  Nitro() { ReceiveHooks(kHookUpdate); }
  Ref<RovanBody> body;
  std::vector<Ref<ParticleEmitter>> nitroParticles;
  Ref<FuelSource> fuelTank;
  float time = 3.0f;     // seconds of boost
  float force = 600.0f;  // forward acceleration
  float timer = 0.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace ridgeline
