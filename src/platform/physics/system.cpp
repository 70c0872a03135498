// PhysicsSystem: the engine-facing side (steps, gravity, settings) and the queries.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

using namespace physics_detail;

PhysicsSystem::PhysicsSystem(Engine& engine, PhysicsSettings settings)
    : engine_(engine), settings_(settings) {
  // Both counts are raised to at least one before the World is made, because its constructor reads
  // the solver iterations from these settings.
  settings_.subSteps = std::max(1, settings_.subSteps);
  settings_.solverIterations = std::max(1, settings_.solverIterations);
  world_ = std::make_unique<World>(*this);
}

PhysicsSystem::~PhysicsSystem() {
  engine_.RemoveSystem(this);
  world_.reset();
}

void PhysicsSystem::FixedStep(float dt) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative steps;
  // the step counter stays put for a rejected step.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  world_->Step(dt);
  ++steps_;
}

void PhysicsSystem::Render() { world_->Render(); }

void PhysicsSystem::SetSubSteps(int n) { settings_.subSteps = std::max(1, n); }

void PhysicsSystem::SetSolverIterations(int n) {
  settings_.solverIterations = std::max(1, n);
  world_->world.getSolverInfo().m_numIterations = settings_.solverIterations;
}

Vec3 PhysicsSystem::Gravity() const { return FromBt(world_->world.getGravity()); }

void PhysicsSystem::SetGravity(const Vec3& g) {
  // One test covers three components: a NaN or an infinity in one makes the sum non-finite, and
  // opposite infinities add up to NaN. The old gravity stays in force.
  if (!std::isfinite(g.x + g.y + g.z)) {
    log::Warning("physics: ignored non-finite gravity");
    return;
  }
  world_->world.setGravity(ToBt(g));
}

void PhysicsSystem::Sync() { world_->Sync(); }

namespace {

bool IsTriggerObject(const btCollisionObject* o) {
  return o && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// Gathers every object the ray meets instead of only the closest. Bullet clips the ray to the
// fraction that addSingleResult returns, and m_closestHitFraction keeps its starting value of 1
// here, so later hits are not cut off.
struct RayCollector : btCollisionWorld::RayResultCallback {
  struct Hit {
    const btCollisionObject* object;
    int index;
    float fraction;
    btVector3 normal;
  };
  bool ignoreTriggers = false;
  std::vector<Hit> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (ignoreTriggers && IsTriggerObject(o)) return false;
    return o && o->getUserPointer() && btCollisionWorld::RayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex; RaycastAll hands it
    // to Link::At to find the collider. Without shape info it is -1.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({r.m_collisionObject, index, static_cast<float>(r.m_hitFraction), n});
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: every hit
  }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  bool ignoreTriggers = false;
  std::vector<Collider*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (ignoreTriggers && IsTriggerObject(o)) return false;
    return o && o->getUserPointer();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points where the shapes are close but still apart; a positive distance
    // means a gap, so it is no overlap.
    if (cp.getDistance() > 0) return 0;
    // Bullet may put the probe on either side of the pair, so the side is found by pointer and the
    // child index is taken from the opposite one.
    bool firstIsSelf = w0->getCollisionObject() == self;
    const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = firstIsSelf ? index1 : index0;
    auto* link = static_cast<const Link*>(other->getUserPointer());
    // A slot may be null, since DetachFromBody clears a removed collider's entry until the shape
    // is rebuilt. One collider can yield several contact points, hence the search before adding.
    if (Collider* c = link ? link->At(index) : nullptr)
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

}  // namespace

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                  float maxDistance, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  if (!(len > 1e-9f) || !std::isfinite(len) || !(maxDistance > 0.0f) ||
      !std::isfinite(origin.x + origin.y + origin.z))
    return out;
  world_->Sync(false);
  // An infinite maxDistance passes the check above and becomes 1e6 here, which keeps the end point
  // finite. Fractions are scaled by this reduced length: a hit at 0.00002 of it lies 20 units
  // away.
  maxDistance = std::min(maxDistance, 1.0e6f);
  Vec3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  RayCollector cb;
  cb.ignoreTriggers = triggers == QueryTriggers::Ignore;
  world_->world.rayTest(from, to, cb);
  // One hit per collider, the nearest (a ray along a grid edge reports a surface twice).
  std::unordered_map<Collider*, size_t> seen;
  for (const auto& h : cb.hits) {
    auto* link = static_cast<const Link*>(h.object->getUserPointer());
    Collider* c = link ? link->At(h.index) : nullptr;
    if (!c) continue;
    RaycastHit hit;
    hit.collider = c;
    hit.object = &c->Object();
    hit.rigidbody = link->body ? link->body : c->AttachedRigidbody();
    hit.distance = h.fraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(FromBt(h.normal));
    hit.isTrigger = c->IsTrigger();
    // The map holds each collider's position in out, so a nearer hit replaces the earlier one in
    // place: hits at 7 and then 5 leave one entry at 5.
    auto [it, fresh] = seen.try_emplace(c, out.size());
    if (fresh)
      out.push_back(hit);
    else if (hit.distance < out[it->second].distance)
      out[it->second] = hit;
  }
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                            QueryTriggers triggers) {
  auto hits = RaycastAll(origin, direction, maxDistance, triggers);
  if (hits.empty()) return false;
  if (hit) *hit = hits.front();
  return true;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& center, float radius,
                                                    QueryTriggers triggers) {
  if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(center.x + center.y + center.z)) return {};
  world_->Sync(false);
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector cb;
  cb.self = &probe;
  cb.ignoreTriggers = triggers == QueryTriggers::Ignore;
  world_->world.contactTest(&probe, cb);
  return cb.found;
}

void PhysicsSystem::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (!a.state_ || !b.state_) {
    log::Warning("physics: IgnoreCollision needs two enabled colliders in a physics world (\"",
                 a.Object().Name(), "\", \"", b.Object().Name(), "\")");
    return;
  }
  // The ids are put in ascending order so that (a, b) and (b, a) share one entry: ids 7 and 3 give
  // (3, 7) either way.
  auto key = std::minmax(a.state_->id, b.state_->id);
  std::pair<int, int> k(key.first, key.second);
  if (ignore) {
    world_->ignored.insert(k);
    world_->ignoresDirty = true;
  } else if (world_->ignored.erase(k)) {
    // Bullet keeps this flag per collision object, so it is cleared on both sides. ObjectOf gives
    // null for a collider whose object is not in the world, and the flags are then left alone.
    if (btCollisionObject* oa = world_->ObjectOf(a))
      if (btCollisionObject* ob = world_->ObjectOf(b)) {
        oa->setIgnoreCollisionCheck(ob, false);
        ob->setIgnoreCollisionCheck(oa, false);
      }
    world_->ignoresDirty = true;
  }
}

bool PhysicsSystem::IsIgnoringCollision(const Collider& a, const Collider& b) const {
  if (!a.state_ || !b.state_) return false;
  auto key = std::minmax(a.state_->id, b.state_->id);
  return world_->ignored.count({key.first, key.second}) != 0;
}

}  // namespace ridgeline
