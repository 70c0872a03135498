#pragma once
// Behaviour components: the game's logic lives in classes attached to scene objects.

#include <string>

#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace ridgeline {

class Engine;
class SceneObject;
struct Collision;  // the physics layer's contact report
class Collider;

// Hooks a component asks the engine for. Per-frame and per-step work is opt-in, so a component that
// needs none of it costs nothing in the loop.
enum ComponentHooks : unsigned {
  kHookNone = 0,
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
};

class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& Object() const { return *object_; }
  Engine& GetEngine() const;
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  // Calls OnEnable/OnDisable when the object is active in the hierarchy.
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Starts a routine owned by this component; it runs at once until its first wait.
  std::shared_ptr<RoutineState> StartRoutine(Routine routine);
  void StopAllRoutines();

  // Hooks, in the order the engine calls them over a component's life.
  virtual void Awake() {}        // once, when first created on (or its object first becomes) active
  virtual void OnEnable() {}     // each time it becomes active and enabled
  virtual void Start() {}        // once, before its first frame or physics step
  virtual void FixedUpdate() {}  // every physics step, before the simulation (kHookFixedUpdate)
  virtual void Update() {}       // every frame (kHookUpdate)
  virtual void LateUpdate() {}   // every frame after the routines (kHookLateUpdate)
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts of this object's colliders, delivered after each physics step.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  unsigned Hooks() const { return hooks_; }

 protected:
  // Called from a derived constructor: which per-frame hooks to run.
  void ReceiveHooks(unsigned hooks) { hooks_ = hooks; }

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  unsigned hooks_ = kHookNone;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyPending_ = false;
  bool registered_ = false;  // in the engine's hook lists
};

}  // namespace ridgeline
