// Contact reports: materials combined per contact point, triggers looked at once a step, and the
// step's manifolds turned into per-pair Enter/Stay/Exit hooks (the bookkeeping is ContactPairs').

#include <algorithm>

#include "platform/physics/physics_internal.h"
#include "platform/scene/scene_object.h"

namespace ridgeline::physics_detail {

namespace {

const PhysicsMaterial& MaterialOf(const Collider* c) {
  static const PhysicsMaterial kDefault;
  return c && c->SharedMaterial() ? *c->SharedMaterial() : kDefault;
}

float Combine(float a, float b, PhysicsMaterialCombine mode) {
  switch (mode) {
    case PhysicsMaterialCombine::Minimum:
      return std::min(a, b);
    case PhysicsMaterialCombine::Multiply:
      return a * b;
    case PhysicsMaterialCombine::Maximum:
      return std::max(a, b);
    case PhysicsMaterialCombine::Average:
      break;
  }
  return (a + b) * 0.5f;
}

const Link* LinkOf(const btCollisionObject* o) {
  return o ? static_cast<const Link*>(o->getUserPointer()) : nullptr;
}

// Bullet has one Coulomb coefficient per contact: it gets the larger of static and dynamic friction
// (the grip a rolling tyre has), combined as the materials ask.
void CombineMaterials(btManifoldPoint& cp, const Collider* c0, const Collider* c1) {
  const PhysicsMaterial& m0 = MaterialOf(c0);
  const PhysicsMaterial& m1 = MaterialOf(c1);
  float f0 = std::max(m0.staticFriction, m0.dynamicFriction),
        f1 = std::max(m1.staticFriction, m1.dynamicFriction);
  cp.m_combinedFriction = Combine(f0, f1, std::max(m0.frictionCombine, m1.frictionCombine));
  cp.m_combinedRestitution =
      Combine(m0.bounciness, m1.bounciness, std::max(m0.bounceCombine, m1.bounceCombine));
}

// Triggers push nothing, so only the last sub-step's overlaps matter (the step reports contacts once).
thread_local bool tTriggersThisSubStep = true;

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  if (!tTriggersThisSubStep) {
    auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
  const Link* l0 = LinkOf(w0->getCollisionObject());
  const Link* l1 = LinkOf(w1->getCollisionObject());
  CombineMaterials(cp, l0 ? l0->At(index0) : nullptr, l1 ? l1->At(index1) : nullptr);
  return true;
}

}  // namespace

void InstallContactCallbacks(btCollisionDispatcher& dispatcher) {
  gContactAddedCallback = &ContactAdded;
  dispatcher.setNearCallback(&NearCallback);
}

void ReportTriggersThisSubStep(bool on) { tTriggersThisSubStep = on; }

void World::Contacts() {
  pairs.BeginStep([](Collision& c) {
    c.contacts.clear();
    c.impulse = Vec3(0.0f);
  });
  const float threshold = sys.settings_.contactDistance;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* man = dispatcher.getManifoldByIndexInternal(m);
    const int n = man->getNumContacts();
    if (n == 0) continue;
    const Link* l0 = LinkOf(man->getBody0());
    const Link* l1 = LinkOf(man->getBody1());
    if (!l0 || !l1) continue;
    for (int i = 0; i < n; ++i) {
      btManifoldPoint& pt = man->getContactPoint(i);
      Collider* c0 = l0->At(pt.m_index0);
      Collider* c1 = l1->At(pt.m_index1);
      // Persistent points keep what they were given when added: refresh it, so material edits (a
      // tyre upgrade) take effect at the next step.
      CombineMaterials(pt, c0, c1);
      if (pt.getDistance() > threshold) continue;
      if (!c0 || !c1 || c0 == c1 || !c0->state_ || !c1->state_) continue;
      int id0 = c0->state_->id, id1 = c1->state_->id;
      if (!ignored.empty() && ignored.count(ColliderPairs::Key(id0, id1))) continue;
      ColliderPairs::Pair& p = pairs.Touch(id0, *c0, id1, *c1, c0->IsTrigger() || c1->IsTrigger());
      // Bullet's normal points from body1 toward body0.
      bool zeroIsA = p.a.get() == c0;
      Vec3 normalToward0 = FromBt(pt.m_normalWorldOnB);
      Vec3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      Vec3 impulse = normalToward0 * pt.getAppliedImpulse();
      ContactPoint cpA{point, zeroIsA ? normalToward0 : -normalToward0, pt.getDistance(), p.a.get(),
                       p.b.get()};
      ContactPoint cpB{point, -cpA.normal, pt.getDistance(), p.b.get(), p.a.get()};
      p.forA.contacts.push_back(cpA);
      p.forB.contacts.push_back(cpB);
      p.forA.impulse += zeroIsA ? impulse : -impulse;
      p.forB.impulse -= zeroIsA ? impulse : -impulse;
    }
  }

  auto fill = [](Collision& c, Collider& other, Collider& self) {
    c.collider = &other;
    c.object = &other.Object();
    c.rigidbody = other.AttachedRigidbody();
    c.tag = other.Object().Tag();
    c.material = other.SharedMaterial();
    RigidBody* mine = self.AttachedRigidbody();
    Vec3 v0 = mine ? mine->Velocity() : Vec3(0.0f);
    Vec3 v1 = c.rigidbody ? c.rigidbody->Velocity() : Vec3(0.0f);
    c.relativeVelocity = v0 - v1;
  };
  auto prepare = [&](ColliderPairs::Pair& p) {
    if (p.trigger) return;
    fill(p.forA, *p.b, *p.a);
    fill(p.forB, *p.a, *p.b);
  };
  // The hooks of the collider's object and, when it rides on a body elsewhere, of the body's object.
  auto tell = [&](Collider& self, Collider& other, const Collision& collision, bool trigger,
                  ContactPhase phase) {
    targets.clear();
    auto collect = [&](SceneObject& o) {
      for (auto& comp : o.Components()) targets.emplace_back(comp.get());
    };
    collect(self.Object());
    if (RigidBody* rb = self.AttachedRigidbody(); rb && &rb->Object() != &self.Object())
      collect(rb->Object());
    for (auto& ref : targets) {
      Component* comp = ref.get();
      if (!comp || !comp->IsActiveAndEnabled()) continue;
      if (trigger) {
        if (phase == ContactPhase::Enter)
          comp->OnTriggerEnter(other);
        else if (phase == ContactPhase::Stay)
          comp->OnTriggerStay(other);
        else
          comp->OnTriggerExit(other);
      } else {
        if (phase == ContactPhase::Enter)
          comp->OnCollisionEnter(collision);
        else if (phase == ContactPhase::Stay)
          comp->OnCollisionStay(collision);
        else
          comp->OnCollisionExit(collision);
      }
    }
  };
  pairs.Deliver(prepare, tell);
}

}  // namespace ridgeline::physics_detail
