/*
 * Runs the game: owns the scenes and their objects, drives component hooks and calls the
 * registered systems once or more a frame. Frame() fixes the order: starts, fixed steps, Update,
 * routines, LateUpdate, rendering, end-of-frame routines, then destruction and scene loads.
 * Destroy() and the load requests only queue work, so objects are normally freed after the frame's
 * hooks have finished. Waking can be held back while a scene or template is being built, so Awake
 * sees the finished result. Lists that hooks may change are moved out or walked by index.
 */
#include "platform/scene/engine.h"

#include <algorithm>
#include <chrono>

#include "platform/base/log.h"

namespace ridgeline {

// New root objects go to the active scene. The kept scene holds those that must survive a load,
// which empties only the active one.
Engine::Engine()
    : activeScene_(std::make_unique<Scene>(*this, "")), keptScene_(std::make_unique<Scene>(*this, "")) {}

// Systems may be gone by now (UnloadAll is the way to let them hear the objects go), so none is told.
Engine::~Engine() {
  routines_.StopAll();
  DestroyScene(*activeScene_);
  DestroyScene(*keptScene_);
}

// Each system hears about a scene while its objects still exist. The loads are cleared last, so
// requests made by OnDisable or OnDestroy along the way are dropped too. Both scenes remain,
// empty.
void Engine::UnloadAll() {
  routines_.StopAll();
  for (auto* s : systems_) s->SceneUnloading(*activeScene_);
  DestroyScene(*activeScene_);
  for (auto* s : systems_) s->SceneUnloading(*keptScene_);
  DestroyScene(*keptScene_);
  loads_.clear();
}

void Engine::AddSystem(EngineSystem* system) {
  if (system && std::find(systems_.begin(), systems_.end(), system) == systems_.end())
    systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// --- Scenes ------------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, SceneRecipe recipe) {
  // recipes_ stays sorted by name, which FindRecipe() needs for its binary search. Registering a
  // known name replaces its recipe.
  auto at = std::lower_bound(recipes_.begin(), recipes_.end(), name,
                             [](const auto& entry, const std::string& n) { return entry.first < n; });
  if (at != recipes_.end() && at->first == name)
    at->second = std::move(recipe);
  else
    recipes_.emplace(at, name, std::move(recipe));
}

const SceneRecipe* Engine::FindRecipe(const std::string& name) const {
  auto at = std::lower_bound(recipes_.begin(), recipes_.end(), name,
                             [](const auto& entry, const std::string& n) { return entry.first < n; });
  return at != recipes_.end() && at->first == name ? &at->second : nullptr;
}

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> names;
  for (auto& [name, recipe] : recipes_) names.push_back(name);
  return names;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  if (!HasScene(name)) {
    log::Error("no scene named \"", name, "\"");
    return nullptr;
  }
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  load->requestedFrame_ = time_.frameCount;
  loads_.push_back(load);
  return load;
}

void Engine::LoadSceneNow(const std::string& name) {
  auto load = LoadSceneAsync(name);
  // Back-dates the request so that it need not wait a frame. Requested during frame 10, a normal
  // load is prepared at the end of frame 11, this one at the end of frame 10. It still queues
  // behind older loads.
  if (load) load->requestedFrame_ = time_.frameCount - 1;
}

void Engine::ProcessLoads() {
  // Prepare every load from the frame after its request; activate the oldest once it is allowed.
  for (auto& load : loads_) {
    if (!load->prepared_ && time_.frameCount > load->requestedFrame_) {
      // A copy: a recipe may register scenes, which moves the others. Loads exist only for known names.
      const SceneRecipe recipe = *FindRecipe(load->name_);
      if (recipe.prepare) load->preparedData_ = recipe.prepare(*this);
      load->prepared_ = true;
    }
  }
  // Only the front of the queue is looked at, so a load that is not yet allowed to activate holds
  // back those behind it. At most one scene is activated per frame.
  if (!loads_.empty() && loads_.front()->prepared_ && loads_.front()->allowSceneActivation) {
    auto load = loads_.front();
    // Removed before activation, because the recipe and the callbacks may request further loads.
    // The local shared_ptr keeps this one alive.
    loads_.erase(loads_.begin());
    ActivateScene(*load);
  }
}

