#pragma once
// A showcase of the renderer built from scene components: hills, a road, a forest, a small car that
// drives up the road laying skid marks and smoke, flames, fireworks, a chase camera with speed lines
// and post-processing. Register it as a scene to look at the renderer on its own.

#include "platform/scene/engine.h"

namespace ridgeline::content {

void BuildRenderTestScene(Engine& engine, Scene& scene);

}  // namespace ridgeline::content
