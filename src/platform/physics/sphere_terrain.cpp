#include "platform/physics/sphere_terrain.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <new>

namespace ridgeline::physics_detail {
namespace {

// Closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  btVector3 bp = p - b;
  btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  btVector3 cp = p - c;
  btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  btScalar denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// The field's triangles meet at edges that a smooth surface does not have. A tyre resting on one
// triangle also reaches the edges and corners of its neighbours, whose closest points give normals
// tilted against the rolling direction: each one kicked the tyre up (tyres on a flat field were off
// the ground in over half the steps at 13 m/s). So the contacts of one test are gathered first, and
// an edge or corner point that a face under the sphere already covers is dropped. Points on a crest,
// where the sphere is over no face, and on a rise ahead stay.
struct TriangleTester : btTriangleCallback {
  struct Candidate {
    btVector3 tri[3];
    btVector3 closest;  // field frame
    btVector3 normal;   // field frame, toward the sphere
    btScalar depth;
    int partId, triangleIndex;
    bool onFace;  // the sphere's centre lies over the triangle's face
  };
  static constexpr int kMaxCandidates = 48;

  btVector3 centre;  // in the field's frame
  btScalar radius = 0, reach = 0;
  const btTransform* field = nullptr;
  btManifoldResult* out = nullptr;
  bool sphereFirst = true;
  bool triggerOnly = false;  // a trigger only needs to know it touches
  btScalar touchDistance = 0;
  bool touched = false;
  Candidate candidates[kMaxCandidates];
  int count = 0;

  void processTriangle(btVector3* tri, int partId, int triangleIndex) override {
    if (triggerOnly && touched) return;
    btVector3 face = (tri[1] - tri[0]).cross(tri[2] - tri[0]);
    btScalar faceLength = face.length();
    if (faceLength <= SIMD_EPSILON) return;
    face /= faceLength;
    if (face.y() < 0) face = -face;  // the field's up side
    btScalar height = (centre - tri[0]).dot(face);
    if (height > reach || height < -reach) return;
    btVector3 closest = ClosestOnTriangle(centre, tri[0], tri[1], tri[2]);
    btVector3 normal;
    btScalar distance;
    btVector3 onPlane = centre - face * height;
    const bool onFace = (closest - onPlane).length2() < btScalar(1e-8);
    if (height < 0 && onFace) {
      // Centre below the surface over this triangle: push out along its face, never further in.
      normal = face;
      distance = height;
      closest = onPlane;
    } else {
      btVector3 toCentre = centre - closest;
      btScalar d2 = toCentre.length2();
      if (d2 > reach * reach) return;
      distance = btSqrt(d2);
      normal = distance > SIMD_EPSILON ? toCentre / distance : face;
    }
    btScalar depth = distance - radius;
    if (depth <= touchDistance) touched = true;
    if (triggerOnly || count == kMaxCandidates) return Add(closest, normal, depth, partId, triangleIndex);
    candidates[count++] = {{tri[0], tri[1], tri[2]}, closest, normal, depth, partId, triangleIndex, onFace};
  }

  // After the field has handed over every triangle near the sphere.
  void Finish() {
    for (int i = 0; i < count; ++i)
      if (candidates[i].onFace) faces[faceCount++] = i;
    for (int i = 0; i < count; ++i) {
      const Candidate& c = candidates[i];
      if (!c.onFace && HeldByAFace(c.closest, i)) continue;
      Add(c.closest, c.normal, c.depth, c.partId, c.triangleIndex);
    }
  }

 private:
  // A point on or under the plane of a face the sphere sits over can never be reached before that
  // face: the face's contact already keeps the sphere off it.
  int faces[kMaxCandidates];  // the candidates the sphere sits over
  int faceCount = 0;

  bool HeldByAFace(const btVector3& point, int self) const {
    for (int j = 0; j < faceCount; ++j) {
      const int k = faces[j];
      const Candidate& f = candidates[k];
      if (k == self) continue;
      if ((point - f.closest).dot(f.normal) <= btScalar(1e-4)) return true;
    }
    return false;
  }

  void Add(const btVector3& closest, const btVector3& normal, btScalar depth, int partId, int triangleIndex) {
    btVector3 n = field->getBasis() * normal;
    btVector3 onField = (*field)(closest);
    if (sphereFirst) {
      out->setShapeIdentifiersB(partId, triangleIndex);
      out->addContactPoint(n, onField, depth);
    } else {
      out->setShapeIdentifiersA(partId, triangleIndex);
      out->addContactPoint(-n, onField + n * depth, depth);
    }
  }
};

class SphereTerrainAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  SphereTerrainAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                         const btCollisionObjectWrapper* b, bool swapped)
      : btActivatingCollisionAlgorithm(ci, a, b), swapped_(swapped) {}
  ~SphereTerrainAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo&, btManifoldResult* out) override {
    const btCollisionObjectWrapper* sphereW = swapped_ ? w1 : w0;
    const btCollisionObjectWrapper* fieldW = swapped_ ? w0 : w1;
    if (!manifold_)
      manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
    out->setPersistentManifold(manifold_);
    const auto* sphere = static_cast<const btSphereShape*>(sphereW->getCollisionShape());
    const auto* field = static_cast<const btHeightfieldTerrainShape*>(fieldW->getCollisionShape());
    TriangleTester t;
    t.field = &fieldW->getWorldTransform();
    t.centre = t.field->invXform(sphereW->getWorldTransform().getOrigin());
    t.radius = sphere->getRadius();
    t.reach = t.radius + manifold_->getContactBreakingThreshold();
    t.out = out;
    t.sphereFirst = !swapped_;
    t.triggerOnly =
        !w0->getCollisionObject()->hasContactResponse() || !w1->getCollisionObject()->hasContactResponse();
    btVector3 extent(t.reach, t.reach, t.reach);
    // A trigger almost always touches the cell right under its centre: try that one first.
    if (t.triggerOnly) {
      btVector3 pin(btScalar(1e-3), t.reach, btScalar(1e-3));
      field->processAllTriangles(&t, t.centre - pin, t.centre + pin);
    }
    if (!t.touched) field->processAllTriangles(&t, t.centre - extent, t.centre + extent);
    t.Finish();
    if (manifold_->getNumContacts()) out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // continuous detection of tyres is left to sub-steps
  }

  void getAllContactManifolds(btManifoldArray& manifoldArray) override {
    if (manifold_) manifoldArray.push_back(manifold_);
  }

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;
};

}  // namespace

btCollisionAlgorithm* SphereTerrainCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereTerrainAlgorithm));
  return new (mem) SphereTerrainAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace ridgeline::physics_detail
