#pragma once
// The engine core: scenes, the frame loop, time, routines, templates and destruction.
//
// One frame, in this order (Engine::Frame):
//   0. Input        each system's BeforeUpdate (the input system polls and smooths its axes)
//   1. Start        components created since the last frame get Start()
//   2. Physics      while a fixed step (0.02 s) of scaled time is owed, at most maxStepsPerFrame times:
//                   FixedUpdate() on components, then each system's FixedStep (the physics system
//                   simulates one step and delivers that step's contacts, de-duplicated per pair)
//   3. Update       Update() on components
//   4. Routines     waits that are over resume (seconds, next frame, conditions)
//   5. LateUpdate   LateUpdate() on components (cameras follow what moved)
//   6. Render       each system's Render (3D scene, then interface), in system order
//   7. End of frame routines waiting for the end of the frame resume; objects destroyed this frame are
//                   removed; a scene load whose activation is allowed replaces the scene; systems'
//                   EndOfFrame runs last
// Objects destroyed during a step or a hook stay readable until stage 7; a Ref to them reads empty after.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/random.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

namespace ridgeline {

class Engine;
struct Services;

// Engine-wide parts that take part in the frame (physics, input, renderer, audio, interface).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FixedStep(float /*dt*/) {}
  virtual void BeforeUpdate() {}
  virtual void Render() {}
  virtual void EndOfFrame() {}
  // A scene is about to be unloaded (its objects die right after).
  virtual void SceneUnloading(Scene&) {}
};

class Scene {
 public:
  Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  Engine& GetEngine() const { return engine_; }
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }

 private:
  friend class Engine;
  friend class SceneObject;
  Engine& engine_;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

// Builds a scene's objects. `Prepare` may do the slow, object-free work (reading and generating data)
// while the load is held; `Build` creates the objects when the scene activates.
struct SceneRecipe {
  std::function<std::shared_ptr<void>(Engine&)> prepare;  // optional
  std::function<void(Engine&, Scene&, const std::shared_ptr<void>& prepared)> build;
};

// A template builds an object tree under a root it is given; Instantiate places and wakes it.
using ObjectTemplate = std::function<void(SceneObject& root)>;

// An asynchronous scene load. Its completion callbacks run on the main thread in a later frame.
class SceneLoad {
 public:
  bool allowSceneActivation = true;
  bool IsDone() const { return done_; }
  // 0.9 once prepared and waiting for activation, 1 when done.
  float Progress() const { return done_ ? 1.0f : (prepared_ ? 0.9f : 0.0f); }
  const std::string& SceneName() const { return name_; }
  void OnCompleted(std::function<void()> callback) { completed_.push_back(std::move(callback)); }

 private:
  friend class Engine;
  std::string name_;
  long requestedFrame_ = 0;
  bool prepared_ = false;
  bool done_ = false;
  std::shared_ptr<void> preparedData_;
  std::vector<std::function<void()>> completed_;
};

