#pragma once
// Animation state machines for panels, popups and menu screens: named states ("Base Layer.show")
// whose tracks pose scene objects, bool and int parameters, and transitions that tween from the pose
// on screen to the new state's pose. Appearing (active, canvas on, interactable) happens when a
// transition starts; disappearing when it ends, so fades play out on screen.

#include <map>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace ridgeline::ui {

enum class AnimProperty {
  PositionX,
  PositionY,      // RectTransform anchoredPosition
  Scale,          // the object's local x and y scale together
  Alpha,          // CanvasGroup alpha
  RotationZ,      // degrees
  Active,         // the object's active flag (>= 0.5 is on)
  CanvasEnabled,  // the object's Canvas enabled flag
  Interactable,   // CanvasGroup interactable and blocksRaycasts
};
bool IsDiscrete(AnimProperty p);

enum class Ease { Linear, In, Out, InOut, OutBack };
float ApplyEase(Ease e, float t);

struct Keyframe {
  float time;
  float value;
};

struct AnimTrack {
  Ref<SceneObject> target;
  AnimProperty property = AnimProperty::Alpha;
  std::vector<Keyframe> keys;  // by time; one key holds a constant
  Ease ease = Ease::Out;       // within each pair of keys
  float Sample(float t) const;
};

struct AnimState {
  std::string name;  // full name, "Base Layer.show"
  bool loop = false;
  std::vector<AnimTrack> tracks;
  AnimState& Track(SceneObject& target, AnimProperty p, std::vector<Keyframe> keys, Ease ease = Ease::Out);
  AnimState& Set(SceneObject& target, AnimProperty p, float value) { return Track(target, p, {{0, value}}); }
  float Length() const;
};

struct AnimCondition {
  enum Kind { IfTrue, IfFalse, Equals, NotEquals, Greater, Less };
  std::string parameter;
  Kind kind = IfTrue;
  int value = 0;
};

struct AnimTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimCondition> conditions;  // all must hold
  float duration = 0.25f;
  Ease ease = Ease::Out;
  AnimTransition& When(AnimCondition c) {
    conditions.push_back(std::move(c));
    return *this;
  }
};

class Animator : public Component {
 public:
  Animator();
  bool keepStateOnDisable = true;  // off: re-enabling starts over from the default state and parameters
  bool unscaledTime = true;        // interface animations run while the world is paused

  // The first state added is the default one.
  AnimState& AddState(const std::string& fullName);
  AnimTransition& AddTransition(const std::string& from, const std::string& to, float duration = 0.25f);
  AnimState* FindState(const std::string& name);

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;

  // Jumps to `state` from its beginning, without blending. Full or short name ("show").
  bool Play(const std::string& state);
  // Tweens to `state` over `duration`.
  bool CrossFade(const std::string& state, float duration, Ease ease = Ease::Out);
  const std::string& CurrentState() const;
  bool IsInState(const std::string& name) const;
  bool IsInTransition() const { return transitionLength_ > 0; }
  float StateTime() const { return stateTime_; }

  // Advances by dt seconds (Update does this with the frame time).
  void Step(float dt);

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    Ref<SceneObject> target;
    AnimProperty property;
    float from;
  };
  bool Matches(const std::string& full, const std::string& name) const;
  bool Holds(const AnimCondition& c) const;
  void Enter(int state, float duration, Ease ease);
  void Apply(bool final);
  void CheckTransitions();

  std::vector<AnimState> states_;
  std::vector<AnimTransition> transitions_;
  std::map<std::string, int> ints_;  // bools are stored as 0/1
  std::map<std::string, int> defaults_;
  int current_ = -1;
  float stateTime_ = 0;
  float transitionTime_ = 0, transitionLength_ = 0;
  Ease transitionEase_ = Ease::Out;
  std::vector<Value> blendFrom_;
  bool settled_ = false;
  bool resetOnEnable_ = false;
};

// Reads and writes one animated property (exposed for tests and tools).
float ReadProperty(SceneObject& o, AnimProperty p);
void WriteProperty(SceneObject& o, AnimProperty p, float v);

struct ShowHideLook {
  float hiddenScale = 0.85f;
  float hiddenOffsetY = 40.0f;  // canvas units below the shown place
  float duration = 0.22f;
  bool useCanvas = false;  // hide through a Canvas component instead of the active flag
};
// States "Base Layer.hidden" (default) and "Base Layer.show" for `panel`, switched by the bool "show".
// `motion` (the panel when null) is the part that scales and slides; the panel fades.
void AddShowHideStates(Animator& animator, SceneObject& panel, const ShowHideLook& look = {},
                       SceneObject* motion = nullptr);
// One state "Base Layer.stage<i>" per screen, entered when the int "stage" equals i; the others hide.
void AddStageStates(Animator& animator, const std::vector<SceneObject*>& screens, float duration = 0.3f);

}  // namespace ridgeline::ui
