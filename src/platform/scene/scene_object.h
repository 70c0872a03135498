#pragma once
// Scene objects: named nodes with a pose, a tag, an active flag, children in order and components.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace ridgeline {

class Scene;

class SceneObject : public Lifetime {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  Engine& GetEngine() const { return *engine_; }

  // Active flags: the object's own, and whether it and every ancestor are active.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Hierarchy. Children keep their order; SetParent appends to the new parent's list.
  SceneObject* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(size_t i) const { return children_[i].get(); }
  // Direct or nested child by name ("a/b/c" walks several levels); nullptr when none.
  SceneObject* FindChild(const std::string& path) const;
  // nullptr makes the object a root of its scene. keepWorldPose keeps where it is in the world.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  bool IsDescendantOf(const SceneObject* other) const;
  Scene* OwnerScene() const { return scene_; }

  // Local pose, relative to the parent.
  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  void SetLocalRotation(const Quat& r) {
    localRotation_ = glm::normalize(r);
    Touch();
  }
  // An unchanged scale is not a move: re-applying it every frame must not make bodies below it teleport.
  void SetLocalScale(const Vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    Touch();
  }

  // World pose. Scale is not inherited into positions' rotation (no shear), as engines usually do it.
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& r);
  void SetPositionAndRotation(const Vec3& p, const Quat& r);
  Mat4 LocalToWorld() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
  Vec3 Forward() const { return ridgeline::Forward(Rotation()); }
  Vec3 Right() const { return ridgeline::Right(Rotation()); }
  Vec3 Up() const { return ridgeline::Up(Rotation()); }
  // Bumped whenever this object's pose or an ancestor's changes; lets caches notice moves.
  unsigned long PoseVersion() const;
  // This object's own part of PoseVersion (its ancestors not included).
  unsigned long OwnPoseVersion() const { return poseVersion_; }

  // Components. AddComponent wakes the component at once when the object is active (unless a scene
  // or template is being assembled, in which case it wakes when assembly finishes).
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  // This object and its descendants, depth first; inactive ones only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      if (!found) found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitDepthFirst(includeInactive, [&](const SceneObject& o) {
      for (auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
      return true;
    });
    return out;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Visit this object and its descendants depth first; the visitor returns false to stop.
  template <typename F>
  bool VisitDepthFirst(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeSelf_) return true;
    if (!visit(*this)) return false;
    for (auto& child : children_)
      if (!child->VisitDepthFirst(includeInactive, visit)) return false;
    return true;
  }

  bool DestroyPending() const { return destroyPending_; }
  // Survives scene loads (the keep-alive marker calls this). Only a root object can be kept.
  void KeepAcrossLoads();

 private:
  friend class Engine;
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);
  void Touch();
  void PropagateActive(bool wasActive);

  Engine* engine_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = IdentityQuat();
  Vec3 localScale_{1.0f};
  unsigned long poseVersion_ = 0;
};

}  // namespace ridgeline
