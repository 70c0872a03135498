#pragma once
// The solid side of an assembled world (see world_scene.h): heightfield colliders with the surfaces'
// physics materials on every ground piece, trigger volumes on the pickups and stage gates, colliders
// on the obstacle pieces and kinematic bodies on the hanging rocks.

#include "content/worlds/generated_world.h"
#include "platform/scene/scene_object.h"

namespace ridgeline::content {

void AddWorldPhysics(SceneObject& root, const GeneratedWorld& world);

}  // namespace ridgeline::content
