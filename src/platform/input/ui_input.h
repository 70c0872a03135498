#pragma once
// Hands each frame's pointer, touch and navigation input to the interface.
//
//   input.onFrame = [&ui](const InputSystem& in) { ui.QueueInput(UiInputFrom(in)); };
//
// With the input system added to the engine before the interface, the interface sees the same frame.

#include "platform/input/input.h"
#include "platform/ui/ui_types.h"

namespace ridgeline {

// Touches when there are any (each finger its own pointer), otherwise the mouse as pointer 0 while its
// primary button is down or has just gone up; arrows, WASD and the d-pad navigate; Enter, Space and the
// first gamepad button submit; Escape (the back key) goes back.
ui::UiInputFrame UiInputFrom(const InputSystem& input);

}  // namespace ridgeline
