/*
 * Poses scene objects from named states and blends between them, driven by integer parameters.
 * Update feeds the frame time to Step, which first lets CheckTransitions pick a new state, then
 * advances the clocks and has Apply sample the current state's tracks and write the results
 * through WriteProperty. Enter is the one way into a state: it resets the clocks and records the
 * starting values that Apply blends from until the transition time runs out. The presets at the
 * end build ready-made states and transitions from these parts, so callers just set a parameter.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace ridgeline::ui {

// On/off properties are never interpolated: Sample holds the earlier key's value until the next
// key is reached, and Apply decides when a blend may switch them.
bool IsDiscrete(AnimProperty p) {
  return p == AnimProperty::Active || p == AnimProperty::CanvasEnabled || p == AnimProperty::Interactable;
}

float ApplyEase(Ease e, float t) {
  t = Clamp01(t);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::In:
      return t * t * t;
    case Ease::Out: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOut:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    // Overshoots before it settles: t = 0.5 gives about 1.088, while t = 0 and t = 1 still give 0
    // and 1. Blended values can therefore pass their target for a moment.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

// Holds the first value before the first key and the last value after the last one; a track
// without keys yields 0. With linear ease, keys (0, 0) and (1, 10) give 2.5 at t = 0.25.
float AnimTrack::Sample(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time || keys.size() == 1) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t < keys[i].time) {
      const Keyframe& a = keys[i - 1];
      const Keyframe& b = keys[i];
      if (IsDiscrete(property)) return a.value;
      float f = (t - a.time) / std::max(1e-6f, b.time - a.time);
      return a.value + (b.value - a.value) * ApplyEase(ease, f);
    }
  }
  return keys.back().value;
}

// Sample and Length both rely on keys in time order, so they are sorted here and callers may pass
// them in any order.
AnimState& AnimState::Track(SceneObject& target, AnimProperty p, std::vector<Keyframe> keys, Ease ease) {
  std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  tracks.push_back({&target, p, std::move(keys), ease});
  return *this;
}

// The latest last key among the tracks. A state built just from Set has its keys at time 0, so its
// length is 0 and it can settle as soon as its transition is over.
float AnimState::Length() const {
  float l = 0;
  for (auto& t : tracks)
    if (!t.keys.empty()) l = std::max(l, t.keys.back().time);
  return l;
}

// When the needed component is absent, this returns a neutral value (0 for a position, 1 for alpha
// and the switches) so a blend still has a starting point.
float ReadProperty(SceneObject& o, AnimProperty p) {
  switch (p) {
    case AnimProperty::PositionX:
      if (auto* rt = o.GetComponent<RectTransform>()) return rt->anchoredPosition.x;
      return 0;
    case AnimProperty::PositionY:
      if (auto* rt = o.GetComponent<RectTransform>()) return rt->anchoredPosition.y;
      return 0;
    case AnimProperty::Scale:
      return o.LocalScale().x;
    case AnimProperty::Alpha:
      if (auto* g = o.GetComponent<CanvasGroup>()) return g->alpha;
      return 1;
    case AnimProperty::RotationZ: {
      Quat q = o.LocalRotation();
      // Recovers the angle from the quaternion's z and w, which is exact just for a rotation
      // purely about z, the kind WriteProperty sets. A quarter turn has z = w, so atan2 gives 45
      // degrees, doubled to 90.
      return 2.0f * std::atan2(q.z, q.w) * kRad2Deg;
    }
    case AnimProperty::Active:
      return o.ActiveSelf() ? 1.0f : 0.0f;
    case AnimProperty::CanvasEnabled:
      if (auto* c = o.GetComponent<Canvas>()) return c->Enabled() ? 1.0f : 0.0f;
      return 1;
    case AnimProperty::Interactable:
      if (auto* g = o.GetComponent<CanvasGroup>()) return g->interactable ? 1.0f : 0.0f;
      return 1;
  }
  return 0;
}

// A missing component makes the write a silent no-op, which is why the presets add CanvasGroup and
// Canvas before they create tracks. On/off values count as on from 0.5.
void WriteProperty(SceneObject& o, AnimProperty p, float v) {
  switch (p) {
    case AnimProperty::PositionX:
      if (auto* rt = o.GetComponent<RectTransform>()) rt->anchoredPosition.x = v;
      break;
    case AnimProperty::PositionY:
      if (auto* rt = o.GetComponent<RectTransform>()) rt->anchoredPosition.y = v;
      break;
    case AnimProperty::Scale: {
      Vec3 s = o.LocalScale();
      if (s.x != v || s.y != v) o.SetLocalScale({v, v, s.z});
      break;
    }
    case AnimProperty::Alpha:
      if (auto* g = o.GetComponent<CanvasGroup>()) g->alpha = v;
      break;
    case AnimProperty::RotationZ:
      o.SetLocalRotation(glm::angleAxis(v * kDeg2Rad, Vec3(0, 0, 1)));
      break;
    case AnimProperty::Active:
      // Compares first, so repeated writes of the same pose do not call SetActive again.
      if (o.ActiveSelf() != (v >= 0.5f)) o.SetActive(v >= 0.5f);
      break;
    case AnimProperty::CanvasEnabled:
      if (auto* c = o.GetComponent<Canvas>(); c && c->Enabled() != (v >= 0.5f)) c->SetEnabled(v >= 0.5f);
      break;
    case AnimProperty::Interactable:
      if (auto* g = o.GetComponent<CanvasGroup>()) g->interactable = g->blocksRaycasts = v >= 0.5f;
      break;
  }
}

Animator::Animator() { ReceiveHooks(kHookUpdate); }

// The reference points into a vector: finish with it before adding another state, which may move
// the elements. The same holds for AddTransition and for pointers from FindState.
AnimState& Animator::AddState(const std::string& fullName) {
  states_.push_back({fullName, false, {}});
  return states_.back();
}

AnimTransition& Animator::AddTransition(const std::string& from, const std::string& to, float duration) {
  transitions_.push_back({from, to, {}, duration, Ease::Out});
  return transitions_.back();
}

// Accepts the full name or the part after the last dot: "show" and "Base Layer.show" both match
// "Base Layer.show", but "Layer.show" does not.
bool Animator::Matches(const std::string& full, const std::string& name) const {
  if (full == name) return true;
  size_t dot = full.rfind('.');
  return dot != std::string::npos && full.compare(dot + 1, std::string::npos, name) == 0;
}

AnimState* Animator::FindState(const std::string& name) {
  for (auto& s : states_)
    if (Matches(s.name, name)) return &s;
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  ints_[name] = value ? 1 : 0;
  // The first use of a name records 0 as its default, not the value being set, so a reset on
  // enable turns the parameter off even if it was first set to true. SetInteger does the same.
  if (!defaults_.count(name)) defaults_[name] = 0;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = ints_.find(name);
  return it != ints_.end() && it->second != 0;
}
void Animator::SetInteger(const std::string& name, int value) {
  ints_[name] = value;
  if (!defaults_.count(name)) defaults_[name] = 0;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

const std::string& Animator::CurrentState() const {
  // Gives the returned reference something lasting to refer to while no state has been entered.
  static const std::string kNone;
  return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : kNone;
}

bool Animator::IsInState(const std::string& name) const {
  return current_ >= 0 && Matches(CurrentState(), name);
}

bool Animator::Holds(const AnimCondition& c) const {
  int v = GetInteger(c.parameter);
  switch (c.kind) {
    case AnimCondition::IfTrue:
      return v != 0;
    case AnimCondition::IfFalse:
      return v == 0;
    case AnimCondition::Equals:
      return v == c.value;
    case AnimCondition::NotEquals:
      return v != c.value;
    case AnimCondition::Greater:
      return v > c.value;
    case AnimCondition::Less:
      return v < c.value;
  }
  return false;
}

void Animator::Enter(int state, float duration, Ease ease) {
  blendFrom_.clear();
  current_ = state;
  stateTime_ = 0;
  settled_ = false;
  transitionTime_ = 0;
  transitionLength_ = std::max(0.0f, duration);
  transitionEase_ = ease;
  // Captures the values on screen before Apply changes them, so interrupting a transition
  // continues from the half-blended pose without a jump. Objects that are gone are skipped, and
  // properties the new state has no track for keep their last value.
  if (transitionLength_ > 0) {
    for (auto& t : states_[static_cast<size_t>(state)].tracks)
      if (auto* o = t.target.get())
        blendFrom_.push_back({t.target, t.property, ReadProperty(*o, t.property)});
  }
  // Poses at once instead of waiting for the next Step. With no duration this is the full pose;
  // with one, blended values stay where they were while things due to appear are already switched
  // on.
  Apply(false);
}

bool Animator::Play(const std::string& state) {
  for (size_t i = 0; i < states_.size(); ++i)
    if (Matches(states_[i].name, state)) {
      Enter(static_cast<int>(i), 0, Ease::Linear);
      return true;
    }
  return false;
}

bool Animator::CrossFade(const std::string& state, float duration, Ease ease) {
  for (size_t i = 0; i < states_.size(); ++i)
    if (Matches(states_[i].name, state)) {
      Enter(static_cast<int>(i), duration, ease);
      return true;
    }
  return false;
}

void Animator::Apply(bool final) {
  if (current_ < 0) return;
  const AnimState& s = states_[static_cast<size_t>(current_)];
  float len = s.Length();
  // The length check keeps fmod from dividing by zero for a looping state whose keys all lie at
  // time 0.
  float t = s.loop && len > 0 ? std::fmod(stateTime_, len) : stateTime_;
  bool blending = transitionLength_ > 0 && !final;
  float blend = blending ? ApplyEase(transitionEase_, transitionTime_ / transitionLength_) : 1.0f;
  for (size_t i = 0; i < s.tracks.size(); ++i) {
    const AnimTrack& tr = s.tracks[i];
    SceneObject* o = tr.target.get();
    if (!o) continue;
    float target = tr.Sample(t);
    // A panel being hidden thus stays active while it fades, and its off value is written by the
    // first Apply after the blend has ended.
    if (IsDiscrete(tr.property)) {
      // Things appear at the start of a tween and disappear at its end; taps stop at once.
      if (!blending || target >= 0.5f || tr.property == AnimProperty::Interactable)
        WriteProperty(*o, tr.property, target);
      continue;
    }
    float v = target;
    if (blending) {
      // Moves from the captured value toward the target, which may itself be changing as the state
      // plays. Alpha going from 1 to 0 with Out ease is at 1 - 0.875 = 0.125 halfway through.
      for (auto& b : blendFrom_)
        if (b.target.get() == o && b.property == tr.property) v = b.from + (target - b.from) * blend;
    }
    WriteProperty(*o, tr.property, v);
  }
}

// Transitions are tried in the order they were added and the first whose conditions hold ends the
// search, so order is priority. One without conditions holds at once.
void Animator::CheckTransitions() {
  for (auto& tr : transitions_) {
    bool fromOk = tr.from.empty() || (current_ >= 0 && Matches(CurrentState(), tr.from));
    if (!fromOk) continue;
    // Without this check an any-state transition would re-enter its target on each step while its
    // parameter stays set, and the blend would never finish.
    if (tr.from.empty() && current_ >= 0 && Matches(CurrentState(), tr.to)) continue;  // already there
    if (!std::all_of(tr.conditions.begin(), tr.conditions.end(),
                     [&](const AnimCondition& c) { return Holds(c); }))
      continue;
    CrossFade(tr.to, tr.duration, tr.ease);
    return;
  }
}

void Animator::Step(float dt) {
  // Covers a Step that comes before Start, so the default state is in place before transitions are
  // checked.
  if (current_ < 0 && !states_.empty()) Enter(0, 0, Ease::Linear);
  CheckTransitions();
  if (current_ < 0) return;
  stateTime_ += dt;
  if (transitionLength_ > 0) {
    transitionTime_ += dt;
    if (transitionTime_ >= transitionLength_) {
      // Zeroing the length first ends the blend, so the Apply below writes exact targets and the
      // delayed switch-offs. At 60 steps a second, a 0.176 s transition ends on the 11th step.
      transitionLength_ = 0;
      blendFrom_.clear();
      Apply(true);
      settled_ = false;
    }
  }
  // Looked up after CheckTransitions, since that may have changed the current state.
  const AnimState& s = states_[static_cast<size_t>(current_)];
  if (settled_) return;
  Apply(false);
  // A finished, non-looping state stops writing so code may move things afterwards.
  if (transitionLength_ == 0 && !s.loop && stateTime_ >= s.Length()) settled_ = true;
}

void Animator::Start() {
  // The check keeps a state already chosen through Play or CrossFade from being replaced by the
  // default.
  if (current_ < 0 && !states_.empty()) Enter(0, 0, Ease::Linear);
}

void Animator::Update() {
  const Time& t = GetEngine().GetTime();
  Step(unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animator::OnEnable() {
  // Set by OnDisable when keepStateOnDisable is off at that moment, so a first enable resets
  // nothing.
  if (!resetOnEnable_) return;
  resetOnEnable_ = false;
  ints_ = defaults_;
  current_ = -1;
  if (!states_.empty()) Enter(0, 0, Ease::Linear);
}

void Animator::OnDisable() {
  if (!keepStateOnDisable) resetOnEnable_ = true;
}

// --- Presets ---------------------------------------------------------------------------------

void AddShowHideStates(Animator& animator, SceneObject& panel, const ShowHideLook& look,
                       SceneObject* motion) {
  if (!panel.GetComponent<CanvasGroup>()) panel.AddComponent<CanvasGroup>();
  SceneObject& m = motion ? *motion : panel;
  // The position at the time of this call becomes the shown place, so lay the panel out first.
  // With y = 100 and the default look, the hidden state sits at 140.
  float y = 0;
  if (auto* rt = m.GetComponent<RectTransform>()) y = rt->anchoredPosition.y;
  // A panel that carries its own animator cannot be deactivated (the animator would stop with it):
  // it hides through a canvas of its own instead.
  bool selfHides = &animator.Object() == &panel || animator.Object().IsDescendantOf(&panel);
  AnimProperty vis = AnimProperty::Active;
  if (look.useCanvas || selfHides) {
    if (!panel.GetComponent<Canvas>()) panel.AddComponent<Canvas>();
    vis = AnimProperty::CanvasEnabled;
  }
  // Added before "show" so that on an animator without states it becomes the default and the panel
  // starts hidden.
  animator.AddState("Base Layer.hidden")
      .Set(panel, AnimProperty::Alpha, 0)
      .Set(m, AnimProperty::Scale, look.hiddenScale)
      .Set(m, AnimProperty::PositionY, y + look.hiddenOffsetY)
      .Set(panel, AnimProperty::Interactable, 0)
      .Set(panel, vis, 0);
  animator.AddState("Base Layer.show")
      .Set(panel, AnimProperty::Alpha, 1)
      .Set(m, AnimProperty::Scale, 1)
      .Set(m, AnimProperty::PositionY, y)
      .Set(panel, AnimProperty::Interactable, 1)
      .Set(panel, vis, 1);
  // OutBack gives the pop: from scale 0.85, halfway through the blend is at about 1.013, before it
  // returns to 1.
  animator.AddTransition("", "Base Layer.show", look.duration).When({"show", AnimCondition::IfTrue}).ease =
      Ease::OutBack;
  animator.AddTransition("", "Base Layer.hidden", look.duration * 0.8f)
      .When({"show", AnimCondition::IfFalse})
      .ease = Ease::Out;
  animator.SetBool("show", false);
}

// The screens must not be null. They are switched through their active flag, so keep the animator
// on an object outside them, or it would stop along with its screen.
void AddStageStates(Animator& animator, const std::vector<SceneObject*>& screens, float duration) {
  for (auto* s : screens)
    if (!s->GetComponent<CanvasGroup>()) s->AddComponent<CanvasGroup>();
  for (size_t i = 0; i < screens.size(); ++i) {
    std::string name = "Base Layer.stage" + std::to_string(i);
    AnimState& st = animator.AddState(name);
    for (size_t k = 0; k < screens.size(); ++k) {
      // During a change the old screen loses input at once but stays active until the blend ends,
      // so the two cross-fade.
      float on = k == i ? 1.0f : 0.0f;
      st.Set(*screens[k], AnimProperty::Alpha, on)
          .Set(*screens[k], AnimProperty::Interactable, on)
          .Set(*screens[k], AnimProperty::Scale, k == i ? 1.0f : 0.96f)
          .Set(*screens[k], AnimProperty::Active, on);
    }
    // A "stage" value with no matching screen triggers nothing, and the current screen stays.
    animator.AddTransition("", name, duration).When({"stage", AnimCondition::Equals, static_cast<int>(i)});
  }
  animator.SetInteger("stage", 0);
}

}  // namespace ridgeline::ui
