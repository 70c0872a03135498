// Bullet shapes from collider components, and the frames they sit in.

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace ridgeline::physics_detail {

namespace {

// Turns a collider component into a Bullet shape plus an offset, and gives the frames these are
// placed in. BuildShape folds the object's scale into both, so callers only chain rigid
// transforms: the object's pose, then the offset. The mesh or height field behind a shape is kept
// in the same Shape, because Bullet reads triangles and heights in place.
float MaxAbs(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

}  // namespace

btTransform ObjectTransform(const SceneObject& o) {
  return btTransform(ToBt(o.Rotation()), ToBt(o.Position()));
}

// Bullet puts a body's origin at its centre of mass, so com is applied in the object's own axes,
// after its pose. An unturned object at (0, 5, 0) with com (0, -1, 0) gives a body at (0, 4, 0).
btTransform BodyTransform(const SceneObject& o, const Vec3& com) {
  return ObjectTransform(o) * Translation(com);
}

// False means there is nothing to build from, such as a mesh without vertices or terrain without a
// field; out is then a default Shape. Only meshes look at dynamic.
bool BuildShape(const Collider& c, const Vec3& scale, bool dynamic, Shape& out) {
  out = Shape();
  Vec3 s = glm::abs(scale);
  switch (c.Kind()) {
    case ColliderKind::Sphere: {
      auto& sc = static_cast<const SphereCollider&>(c);
      out.shape = std::make_unique<btSphereShape>(sc.Radius() * MaxAbs(s));
      out.offset = Translation(sc.Center() * s);
      return true;
    }
    case ColliderKind::Box: {
      auto& bc = static_cast<const BoxCollider&>(c);
      out.shape = std::make_unique<btBoxShape>(ToBt(bc.Size() * s * 0.5f));
      out.offset = Translation(bc.Center() * s);
      return true;
    }
    case ColliderKind::Capsule: {
      auto& cc = static_cast<const CapsuleCollider&>(c);
      int d = cc.Direction();
      float axisScale = s[d], radial = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
      float r = cc.Radius() * radial;
      // Bullet wants the length between the cap centres, not the full height. Height 2 and radius
      // 0.5 along y at scale (1, 2, 3) give r = 1.5 and a length of 4 - 3 = 1. A capsule shorter
      // than its caps becomes a sphere.
      float cylinder = std::max(cc.Height() * axisScale - 2.0f * r, 0.0f);
      if (d == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (d == 1)
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      out.offset = Translation(cc.Center() * s);
      return true;
    }
    case ColliderKind::Mesh: {
      auto& mc = static_cast<const MeshCollider&>(c);
      if (!mc.Mesh() || mc.Mesh()->vertices.empty()) return false;
      out.mesh = mc.Mesh();
      bool triangles = !mc.Convex() && !dynamic && out.mesh->indices.size() >= 3;
      if (!mc.Convex() && dynamic)
        log::Warning("physics: triangle mesh on moving body \"", c.Object().Name(),
                     "\" collides as its convex hull");
      if (triangles) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(out.mesh->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(out.mesh->indices.data());
        part.m_triangleIndexStride = 3 * sizeof(uint32_t);
        part.m_numVertices = static_cast<int>(out.mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(out.mesh->vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        out.meshArray = std::make_unique<btTriangleIndexVertexArray>();
        out.meshArray->addIndexedMesh(part, PHY_INTEGER);
        auto tri = std::make_unique<btBvhTriangleMeshShape>(out.meshArray.get(), true);
        tri->setLocalScaling(ToBt(s));
        out.shape = std::move(tri);
      } else {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : out.mesh->vertices) hull->addPoint(ToBt(v), false);
        // The points were added without updating the bounds, so they are worked out once here.
        hull->recalcLocalAabb();
        hull->setLocalScaling(ToBt(s));
        out.shape = std::move(hull);
      }
      return true;
    }
    case ColliderKind::Terrain: {
      auto& tc = static_cast<const TerrainCollider&>(c);
      if (!tc.Field()) return false;
      out.field = tc.Field();
      const HeightField& f = *out.field;
      auto [lo, hi] = std::minmax_element(f.heights.begin(), f.heights.end());
      float minH = *lo, maxH = *hi;
      // Keeps a level field from having a height range of zero: one at height 2 gets 2 to 2.0001.
      // The offset below uses the same range.
      if (maxH - minH < 1e-4f) maxH = minH + 1e-4f;
      auto hf = std::make_unique<btHeightfieldTerrainShape>(f.columns, f.rows, f.heights.data(), minH, maxH,
                                                            1, false);
      hf->setLocalScaling(btVector3(f.cellSizeX * s.x, s.y, f.cellSizeZ * s.z));
      out.shape = std::move(hf);
      // Bullet centres the field on its bounds; ours starts at the object.
      out.offset = Translation(Vec3((f.columns - 1) * f.cellSizeX * 0.5f * s.x, (minH + maxH) * 0.5f * s.y,
                                    (f.rows - 1) * f.cellSizeZ * 0.5f * s.z));
      return true;
    }
  }
  return false;
}

}  // namespace ridgeline::physics_detail
