#pragma once
// Ready-made particle and trail looks: starting points that content tunes further.

#include "platform/render/render_world.h"

namespace ridgeline::effects {

ParticleSettings Smoke();                   // grey puffs that rise, grow and fade (tyre smoke, exhaust)
ParticleSettings Dust(const Color& color);  // ground spray thrown back (sand, mud)
ParticleSettings Sand();
ParticleSettings Mud();
ParticleSettings Flames();     // additive, short-lived (nitro, burners)
ParticleSettings Fireworks();  // one additive burst of coloured sparks that fall
ParticleSettings Explosion();  // a fireball burst with smoke
TrailSettings SkidMark();      // dark, flat, kept for ever
TrailSettings Streak();        // a bright fading ribbon (rocket trail, light streak)

}  // namespace ridgeline::effects
