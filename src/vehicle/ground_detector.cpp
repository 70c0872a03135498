/*
 * Matches sound and smoke to the ground under the first wheel. A wheel records the ground kind
 * when a contact begins, and the detector reads it each frame, fading volumes gradually while
 * smoke and effects sets switch at once.
 */
#include "vehicle/ground_detector.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "vehicle/drifting_smoke.h"
#include "vehicle/rovan_effects.h"

namespace ridgeline {

// A piece without a Ground component leaves the last kind in place.
void GroundDetectingWheel::onCollisionEnter(const Collision& collision) {
  RovanWheel::onCollisionEnter(collision);
  if (collision.tag != "Ground" || !collision.object) return;
  if (const Ground* g = collision.object->GetComponent<Ground>()) groundType = g->type;
}

void GroundDetector::Update() {
  if (wheels.empty() || !wheels[0]) return;
  const int active = static_cast<int>(wheels[0]->groundType);
  const float step = GetEngine().GetTime().deltaTime * soundTransitionSpeed;
  for (size_t i = 0; i < effects.size(); ++i) {
    RovanBasicEffects* set = effects[i].get();
    if (!set) continue;
    const bool match = static_cast<int>(i) == active;
    // At a transition speed of 1, a fade between 0 and 0.5 takes half a second.
    const float target = match ? 0.5f : 0.0f;
    for (AudioEmitter* e : {set->audioEngine.get(), set->audioScreeching.get()})
      if (e) e->Source().SetVolume(MoveTowards(e->Source().Volume(), target, step));
    // The search must include inactive objects, or smoke once switched off could not be found and
    // switched on again.
    for (DriftingSmoke* smoke : set->Object().GetComponentsInChildren<DriftingSmoke>(true))
      smoke->Object().SetActive(match);
    set->SetEnabled(match);
  }
}

}  // namespace ridgeline
