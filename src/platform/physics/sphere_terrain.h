#pragma once
// Sphere against height field, the pair every tyre and the pickup volume meet each sub-step. Bullet's
// general path builds a triangle shape and looks up an algorithm for every cell under the sphere; this
// one tests the field's triangles directly (same triangulation, same manifold rules).

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace ridgeline::physics_detail {

struct SphereTerrainCreateFunc : btCollisionAlgorithmCreateFunc {
  // Non-swapped: the sphere is the pair's first object.
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override;
};

}  // namespace ridgeline::physics_detail
