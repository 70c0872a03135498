#pragma once
// The run's objects that are made on the fly: the rocket, the bomb, the muzzle flash and the blast,
// with their looks from the effects file, and the fuel radar's arrow.

#include "content/effects/effect_looks.h"
#include "content/run/run_tuning.h"
#include "platform/scene/engine.h"

namespace ridgeline::content {

// A rocket (or bomb) with its body, collider and controller, tuned by `t`.
ObjectTemplate RocketTemplate(const ProjectileTuning& t, const EffectLooks& looks);
ObjectTemplate BombTemplate(const ProjectileTuning& t, const EffectLooks& looks);
ObjectTemplate MuzzleFlashTemplate(const EffectLooks& looks);
// Fireball, smoke and debris that burst once.
ObjectTemplate ExplosionTemplate(const EffectLooks& looks);
// The radar's arrow model, pointing along +Z.
void BuildRadarArrow(SceneObject& parent, const RgbColor& color);

}  // namespace ridgeline::content
