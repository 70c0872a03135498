#pragma once
// What a terrain piece is made of, for the wheels' ground feedback. A piece carrying `Ground` also
// carries the scene tag "Ground"; wheels read the type when they start touching such a piece.

#include <cstdint>

#include "platform/scene/component.h"

namespace ridgeline {

enum class GroundType : int32_t { Dirt = 0, Asphalt = 1, Sand = 2 };

class Ground : public Component {
 public:
  GroundType type = GroundType::Dirt;
};

}  // namespace ridgeline
