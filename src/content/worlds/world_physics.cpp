/*
 * Gives an already assembled world its colliders, triggers and rigid bodies in one pass over its
 * named groups. Terrain pieces are matched to the generated chunks by child position, while the
 * other groups are searched for the spot components that BuildWorldScene put on them. Those groups
 * must exist under the root, with their spots filled in, before this runs.
 */
#include "content/worlds/world_physics.h"

#include "content/worlds/world_scene.h"
#include "platform/physics/physics.h"

namespace ridgeline::content {

void AddWorldPhysics(SceneObject& root, const GeneratedWorld& world) {
  // One instance of each surface's material, shared by its pieces: the tyres tell the floor class
  // from the instance's name ("DirtGround (Instance)").
  std::vector<PhysicsMaterialRef> materials;
  // Kept in the order of world.surfaces, because chunk.surface is an index into this list.
  for (const auto& s : world.surfaces)
    materials.push_back(
        PhysicsMaterial::Make(s.physicsMaterial, s.dynamicFriction, s.staticFriction, s.bounciness)
            ->Instantiate());
  SceneObject* terrain = root.FindChild("Terrain");
  // Child k has to be the piece of chunk k, so the pieces must be created in chunk order. The
  // shorter of the two lists ends the loop.
  for (size_t k = 0; k < world.chunks.size() && k < terrain->ChildCount(); ++k) {
    const TerrainChunk& chunk = world.chunks[k];
    auto field = std::make_shared<HeightField>();
    field->columns = chunk.columns;
    field->rows = chunk.rows;
    field->cellSizeX = chunk.cellSizeX;
    field->cellSizeZ = chunk.cellSizeZ;
    field->heights = chunk.heights;
    auto* collider = terrain->Child(k)->AddComponent<TerrainCollider>();
    collider->SetField(std::move(field));
    collider->SetSharedMaterial(materials[chunk.surface]);
  }

  for (auto* coin : root.FindChild("Coins")->GetComponentsInChildren<CoinSpot>()) {
    auto* trigger = coin->Object().AddComponent<SphereCollider>();
    trigger->SetRadius(0.6f);
    trigger->SetTrigger(true);
  }
  for (auto* can : root.FindChild("FuelCans")->GetComponentsInChildren<FuelSpot>()) {
    auto* trigger = can->Object().AddComponent<BoxCollider>();
    trigger->SetSize(Vec3(1.0f, 1.2f, 1.0f));
    trigger->SetTrigger(true);
  }
  for (auto* gate : root.FindChild("Stages")->GetComponentsInChildren<StageGateSpot>()) {
    auto* trigger = gate->Object().AddComponent<BoxCollider>();
    // Raised by half its height, so the box spans 0 to 5 above the gate's origin.
    trigger->SetCenter(Vec3(0.0f, 2.5f, 0.0f));
    trigger->SetSize(Vec3(gate->widthM, 5.0f, 1.0f));
    trigger->SetTrigger(true);
  }
  // Unit-sized shapes: the piece's scale gives them their size.
  for (auto* piece : root.FindChild("Obstacles")->GetComponentsInChildren<ObstaclePieceSpot>(true)) {
    SceneObject& o = piece->Object();
    // A rock with size 2 on each axis ends up with a radius of 0.5 * 2 = 1.
    if (piece->kind == "rock") {
      o.AddComponent<SphereCollider>()->SetRadius(0.5f);
    } else if (piece->kind == "log") {
      auto* c = o.AddComponent<CapsuleCollider>();
      c->SetDirection(0);
      c->SetRadius(0.5f);
      c->SetHeight(1.0f);
    } else {
      // Any kind other than "rock" and "log" gets a box.
      o.AddComponent<BoxCollider>()->SetSize(Vec3(1.0f));
    }
  }
  // Unlike the obstacle pieces, rocks are not scaled when they are built, so the radius is used as
  // it is.
  for (auto* rock : root.FindChild("Rocks")->GetComponentsInChildren<FallingRockSpot>()) {
    SceneObject& o = rock->Object();
    auto* body = o.AddComponent<RigidBody>();
    body->SetMass(rock->massKg);
    body->SetKinematic(true);  // hangs still until it is pushed
    body->SetAngularDrag(rock->angularDrag);
    o.AddComponent<SphereCollider>()->SetRadius(rock->radius);
  }
}

}  // namespace ridgeline::content
