#pragma once
// Marks the smoke emitters below a ground kind's effects set, so the ground detector switches them on
// and off together with that set.

#include "platform/scene/component.h"

namespace ridgeline {

class DriftingSmoke : public Component {};

}  // namespace ridgeline
