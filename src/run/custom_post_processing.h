#pragma once
// The camera's full-screen image effect: every frame is copied to the screen through `material`. The
// settings switch it on only above the lowest quality.

#include <memory>

#include "platform/scene/component.h"

namespace ridgeline {

class Material;

class CustomPostProcessing : public Component {
 public:
  std::shared_ptr<Material> material;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ridgeline
