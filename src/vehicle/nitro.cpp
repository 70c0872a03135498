/*
 * Drives a boost for as long as the component is enabled. Enabling finds the body and tank and
 * starts sound and particles; Update pushes and burns fuel until the timer passes its limit, then
 * disables the component, and OnDisable stops the effects.
 */
#include "vehicle/nitro.h"

#include "core/partners.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"
#include "vehicle/fuel_source.h"
#include "vehicle/rovan_body.h"

namespace ridgeline {

void Nitro::OnEnable() {
  if (!body) body = GetEngine().FindComponent<RovanBody>();
  if (!fuelTank) fuelTank = GetEngine().FindComponent<FuelSource>();
  if (SoundPlayer::current) SoundPlayer::current->Play("nitro");
  for (auto& p : nitroParticles)
    if (p) p->Play();
}

void Nitro::OnDisable() {
  if (SoundPlayer::current) SoundPlayer::current->Stop("nitro");
  for (auto& p : nitroParticles)
    if (p) p->Stop();
}

void Nitro::Update() {
  const float dt = GetEngine().GetTime().deltaTime;
  if (timer > time) {
    if (fuelTank && fuelTank->fuel < 0.1f) fuelTank->fuel = 0.0f;
    SetEnabled(false);  // the rest of this frame still pushes and burns
  }
  timer += dt;
  // Burns one fuel unit per second, whatever the frame rate.
  if (fuelTank) fuelTank->fuel -= dt;
  if (body) body->addForceAcceleration(force);
}

}  // namespace ridgeline
