/*
 * Reads two stored choices once at start, each an index from 0 to 2. The quality index picks the
 * draw distance and fog from the levels table, and the post-processing index switches the volume
 * and layer and picks a profile.
 */
#include "shell/graphics_settings_initiator.h"

#include "core/prefs.h"
#include "core/stored_keys.h"
#include "platform/scene/engine.h"

namespace ridgeline {

void GraphicsSettingsInitiator::Start() {
  KeyValueStore& store = Prefs(*this);
  // Clamped: a tampered store must not index past the levels.
  const int q = ReadIndex(store, keys::QUALITY_LEVEL, 0, 0, 2);
  const Quality& entry = levels[static_cast<size_t>(q)];
  if (customPostProcessing) customPostProcessing->SetEnabled(q > 0);
  if (auto* render = GetEngine().FindSystem<RenderSystem>()) {
    if (Camera* cam = render->MainCamera()) cam->farClipPlane = static_cast<float>(entry.farClipPlane);
    render->Settings().fogStart = static_cast<float>(entry.fogStartDistance);
    render->Settings().fogEnd = static_cast<float>(entry.fogEndDistance);
  }
  const int p = ReadIndex(store, keys::POST_PROCESSING_LEVEL, 0, 0, 2);
  if (postProcessing) {
    postProcessing->SetEnabled(p != 0);
    // Index 1 takes the medium profile and 2 the high one; 0 also assigns high, but the volume is
    // disabled then.
    postProcessing->profile = p == 1 ? postProcessProfileMedium : postProcessProfileHigh;
  }
  if (postProcessingLayer) postProcessingLayer->SetEnabled(p != 0);
}

}  // namespace ridgeline
