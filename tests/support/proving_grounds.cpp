/*
 * Builds the grounds that vehicles are driven on: a flat box, a tilted ramp behind a flat
 * approach, and a heightfield of swells. Each builder creates scene objects in the given engine,
 * adds colliders and passes them through Tagged, which sets the ground tag and material.
 * HillsHeight is the single source of the hills' shape, so a caller placing things on them gets
 * the same heights as the collider's samples.
 */
#include "support/proving_grounds.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

namespace {

SceneObject* Tagged(SceneObject* o, Collider* c) {
  o->SetTag("Ground");
  c->SetSharedMaterial(PhysicsMaterial::Make("DirtGround", 1.0f, 1.0f));
  c->Material();  // instanced, as the ground pieces' materials are
  return o;
}

}  // namespace

SceneObject* BuildFlatGround(Engine& engine, float size) {
  SceneObject* g = engine.CreateObject("Flat ground");
  g->SetPosition(Vec3(0, -0.5f, 0));
  auto* box = g->AddComponent<BoxCollider>();
  box->SetSize(Vec3(size, 1.0f, size));
  return Tagged(g, box);
}

SceneObject* BuildSlope(Engine& engine, float degrees, float length) {
  SceneObject* holder = engine.CreateObject("Slope");
  SceneObject* flat = engine.CreateObject("Slope approach", holder);
  flat->SetPosition(Vec3(0, -0.5f, -50.0f));
  auto* fb = flat->AddComponent<BoxCollider>();
  fb->SetSize(Vec3(60, 1, 100));
  Tagged(flat, fb);
  SceneObject* ramp = engine.CreateObject("Slope ramp", holder);
  // The centre offset is rotated along with the box, so the near edge of the top face stays at the
  // origin for any angle. It meets the approach there, whose top is at y = 0 and whose far end is
  // at -50 + 100 / 2 = 0.
  Quat tilt = AngleAxisDegrees(-degrees, Vec3(1, 0, 0));  // nose up along +z
  ramp->SetRotation(tilt);
  ramp->SetPosition(tilt * Vec3(0, -0.5f, length * 0.5f));
  auto* rb = ramp->AddComponent<BoxCollider>();
  rb->SetSize(Vec3(60, 1, length));
  Tagged(ramp, rb);
  return holder;
}

float HillsHeight(float x, float z, float amplitude, float wavelength) {
  // Flat run-in for the first 20 m, then swells that vary a little across the track.
  float ramp = std::clamp((z - 20.0f) / 20.0f, 0.0f, 1.0f);
  float k = 2.0f * kPi / wavelength;
  return ramp * amplitude * (std::sin(k * z) + 0.3f * std::sin(0.5f * k * z + 0.2f * x));
}

SceneObject* BuildHills(Engine& engine, float length, float amplitude, float wavelength) {
  auto field = std::make_shared<HeightField>();
  field->cellSizeX = 1.0f;
  field->cellSizeZ = 1.0f;
  field->columns = 41;
  // One sample per metre from z = -40 to z = length, both ends included: a length of 600 gives 641
  // rows, the last at -40 + 640 = 600.
  field->rows = static_cast<int>(length) + 41;
  field->heights.resize(static_cast<size_t>(field->columns) * field->rows);
  const float x0 = -20.0f, z0 = -40.0f;
  for (int r = 0; r < field->rows; ++r)
    for (int c = 0; c < field->columns; ++c)
      field->heights[static_cast<size_t>(r) * field->columns + c] =
          HillsHeight(x0 + c, z0 + r, amplitude, wavelength);
  SceneObject* g = engine.CreateObject("Hills");
  g->SetPosition(Vec3(x0, 0, z0));
  auto* tc = g->AddComponent<TerrainCollider>();
  tc->SetField(field);
  return Tagged(g, tc);
}

}  // namespace ridgeline