// Objects dying at shutdown still talk to the systems: call UnloadAll before the systems go away.
// Wall time the last frame spent in its stages, for the frame statistics a player or a bench asks for.
struct FrameCost {
  double physicsMs = 0;  // the fixed steps (stage 2)
  double renderMs = 0;   // the systems' Render: the 3D scene and the interface issued to the GPU (stage 6)
  double otherMs = 0;    // everything else: input, scripts' components, routines, loads (stages 0, 1, 3-5, 7)
  int steps = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }

  // Systems run in the order added. The engine does not own them.
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);
  template <typename T>
  T* FindSystem() const {
    for (auto* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) return t;
    return nullptr;
  }

  // Platform services (store, localization, analytics, ...); set by the app before the first scene.
  Services* GetServices() const { return services_; }
  void SetServices(Services* services) { services_ = services; }

  // --- Scenes -------------------------------------------------------------------------------
  void RegisterScene(const std::string& name, SceneRecipe recipe);
  bool HasScene(const std::string& name) const { return FindRecipe(name) != nullptr; }
  std::vector<std::string> SceneNames() const;  // in name order
  // Replaces the current scene (single-scene loading). Unknown names log an error and return nullptr.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  // Replaces the scene at the end of this frame, without waiting a frame to prepare.
  void LoadSceneNow(const std::string& name);
  Scene& ActiveScene() { return *activeScene_; }
  const std::string& ActiveSceneName() const { return activeScene_->Name(); }
  bool LoadInProgress() const { return !loads_.empty(); }

  // --- Objects ------------------------------------------------------------------------------
  // A new active object at the root of the active scene, or under `parent`.
  SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
  // Builds the template's tree under a new object named `name`, placed at the pose, then wakes it.
  SceneObject* Instantiate(const ObjectTemplate& tmpl, const std::string& name, const Vec3& position,
                           const Quat& rotation, SceneObject* parent = nullptr);
  // Removes the object (and its subtree) or component at the end of the frame.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // While assembling several objects whose fields are set after AddComponent, hold their wake-up:
  // Awake/OnEnable run, in creation order, when the outermost hold ends.
  void HoldWake() { ++wakeHold_; }
  void ReleaseWake();

  // The single active component of a type in the loaded scenes (kept objects included).
  template <typename T>
  T* FindComponent(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachRoot([&](SceneObject& root) {
      if (!found) found = root.GetComponentInChildren<T>(includeInactive);
      return found == nullptr;
    });
    return found;
  }
  template <typename T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachRoot([&](SceneObject& root) {
      auto part = root.GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
      return true;
    });
    return out;
  }
  // Objects by exact name, in every loaded scene, active or not.
  std::vector<SceneObject*> FindObjectsByName(const std::string& name) const;
  SceneObject* FindObject(const std::string& name) const;
  // Visits the root objects of the active scene, then the kept ones; the visitor returns false to stop.
  void ForEachRoot(const std::function<bool(SceneObject&)>& visit) const;

  // --- The loop -----------------------------------------------------------------------------
  // Runs one frame of `realDeltaSeconds` (see the order at the top of this file).
  void Frame(float realDeltaSeconds);
  const FrameCost& LastFrameCost() const { return lastCost_; }
  RoutineScheduler& Routines() { return routines_; }
  // Every random draw of the game comes from here; seeded once (the --seed option), so a run with the
  // same inputs plays out the same.
  GameRandom& Random() { return random_; }
  // The object that has the input focus (the interface's selected control); empty when none.
  SceneObject* FocusedObject() const { return focused_.get(); }
  void SetFocusedObject(SceneObject* object) { focused_ = object; }
  bool QuitRequested() const { return quitRequested_; }
  // Destroys every scene, kept objects included, while the systems are still there to hear it. The app
  // calls it before its systems go away.
  void UnloadAll();
  void RequestQuit() { quitRequested_ = true; }

 private:
  friend class SceneObject;
  friend class Component;
  void Wake(Component& c);
  void ComponentActivated(Component& c);
  void ComponentDeactivated(Component& c, bool objectDeactivated);
  void KeepAcrossLoads(SceneObject& o);
  void DestroyScene(Scene& scene);
  void RunStarts();
  void RunHook(unsigned hook);
  void FinishDestroys();
  void DestroyNow(std::unique_ptr<SceneObject> object);
  void KillComponent(Component& c);
  std::unique_ptr<SceneObject> Detach(SceneObject& o);
  void ProcessLoads();
  void ActivateScene(SceneLoad& load);
  const SceneRecipe* FindRecipe(const std::string& name) const;
  unsigned long NextPoseVersion() { return ++poseCounter_; }

  Time time_;
  Services* services_ = nullptr;
  std::vector<EngineSystem*> systems_;
  std::vector<std::pair<std::string, SceneRecipe>> recipes_;  // sorted by name; a handful of scenes
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> keptScene_;  // roots marked to survive loads
  std::vector<std::shared_ptr<SceneLoad>> loads_;
  RoutineScheduler routines_;
  std::vector<Ref<Component>> updateList_, fixedList_, lateList_, startList_;
  std::vector<Ref<Component>> wakeQueue_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  Ref<SceneObject> focused_;
  GameRandom random_;
  int wakeHold_ = 0;
  double accumulator_ = 0.0;
  FrameCost lastCost_;
  unsigned long poseCounter_ = 0;
  bool quitRequested_ = false;
};

}  // namespace ridgeline
