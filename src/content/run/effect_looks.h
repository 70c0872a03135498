#pragma once
// How the run's effects look: fireworks over a stage gate, the rocket, the bomb and their blasts, tyre
// smoke, skid marks and sprays by surface, the nitro's flames and the fuel radar's arrow.

#include <memory>

#include "content/run/run_tuning.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"

namespace ridgeline::content {

ParticleSettings FireworksLook(const Color& color);
ParticleSettings TyreSmokeLook();
ParticleSettings MudSprayLook();
ParticleSettings SandSprayLook();
// The soft cloud a drift raises on each ground kind (Dirt 0, Asphalt 1, Sand 2).
ParticleSettings DriftDustLook(int groundType);
// Skid marks by the tyre's floor class: 0 asphalt, 1 dirt, 2 sand, 3 snow.
TrailSettings SkidLook(int floorType);
ParticleSettings NitroFlameLook();

// A rocket (or bomb) with its body, collider and controller, tuned by `t`.
ObjectTemplate RocketTemplate(const ProjectileTuning& t);
ObjectTemplate BombTemplate(const ProjectileTuning& t);
ObjectTemplate MuzzleFlashTemplate();
// Fireball, smoke and sparks that burst once.
ObjectTemplate ExplosionTemplate(float radius);
// The radar's arrow model, pointing along +Z.
void BuildRadarArrow(SceneObject& parent);

}  // namespace ridgeline::content
