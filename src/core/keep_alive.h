#pragma once

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

// Marks its object to survive every later scene load.
class KeepAlive : public Component {
 public:
  void Awake() override { Object().KeepAcrossLoads(); }
};

}  // namespace ridgeline