void Engine::ActivateScene(SceneLoad& load) {
  for (auto* s : systems_) s->SceneUnloading(*activeScene_);
  DestroyScene(*activeScene_);
  activeScene_ = std::make_unique<Scene>(*this, load.name_);
  // Components added by the recipe wait until ReleaseWake(), so their Awake can find objects built
  // after them.
  HoldWake();
  const SceneRecipe recipe = *FindRecipe(load.name_);
  recipe.build(*this, *activeScene_, load.preparedData_);
  ReleaseWake();
  load.preparedData_.reset();
  load.done_ = true;
  // Moved out so that a callback touching this load does not disturb the loop. done_ is already
  // set when they run.
  auto callbacks = std::move(load.completed_);
  for (auto& cb : callbacks) cb();
}

void Engine::DestroyScene(Scene& scene) {
  // The list is read afresh each round, since an OnDestroy hook may create new roots in this
  // scene; those go as well.
  while (!scene.roots_.empty()) {
    std::unique_ptr<SceneObject> root = std::move(scene.roots_.back());
    scene.roots_.pop_back();
    DestroyNow(std::move(root));
  }
}

// --- Objects -----------------------------------------------------------------------------------

SceneObject* Engine::CreateObject(const std::string& name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(*this, name);
  SceneObject* raw = obj.get();
  raw->parent_ = parent;
  // A child joins its parent's scene, which may be the kept one. An object without a parent lands
  // in the active scene, whoever creates it.
  raw->scene_ = parent ? parent->scene_ : activeScene_.get();
  if (parent) {
    parent->children_.push_back(std::move(obj));
  } else {
    activeScene_->roots_.push_back(std::move(obj));
  }
  return raw;
}

SceneObject* Engine::Instantiate(const ObjectTemplate& tmpl, const std::string& name, const Vec3& position,
                                 const Quat& rotation, SceneObject* parent) {
  // The object is placed and filled by the template before its components wake. Holds nest: inside
  // a scene recipe, waking waits for the outermost release.
  HoldWake();
  SceneObject* root = CreateObject(name, parent);
  root->SetPositionAndRotation(position, rotation);
  if (tmpl) tmpl(*root);
  ReleaseWake();
  return root;
}

void Engine::KeepAcrossLoads(SceneObject& o) {
  if (o.parent_) {
    log::Warning("only root objects can be kept across loads: ", o.Name());
    return;
  }
  if (o.scene_ == keptScene_.get()) return;
  auto owned = Detach(o);
  if (!owned) return;
  // scene_ has to change down the tree too, because CreateObject() copies it from the parent to
  // new children.
  owned->VisitDepthFirst(true, [&](const SceneObject& x) {
    const_cast<SceneObject&>(x).scene_ = keptScene_.get();
    return true;
  });
  keptScene_->roots_.push_back(std::move(owned));
}

// Takes an object out of its parent's or scene's list and passes ownership to the caller without
// destroying it. Returns null when the object is not in that list.
std::unique_ptr<SceneObject> Engine::Detach(SceneObject& o) {
  auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
  if (it == list.end()) return nullptr;
  auto owned = std::move(*it);
  list.erase(it);
  return owned;
}

// Only marks and queues the object, so pointers to it stay valid until FinishDestroys(). Null and
// repeated calls do nothing.
void Engine::Destroy(SceneObject* object) {
  if (!object || object->destroyPending_) return;
  object->destroyPending_ = true;
  destroyObjects_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  destroyComponents_.emplace_back(component);
}

void Engine::FinishDestroys() {
  // Hooks may destroy more; keep going until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // Each batch is moved out first; whatever its hooks destroy lands in the emptied list and is
    // handled in the next round.
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : components) {
      Component* c = ref.get();
      if (!c) continue;
      SceneObject& owner = c->Object();
      KillComponent(*c);
      auto& list = owner.components_;
      // Searched by address after the hooks have run, since they may have added components and
      // moved the entries.
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    }
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& ref : objects) {
      SceneObject* o = ref.get();
      if (!o) continue;  // went with an ancestor
      auto owned = Detach(*o);
      if (owned) DestroyNow(std::move(owned));
    }
  }
  // The hook lists are cleaned here, outside RunHook(), so entries never shift under its index.
  auto compact = [](std::vector<Ref<Component>>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& r) { return !r; }), v.end());
  };
  compact(updateList_);
  compact(fixedList_);
  compact(lateList_);
}

