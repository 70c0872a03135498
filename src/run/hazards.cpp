/*
 * Releases hanging rocks after a delay and shows one randomly drawn layout per obstacle site.
 * FallingRock starts a routine that waits kHoldSeconds and then calls Push.
 */
#include "run/hazards.h"

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"

namespace ridgeline {

namespace {
Routine PushLater(Ref<FallingRock> rock) {
  co_await WaitSeconds{FallingRock::kHoldSeconds};
  // The rock may have been destroyed during the wait.
  if (rock) rock->Push();
}
}  // namespace

void FallingRock::Start() {
  if (!rigidbody) rigidbody = Object().GetComponent<RigidBody>();
  StartRoutine(PushLater(Ref<FallingRock>(this)));
}

void FallingRock::Push() {
  pushed = true;
  if (!rigidbody) return;
  // A kinematic body ignores forces, so this must precede both impulses.
  rigidbody->SetKinematic(false);
  rigidbody->AddForce(force, ForceMode::Impulse);
  rigidbody->AddTorque(torque, ForceMode::Impulse);
}

void ObstaclePack::Start() {
  SceneObject& self = Object();
  const auto n = static_cast<int32_t>(self.ChildCount());
  if (n == 0) return;
  chosen = GetEngine().Random().Range(0, n);
  self.Child(static_cast<size_t>(chosen))->SetActive(true);
}

}  // namespace ridgeline
