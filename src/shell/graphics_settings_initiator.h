#pragma once
// Applies the stored graphics choices to a world when it starts: draw distance and fog per quality
// level, the world's post-processing. The quality preset itself stays as the menu set it.

#include <array>
#include <cstdint>

#include "platform/render/render.h"
#include "platform/scene/component.h"

namespace ridgeline {

class GraphicsSettingsInitiator : public Component {
 public:
  struct Quality {
    int32_t farClipPlane = 250;
    int32_t fogStartDistance = 50;
    int32_t fogEndDistance = 250;
  };
  std::array<Quality, 3> levels;
  Ref<PostProcessVolume> postProcessing;
  Ref<PostProcessLayer> postProcessingLayer;
  PostProfile postProcessProfileMedium = PostProfile::Medium();
  PostProfile postProcessProfileHigh = PostProfile::High();
  // The world's own full-screen effects (speed lines, camera effects): only above the lowest quality.
  Ref<Component> customPostProcessing;

  void Start() override;
};

}  // namespace ridgeline