void Engine::DestroyNow(std::unique_ptr<SceneObject> object) {
  // Every hook of the subtree runs before anything is freed, so OnDestroy can still read its partners.
  std::vector<SceneObject*> all;
  object->VisitDepthFirst(true, [&](const SceneObject& o) {
    all.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  // The entire subtree is marked before the first hook runs, so a hook calling Destroy() on one of
  // these objects queues nothing.
  for (SceneObject* o : all) o->destroyPending_ = true;
  for (SceneObject* o : all)
    for (size_t i = 0; i < o->components_.size(); ++i) KillComponent(*o->components_[i]);
  for (SceneObject* o : all) o->EndLife();
  object.reset();
}

// OnDisable runs only to match an earlier OnEnable, and OnDestroy only after Awake, so a component
// that never woke goes silently. Routines are stopped after the hooks, which catches those the
// hooks started.
void Engine::KillComponent(Component& c) {
  c.destroyPending_ = true;
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
  if (c.awoken_) c.OnDestroy();
  routines_.StopOwnedBy(&c);
  c.EndLife();
}

void Engine::Wake(Component& c) {
  if (wakeHold_ > 0) {
    wakeQueue_.emplace_back(&c);
    return;
  }
  if (c.object_->ActiveInHierarchy()) ComponentActivated(c);
}

void Engine::ReleaseWake() {
  // With a recipe that calls Instantiate(), the inner release goes from 2 to 1 and wakes nothing;
  // the outer one reaches 0 and runs the queue.
  if (--wakeHold_ > 0) return;
  wakeHold_ = 0;
  auto queue = std::move(wakeQueue_);
  wakeQueue_.clear();
  for (auto& ref : queue) {
    Component* c = ref.get();
    if (c && !c->destroyPending_ && c->object_->ActiveInHierarchy()) ComponentActivated(*c);
  }
}

// Awake runs once, even for a disabled component; OnEnable follows only if it is enabled and not
// already told so.
void Engine::ComponentActivated(Component& c) {
  if (c.destroyPending_) return;
  if (!c.awoken_) {
    if (wakeHold_ > 0) return;  // queued; wakes when the hold ends
    c.awoken_ = true;
    c.Awake();
    // Awake may have destroyed this component or switched its object off.
    if (c.destroyPending_ || !c.object_->ActiveInHierarchy()) return;
  }
  if (!c.enabled_ || c.enabledCalled_) return;
  // Registration happens once. A disabled component stays in the hook lists and RunHook() passes
  // over it.
  if (!c.registered_) {
    c.registered_ = true;
    if (c.hooks_ & kHookUpdate) updateList_.emplace_back(&c);
    if (c.hooks_ & kHookFixedUpdate) fixedList_.emplace_back(&c);
    if (c.hooks_ & kHookLateUpdate) lateList_.emplace_back(&c);
  }
  // Set before the call, so a component that disables itself inside OnEnable still gets its
  // OnDisable.
  c.enabledCalled_ = true;
  c.OnEnable();
  if (!c.started_) startList_.emplace_back(&c);
}

void Engine::ComponentDeactivated(Component& c, bool objectDeactivated) {
  // Routines end when the object is deactivated, but outlive the disabling of their component
  // alone.
  if (objectDeactivated) routines_.StopOwnedBy(&c);
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void Engine::RunStarts() {
  while (!startList_.empty()) {
    auto list = std::move(startList_);
    startList_.clear();
    for (auto& ref : list) {
      Component* c = ref.get();
      // A component can be queued twice by being switched off and on before its start, so started_
      // is checked. One that is inactive now is dropped and queued again by its next activation.
      if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::RunHook(unsigned hook) {
  auto& list = hook == kHookUpdate ? updateList_ : hook == kHookFixedUpdate ? fixedList_ : lateList_;
  // Components added during the loop wait for the next pass (they have not started yet anyway).
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i].get();
    if (!c || !c->started_ || !c->enabledCalled_ || c->destroyPending_) continue;
    switch (hook) {
      case kHookUpdate:
        c->Update();
        break;
      case kHookFixedUpdate:
        c->FixedUpdate();
        break;
      default:
        c->LateUpdate();
        break;
    }
  }
}

std::vector<SceneObject*> Engine::FindObjectsByName(const std::string& name) const {
  std::vector<SceneObject*> out;
  ForEachRoot([&](SceneObject& root) {
    root.VisitDepthFirst(true, [&](const SceneObject& o) {
      if (o.Name() == name && !o.DestroyPending()) out.push_back(const_cast<SceneObject*>(&o));
      return true;
    });
    return true;
  });
  return out;
}

SceneObject* Engine::FindObject(const std::string& name) const {
  auto all = FindObjectsByName(name);
  return all.empty() ? nullptr : all.front();
}

// Visits the active scene before the kept one, so FindObject() prefers the active scene. The
// visitor returns false to stop.
void Engine::ForEachRoot(const std::function<bool(SceneObject&)>& visit) const {
  for (Scene* scene : {activeScene_.get(), keptScene_.get()}) {
    for (size_t i = 0; i < scene->roots_.size(); ++i) {
      SceneObject& root = *scene->roots_[i];
      if (root.DestroyPending()) continue;
      if (!visit(root)) return;
    }
  }
}

// --- The loop ----------------------------------------------------------------------------------

namespace {
using FrameClock = std::chrono::steady_clock;
double MsBetween(FrameClock::time_point a, FrameClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
}  // namespace

void Engine::Frame(float realDeltaSeconds) {
  const auto frameStart = FrameClock::now();
  Time& t = time_;
  float real = std::max(0.0f, realDeltaSeconds);
  // The cap limits game time after a stall; the unscaled clock still takes the full real time.
  float dt = std::min(real, t.maximumDeltaTime);
  t.frameCount++;
  t.unscaledDeltaTime = real;
  t.unscaledTime += real;
  float scaled = dt * std::max(0.0f, t.timeScale);

  for (auto* s : systems_) s->BeforeUpdate();
  RunStarts();

  accumulator_ += scaled;
  const auto physicsStart = FrameClock::now();
  int steps = 0;
  const double epsilon = 1e-6;
  // Time left over is carried to the next frame: with a step of 0.02, a frame of 0.05 runs two
  // steps and leaves 0.01. The epsilon lets a step run when rounding leaves the sum a hair short.
  while (accumulator_ + epsilon >= t.fixedDeltaTime && steps < t.maxStepsPerFrame) {
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.fixedStepCount++;
    RunHook(kHookFixedUpdate);
    for (auto* s : systems_) s->FixedStep(t.fixedDeltaTime);
    accumulator_ -= t.fixedDeltaTime;
    ++steps;
    // Lets components created in this step start before the next one.
    RunStarts();
  }
  // After a long stall the owed time is dropped rather than simulated in a burst.
  if (steps == t.maxStepsPerFrame)
    accumulator_ = std::min(accumulator_, static_cast<double>(t.fixedDeltaTime));
  t.inFixedStep = false;
  const auto physicsEnd = FrameClock::now();
  // During the steps deltaTime held the step length; from here on it is the frame's. time also
  // advances only now, so FixedUpdate still sees the previous frame's value.
  t.deltaTime = scaled;
  t.time += scaled;

  RunStarts();
  RunHook(kHookUpdate);
  routines_.ResumeFrame(t.time, t.unscaledTime, t.frameCount);
  RunHook(kHookLateUpdate);
  const auto renderStart = FrameClock::now();
  for (auto* s : systems_) s->Render();
  const auto renderEnd = FrameClock::now();
  routines_.ResumeEndOfFrame(t.time, t.unscaledTime, t.frameCount);
  // Destruction and scene changes come after rendering and the last routines, when no hook loop is
  // walking the lists.
  FinishDestroys();
  ProcessLoads();
  for (auto* s : systems_) s->EndOfFrame();
  const auto frameEnd = FrameClock::now();
  lastCost_.steps = steps;
  lastCost_.physicsMs = MsBetween(physicsStart, physicsEnd);
  lastCost_.renderMs = MsBetween(renderStart, renderEnd);
  // The remainder, including updates, routines, destruction and loading.
  lastCost_.otherMs = MsBetween(frameStart, frameEnd) - lastCost_.physicsMs - lastCost_.renderMs;
}

}  // namespace ridgeline
