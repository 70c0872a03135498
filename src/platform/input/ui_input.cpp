/*
 * Translates the published state of an InputSystem into one input frame for the interface, without
 * changing the input system. It should run after Advance, for example from onFrame, because it
 * depends on edges that last a single frame.
 */
#include "platform/input/ui_input.h"

namespace ridgeline {

namespace {
ui::TouchPhase ToUi(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return ui::TouchPhase::Began;
    case TouchPhase::Moved:
      return ui::TouchPhase::Moved;
    case TouchPhase::Stationary:
      return ui::TouchPhase::Stationary;
    case TouchPhase::Ended:
      return ui::TouchPhase::Ended;
    case TouchPhase::Canceled:
      return ui::TouchPhase::Canceled;
  }
  return ui::TouchPhase::Stationary;
}

// SDL's d-pad button numbers.
constexpr int kPadUp = 11, kPadDown = 12, kPadLeft = 13, kPadRight = 14;
}  // namespace

ui::UiInputFrame UiInputFrom(const InputSystem& in) {
  ui::UiInputFrame f;
  // Touches exclude the mouse, because the first finger may also press the primary button and
  // would otherwise arrive as two pointers.
  if (in.TouchCount() > 0) {
    // Finger ids start above the mouse's 0.
    for (const Touch& t : in.Touches()) f.pointers.push_back({t.fingerId + 1, t.position, ToUi(t.phase)});
  } else {
    Vec2 p = in.MousePosition();
    f.hover = p;
    // The down edge is tested before the held state, so the first frame of a press is Began and
    // not Stationary.
    if (in.GetMouseButtonDown(0)) {
      f.pointers.push_back({0, p, ui::TouchPhase::Began});
      // Pressed and released within the frame (a touchpad tap, a quick click): still a click.
      if (in.GetMouseButtonUp(0) && !in.GetMouseButton(0))
        f.pointers.push_back({0, p, ui::TouchPhase::Ended});
    } else if (in.GetMouseButtonUp(0))
      f.pointers.push_back({0, p, ui::TouchPhase::Ended});
    else if (in.GetMouseButton(0))
      f.pointers.push_back({0, p,
                            in.GetAxisRaw("Mouse X") != 0 || in.GetAxisRaw("Mouse Y") != 0
                                ? ui::TouchPhase::Moved
                                : ui::TouchPhase::Stationary});
  }
  auto pressed = [&](Key a, Key b, int pad) {
    return in.GetKeyDown(a) || in.GetKeyDown(b) || in.GetGamepadButtonDown(pad);
  };
  // At most one direction is sent per frame, with Up tested first. These are edges, so holding a
  // key does not repeat the step.
  if (pressed(Key::Up, Key::W, kPadUp))
    f.navigate = ui::NavDirection::Up;
  else if (pressed(Key::Down, Key::S, kPadDown))
    f.navigate = ui::NavDirection::Down;
  else if (pressed(Key::Left, Key::A, kPadLeft))
    f.navigate = ui::NavDirection::Left;
  else if (pressed(Key::Right, Key::D, kPadRight))
    f.navigate = ui::NavDirection::Right;
  f.submit =
      in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space) || in.GetGamepadButtonDown(kGamepadSouth);
  // The pad's back and east buttons arrive here too, since HandleSdlEvent turns them into Escape.
  f.back = in.GetKeyDown(Key::Escape);
  return f;
}

}  // namespace ridgeline
