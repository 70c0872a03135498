/*
 * Maintains the object tree, in which parents own their children and a scene owns its roots. Poses
 * are stored relative to the parent, and world values are worked out by walking the parent chain
 * on every call. SetActive and SetParent both record the effective activity before a change and
 * let PropagateActive report a difference to the engine. Pose changes stamp a new version through
 * Touch, so PoseVersion also reveals movement of an ancestor.
 */
#include "platform/scene/scene_object.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/transform.h"
#include "platform/scene/engine.h"

namespace ridgeline {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
  poseVersion_ = engine.NextPoseVersion();
}

// The body runs before the members are destroyed, so a Ref to this object already reads empty
// while its children and components go.
SceneObject::~SceneObject() { EndLife(); }

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Read before the flag flips. Under an inactive parent it is false both before and after, so no
  // component is told.
  bool was = ActiveInHierarchy();
  activeSelf_ = active;
  PropagateActive(was);
}

// Tells every component below whose effective activity changed.
void SceneObject::PropagateActive(bool wasActive) {
  bool now = ActiveInHierarchy();
  if (now == wasActive) return;
  std::vector<SceneObject*> stack{this};
  // The full order is gathered before the engine is called, so the walk does not depend on what
  // those calls do to the tree.
  std::vector<SceneObject*> order;
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Children that were inactive themselves do not change.
    if (o != this && !o->activeSelf_) continue;
    order.push_back(o);
    // Pushed in reverse so the stack yields them in list order: A with children B and C gives A,
    // B, C.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (SceneObject* o : order) {
    // Indexed, with the size read again each time, because a component added during a call would
    // invalidate iterators.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyPending_) continue;
      if (now) {
        engine_->ComponentActivated(c);
      } else {
        engine_->ComponentDeactivated(c, true);
      }
    }
  }
}

// Follows one name per level: "Arm/Hand" looks for "Arm" here, then "Hand" below it. The first
// child wins among equal names, inactive ones are found too, and a missing level gives nullptr.
SceneObject* SceneObject::FindChild(const std::string& path) const {
  const SceneObject* at = this;
  size_t start = 0;
  while (at && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const SceneObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(at == this ? nullptr : at);
}

// An object is not its own descendant, which is why SetParent tests for itself separately.
bool SceneObject::IsDescendantOf(const SceneObject* other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent == this || (parent && parent->IsDescendantOf(this))) {
    log::Error("cannot parent ", name_, " under its own descendant");
    return;
  }
  // World values depend on the old parent chain, so they must be read before parent_ changes.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  bool wasActive = ActiveInHierarchy();

  // Take ownership out of the old place.
  std::unique_ptr<SceneObject> self;
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it != list.end()) {
      // Moved out before the erase; erasing an owning pointer would delete this object in the
      // middle of the call.
      self = std::move(*it);
      list.erase(it);
    }
  };
  if (parent_) {
    take(parent_->children_);
  } else if (scene_) {
    take(scene_->roots_);
  }
  if (!self) {
    log::Error("scene object ", name_, " has no owner to move from");
    return;
  }
  parent_ = parent;
  if (parent) {
    scene_ = parent->scene_;
    parent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  // Children follow their new scene.
  VisitDepthFirst(true, [&](const SceneObject& o) {
    const_cast<SceneObject&>(o).scene_ = scene_;
    return true;
  });
  if (keepWorldPose) {
    SetPositionAndRotation(worldPos, worldRot);
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
    // World scale 6 under a parent of scale 2 becomes local scale 3.
    SetLocalScale(worldScale / glm::max(parentScale, Vec3(1e-6f)));
  }
  // Needed even when the local pose is kept, since the new parent changes the world pose.
  Touch();
  PropagateActive(wasActive);
}

Vec3 SceneObject::Position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}

Quat SceneObject::Rotation() const {
  Quat r = localRotation_;
  // Each ancestor multiplies on the left, so the innermost rotation applies first.
  for (const SceneObject* o = parent_; o; o = o->parent_) r = o->localRotation_ * r;
  return r;
}

// Multiplies per axis and ignores rotation, so it is only approximate when a rotated object sits
// under a non-uniformly scaled one.
Vec3 SceneObject::LossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* o = parent_; o; o = o->parent_) s *= o->localScale_;
  return s;
}

void SceneObject::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void SceneObject::SetRotation(const Quat& r) {
  // Solves world = parent * local for local; normalizing stops rounding errors from building up.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * r : r);
  Touch();
}

void SceneObject::SetPositionAndRotation(const Vec3& p, const Quat& r) {
  SetPosition(p);
  SetRotation(r);
}

Mat4 SceneObject::LocalToWorld() const {
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->LocalToWorld() * local : local;
}

Vec3 SceneObject::TransformPoint(const Vec3& local) const {
  // Scale, then rotate, then move, as in LocalToWorld: with position 1, scale 2 and no rotation,
  // local 3 becomes 7.
  Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 SceneObject::InverseTransformPoint(const Vec3& world) const {
  // Undoes the ancestors first, from the root down, then this object's own transform in reverse
  // order.
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  // Keeps the divisor away from zero and preserves its sign: 0 becomes 1e-12, while -2 stays -2.
  Vec3 s = glm::max(glm::abs(localScale_), Vec3(1e-12f)) * glm::sign(localScale_ + Vec3(1e-30f));
  return (glm::inverse(localRotation_) * (p - localPosition_)) / s;
}

unsigned long SceneObject::PoseVersion() const {
  unsigned long v = 0;
  // The maximum works because all versions come from one rising engine counter: parent 12 over
  // child 9 reads 12, and the next change anywhere in the chain reads higher.
  for (const SceneObject* o = this; o; o = o->parent_) v = std::max(v, o->poseVersion_);
  return v;
}

void SceneObject::Touch() { poseVersion_ = engine_->NextPoseVersion(); }

void SceneObject::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  // Attached before Wake, so the component already has its object and its place in the list when
  // the engine receives it.
  components_.push_back(std::move(c));
  engine_->Wake(ref);
}

void SceneObject::KeepAcrossLoads() { engine_->KeepAcrossLoads(*this); }

}  // namespace ridgeline
