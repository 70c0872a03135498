/*
 * Enabling reuses the object's ImageEffect or adds one, and assigns the current material each
 * time; disabling leaves the effect attached but switched off.
 */
#include "run/custom_post_processing.h"

#include "platform/render/render.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

void CustomPostProcessing::OnEnable() {
  auto* effect = Object().GetComponent<ImageEffect>();
  if (!effect) effect = Object().AddComponent<ImageEffect>();
  effect->material = material;
  effect->SetEnabled(true);
}

void CustomPostProcessing::OnDisable() {
  if (auto* effect = Object().GetComponent<ImageEffect>()) effect->SetEnabled(false);
}

}  // namespace ridgeline
