/*
 * Forwards a component's questions and requests to its object and engine; the engine decides which
 * life-cycle hooks then run.
 */
#include "platform/scene/component.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

Engine& Component::GetEngine() const { return object_->GetEngine(); }
const std::string& Component::Name() const { return object_->Name(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyPending_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Only the flag is stored in these cases; the engine reads it when the object becomes active.
  if (!object_ || !object_->ActiveInHierarchy() || !awoken_) return;
  if (enabled) {
    GetEngine().ComponentActivated(*this);
  } else {
    // False means the object itself stays active, so the component's routines keep running.
    GetEngine().ComponentDeactivated(*this, false);
  }
}

std::shared_ptr<RoutineState> Component::StartRoutine(Routine routine) {
  auto& e = GetEngine();
  const auto& t = e.GetTime();
  return e.Routines().Start(std::move(routine), this, t.time, t.unscaledTime, t.frameCount);
}

void Component::StopAllRoutines() { GetEngine().Routines().StopOwnedBy(this); }

}  // namespace ridgeline
