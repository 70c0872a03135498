/*
 * Fills settings structs for particle and trail looks and returns each by value, so a caller can
 * change its copy freely. Particle tables over life are keyed by age from 0 to 1, and the frame
 * builder multiplies them into the particle's own colour and size, so a white entry leaves the
 * start colour as it was. Sand and Mud are Dust with a fixed colour. Each particle cap sits above
 * what the rate and the longest lifetime, or the burst, can keep alive.
 */
#include "platform/render/effects.h"

namespace ridgeline::effects {

ParticleSettings Smoke() {
  ParticleSettings s;
  s.duration = 1.0f;
  s.rateOverTime = 25.0f;
  s.startLifetime = {1.2f, 2.0f};
  s.startSpeed = {0.6f, 1.4f};
  s.startSize = {0.5f, 0.9f};
  s.startColor = Color(0.78f, 0.78f, 0.78f, 0.55f);
  s.startColorAlt = Color(0.62f, 0.62f, 0.64f, 0.45f);
  s.acceleration = Vec3(0.0f, 0.8f, 0.0f);
  s.drag = 0.8f;
  s.coneAngleDegrees = 25.0f;
  s.colorOverLife = {{0.0f, Color(1, 1, 1, 0.0f)}, {0.15f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};
  // A puff born at size 0.9 starts at 0.54 and ends at 2.34.
  s.sizeOverLife = {{0.0f, 0.6f}, {1.0f, 2.6f}};
  s.spinDegrees = 40.0f;
  s.maxParticles = 200;
  return s;
}

ParticleSettings Dust(const Color& color) {
  ParticleSettings s;
  s.duration = 1.0f;
  s.rateOverTime = 40.0f;
  s.startLifetime = {0.5f, 0.9f};
  s.startSpeed = {2.5f, 5.0f};
  s.startSize = {0.15f, 0.35f};
  s.startColor = color;
  // The alternate colour goes a quarter of the way to black at the same alpha: the red of Sand,
  // 0.86, becomes 0.645.
  s.startColorAlt = LerpColor(color, Color(0, 0, 0, color.a), 0.25f);
  s.acceleration = Vec3(0.0f, -9.81f, 0.0f);
  s.coneAngleDegrees = 30.0f;
  s.colorOverLife = {{0.0f, Color(1, 1, 1, 1)}, {0.7f, Color(1, 1, 1, 0.8f)}, {1.0f, Color(1, 1, 1, 0)}};
  s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 1.8f}};
  s.maxParticles = 150;
  return s;
}

ParticleSettings Sand() { return Dust(Color(0.86f, 0.74f, 0.50f, 0.9f)); }
ParticleSettings Mud() { return Dust(Color(0.36f, 0.25f, 0.15f, 1.0f)); }

ParticleSettings Flames() {
  ParticleSettings s;
  s.duration = 1.0f;
  s.rateOverTime = 60.0f;
  s.startLifetime = {0.25f, 0.45f};
  s.startSpeed = {2.0f, 3.5f};
  s.startSize = {0.25f, 0.45f};
  s.startColor = Color(1.0f, 0.75f, 0.3f, 1.0f);
  s.startColorAlt = Color(1.0f, 0.45f, 0.1f, 1.0f);
  s.coneAngleDegrees = 8.0f;
  s.colorOverLife = {
      {0.0f, Color(1, 1, 1, 1)}, {0.6f, Color(1.0f, 0.5f, 0.3f, 0.7f)}, {1.0f, Color(0.6f, 0.1f, 0.05f, 0)}};
  s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.3f}};
  s.blend = BlendMode::Additive;
  s.maxParticles = 120;
  s.followEmitter = true;
  return s;
}

ParticleSettings Fireworks() {
  ParticleSettings s;
  s.duration = 2.5f;
  // With no looping and no steady rate, the single burst at time zero emits all 120 sparks.
  s.looping = false;
  s.rateOverTime = 0.0f;
  s.bursts = {{0.0f, 120}};
  s.shape = EmitterShape::Sphere;
  s.shapeRadius = 0.2f;
  s.startLifetime = {1.2f, 2.0f};
  s.startSpeed = {6.0f, 9.0f};
  s.startSize = {0.25f, 0.4f};
  s.startColor = Color(1.0f, 0.35f, 0.6f, 1.0f);
  s.startColorAlt = Color(0.4f, 0.8f, 1.0f, 1.0f);
  s.acceleration = Vec3(0.0f, -4.0f, 0.0f);
  s.drag = 1.2f;
  s.colorOverLife = {{0.0f, Color(1, 1, 1, 1)}, {0.8f, Color(1, 1, 1, 0.8f)}, {1.0f, Color(1, 1, 1, 0)}};
  s.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.4f}};
  s.blend = BlendMode::Additive;
  s.maxParticles = 200;
  return s;
}

ParticleSettings Explosion() {
  ParticleSettings s;
  s.duration = 1.5f;
  s.looping = false;
  s.rateOverTime = 0.0f;
  s.bursts = {{0.0f, 60}};
  s.shape = EmitterShape::Sphere;
  s.shapeRadius = 0.6f;
  s.startLifetime = {0.5f, 1.1f};
  s.startSpeed = {2.0f, 6.0f};
  s.startSize = {1.0f, 2.0f};
  s.startColor = Color(1.0f, 0.8f, 0.4f, 1.0f);
  s.startColorAlt = Color(1.0f, 0.4f, 0.1f, 1.0f);
  s.acceleration = Vec3(0.0f, 1.5f, 0.0f);
  s.drag = 2.5f;
  s.colorOverLife = {
      {0.0f, Color(1, 1, 1, 1)}, {0.3f, Color(1.0f, 0.5f, 0.2f, 0.9f)}, {1.0f, Color(0.2f, 0.2f, 0.2f, 0)}};
  s.sizeOverLife = {{0.0f, 0.6f}, {1.0f, 2.0f}};
  s.spinDegrees = 90.0f;
  s.blend = BlendMode::Additive;
  s.maxParticles = 100;
  return s;
}

TrailSettings SkidMark() {
  TrailSettings t;
  // AppendTrail reads zero as no fixed fade time: ages are then scaled by the trail's own span,
  // and equal start and end colours make them irrelevant.
  t.time = 0.0f;
  t.width = 0.28f;
  t.startColor = Color(0.08f, 0.08f, 0.08f, 0.7f);
  t.endColor = Color(0.08f, 0.08f, 0.08f, 0.7f);
  t.minVertexDistance = 0.2f;
  t.alignment = TrailAlignment::Flat;
  return t;
}

TrailSettings Streak() {
  TrailSettings t;
  // Colour runs from the start to the transparent end colour over this time, so a point 0.4 older
  // than the newest is halfway.
  t.time = 0.8f;
  t.width = 0.35f;
  t.startColor = Color(1.0f, 0.9f, 0.6f, 1.0f);
  t.endColor = Color(1.0f, 0.4f, 0.1f, 0.0f);
  t.minVertexDistance = 0.1f;
  t.blend = BlendMode::Additive;
  return t;
}

}  // namespace ridgeline::effects
