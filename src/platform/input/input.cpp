/*
 * Collects SDL events and injected input, then publishes them as one consistent state per frame.
 * Events and Inject calls change held state and the pointer position at once, but store edges,
 * pointer motion and touches in pending members. Advance moves those pending members into the
 * visible ones, works out axes and tilt, and calls onFrame last. PollPlatformEvents therefore has
 * to run before BeforeUpdate for its events to count in the same frame. Real and injected key
 * events share KeyEvent, so both follow the same edge rules.
 */
#include "platform/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"

namespace ridgeline {

// Moves in steps proportional to dt: with sensitivity 3 and dt 1/60 a step is 0.05, so a held key
// takes about 20 frames to go from 0 to 1.
float SmoothAxis(float value, float target, const AxisSmoothing& s, float dt) {
  if (std::abs(target) > s.dead) {
    // With value 0.6, target -1 and a step of 0.3, snapping gives -0.3 at once; without it the
    // axis would still read 0.3 in the old direction.
    if (s.snap && value != 0.0f && (value > 0) != (target > 0)) value = 0.0f;
    return MoveTowards(value, target, s.sensitivity * dt);
  }
  // A target inside the dead range counts as released, so the axis returns to 0 at its own rate
  // and snap plays no part.
  return MoveTowards(value, 0.0f, s.gravity * dt);
}

namespace {

// SDL reports the pointer in window points, the interface lays out in drawable pixels; the two differ
// on a dense screen (a phone's browser draws three pixels a point). Sizes in pixels per point.
Vec2 PixelsPerPoint(Uint32 windowId) {
  SDL_Window* win = SDL_GetWindowFromID(windowId);
  // An id that matches no window falls back to the window of the current GL context.
  if (!win) win = SDL_GL_GetCurrentWindow();
  int w = 0, h = 0, pw = 0, ph = 0;
  if (win) {
    SDL_GetWindowSize(win, &w, &h);
    SDL_GL_GetDrawableSize(win, &pw, &ph);
  }
  // No window, or one with a zero size, gives a scale of 1 and avoids the division by zero below.
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return {1.0f, 1.0f};
  return {static_cast<float>(pw) / w, static_cast<float>(ph) / h};
}

// A finger's place comes as a fraction of the window.
Vec2 FingerPixels(const SDL_TouchFingerEvent& f) {
  SDL_Window* win = SDL_GetWindowFromID(f.windowID);
  if (!win) win = SDL_GL_GetCurrentWindow();
  int pw = 0, ph = 0;
  if (win) SDL_GL_GetDrawableSize(win, &pw, &ph);
  if (pw <= 0 || ph <= 0) return {f.x, f.y};
  // A fraction of 0.25 on a drawable 1200 pixels wide gives x = 300, already in pixels, so
  // PixelsPerPoint must not be applied on top.
  return {f.x * pw, f.y * ph};
}

// The ranges are mapped by offset, so the letters, Num1 to Num9 and F1 to F12 in Key must stay
// contiguous and in SDL's order. Scancodes name physical positions, so WASD stays in the same
// place on other keyboard layouts.
Key FromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // Zero needs its own case: SDL puts it after 9, while Key puts Num0 before Num1.
    case SDL_SCANCODE_0:
      return Key::Num0;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightControl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    default:
      return Key::Unknown;
  }
}

// Sticks rest a little off centre.
float DeadZone(Sint16 raw) {
  // The lowest raw value, -32768, divides to slightly below -1, hence the clamp.
  float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
  const float dead = 0.19f;
  if (std::abs(v) < dead) return 0.0f;
  // Rescaling what lies beyond the dead zone lets the output start at 0 instead of jumping to
  // 0.19, and still reach 1. A reading of 0.6 becomes 0.41 / 0.81, about 0.51.
  return (v - std::copysign(dead, v)) / (1.0f - dead);
}

// Compares magnitudes but keeps the sign: -0.8 and 0.5 give -0.8. Picking one source instead of
// adding them keeps combined axes within -1..1.
float Larger(float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; }

}  // namespace

InputSystem::InputSystem(Engine* engine) : engine_(engine) {}

InputSystem::~InputSystem() {
  if (gamepad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(gamepad_));
  if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
}

bool InputSystem::AnyKeyDown() const {
  return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; });
}

void InputSystem::KeyEvent(Key k, bool pressed) {
  // Unmapped keys all share index 0; dropping them keeps them out of AnyKeyDown.
  if (k == Key::Unknown) return;
  // Holding is applied at once so that a press and release in one frame still read as both edges.
  if (pressed) {
    // A press while the key is already held makes no second down edge.
    if (!held_[Index(k)]) pendingDown_[Index(k)] = true;
  } else if (held_[Index(k)] || pendingDown_[Index(k)]) {
    pendingUp_[Index(k)] = true;
  }
  held_[Index(k)] = pressed;
}

void InputSystem::InjectKeyDown(Key k) { KeyEvent(k, true); }
void InputSystem::InjectKeyUp(Key k) { KeyEvent(k, false); }

void InputSystem::InjectAxis(const std::string& name, float value) {
  // Mouse values are in axis units, while the pending delta is in pixels with y growing downward.
  // The factor 10 and the sign undo what GetAxisRaw applies: 0.5 on "Mouse Y" is stored as -5
  // pixels and reads back as 0.5.
  if (name == "Mouse X")
    pendingMouseDelta_.x += value * 10.0f;
  else if (name == "Mouse Y")
    pendingMouseDelta_.y -= value * 10.0f;
  else if (name == "Horizontal" || name == "Vertical")
    injectedAxes_[name] = std::clamp(value, -1.0f, 1.0f);
  else
    log::Warning("InjectAxis: unknown axis \"", name, "\"");
}

// Like a phone, the first finger also drives the pointer (SDL does the same for real touches).
void InputSystem::InjectTouchBegin(int id, Vec2 p) {
  pendingTouches_.push_back({id, p, 0});
  // One finger owns the pointer until it ends; further fingers are recorded as touches only.
  if (touchesPressPointer && pointerFinger_ < 0) {
    pointerFinger_ = id;
    InjectMouseButton(0, true, p);
  }
}
void InputSystem::InjectTouchMove(int id, Vec2 p) {
  pendingTouches_.push_back({id, p, 1});
  if (id == pointerFinger_) {
    // The delta has to be taken before the position is overwritten, or it would be zero.
    pendingMouseDelta_ += p - mousePosition_;
    mousePosition_ = p;
  }
}
void InputSystem::InjectTouchEnd(int id, Vec2 p) {
  pendingTouches_.push_back({id, p, 2});
  if (id == pointerFinger_) {
    // A finger that is still down does not inherit the pointer; only a later begin can claim it.
    pointerFinger_ = -1;
    InjectMouseButton(0, false, p);
  }
}

void InputSystem::InjectMouseButton(int button, bool pressed, Vec2 position) {
  if (button < 0 || button >= 3) return;
  pendingMouseDelta_ += position - mousePosition_;
  mousePosition_ = position;
  if (pressed && !mouseHeld_[button]) pendingMouseDown_[button] = true;
  // A click within one frame leaves both edges pending while the held flag ends false, which
  // UiInputFrom relies on to see quick clicks.
  if (!pressed && (mouseHeld_[button] || pendingMouseDown_[button])) pendingMouseUp_[button] = true;
  mouseHeld_[button] = pressed;
}

void InputSystem::InjectAcceleration(const Vec3& g) {
  injectedAcceleration_ = g;
  // A separate flag lets a zero vector be injected as a real reading.
  accelerationInjected_ = true;
}

void InputSystem::InjectGamepadButton(int button, bool pressed) {
  if (button < 0 || button >= kGamepadButtonCount) return;
  // From the first valid button on, GamepadConnected answers true even with no device open.
  injectedGamepad_ = true;
  if (pressed && !padHeld_[button]) padPendingDown_[button] = true;
  padHeld_[button] = pressed;
}

void InputSystem::Rumble(int ms, float strength) {
  // The request is recorded even with no gamepad, so LastRumbleMs still reports it; a negative
  // duration is stored as 0.
  lastRumbleMs_ = std::max(ms, 0);
  if (!gamepad_ || ms <= 0) return;
  // Both motors get the same level: strength 0.5 becomes 32767 of 65535.
  auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xffff);
  SDL_GameControllerRumble(static_cast<SDL_GameController*>(gamepad_), level, level, static_cast<Uint32>(ms));
}

void InputSystem::BeforeUpdate() {
  // Unscaled time keeps the axes responsive when game time is slowed; without an engine a frame
  // counts as 1/60 second.
  float dt = engine_ ? engine_->GetTime().unscaledDeltaTime : 1.0f / 60.0f;
  Advance(dt);
}

void InputSystem::Advance(float dt) {
  // Copying and then clearing makes each edge visible for exactly one Advance.
  down_ = pendingDown_;
  up_ = pendingUp_;
  pendingDown_.fill(false);
  pendingUp_.fill(false);
  mouseDown_ = pendingMouseDown_;
  mouseUp_ = pendingMouseUp_;
  pendingMouseDown_.fill(false);
  pendingMouseUp_.fill(false);
  padDown_ = padPendingDown_;
  padPendingDown_.fill(false);
  mouseDelta_ = pendingMouseDelta_;
  pendingMouseDelta_ = Vec2(0.0f);

  // Touches: last frame's ended ones go, the rest rest until they move.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }
  // A finger that lands and lifts within one frame (a quick tap) still reads as down for a frame: its
  // end, and anything after it, waits for the next frame instead of hiding the press.
  std::vector<PendingTouch> later;
  for (const auto& e : pendingTouches_) {
    // Once one event of a finger is deferred, its later events must be deferred too, or they would
    // overtake it.
    if (std::any_of(later.begin(), later.end(), [&](const PendingTouch& l) { return l.id == e.id; })) {
      later.push_back(e);
      continue;
    }
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
    // For a begin and end queued together, this frame shows Began, the next Ended, and the one
    // after removes the touch.
    if (e.kind == 2 && it != touches_.end() && it->phase == TouchPhase::Began) {
      later.push_back(e);
      continue;
    }
    if (e.kind == 0) {
      if (it != touches_.end()) continue;  // a finger cannot go down twice
      touches_.push_back({e.id, e.pos, Vec2(0.0f), TouchPhase::Began});
      continue;
    }
    if (it == touches_.end()) continue;  // moves and ends of unknown fingers are dropped
    // Several moves in one frame add up: from 10 to 14 to 20 gives a delta of 10.
    it->deltaPosition += e.pos - it->position;
    it->position = e.pos;
    // A finger that lands and moves in the same frame stays Began, so the landing is not hidden.
    if (e.kind == 2)
      it->phase = TouchPhase::Ended;
    else if (it->phase != TouchPhase::Began)
      it->phase = TouchPhase::Moved;
  }
  pendingTouches_ = std::move(later);

  // Digital axes from the keys, smoothed; sticks and injected values count as they are.
  auto key = [&](Key a, Key b) { return (GetKey(a) || GetKey(b)) ? 1.0f : 0.0f; };
  // Opposite keys cancel to 0. This reads held state, so a key pressed and released between two
  // frames gives edges but no axis movement.
  float keysH = key(Key::Right, Key::D) - key(Key::Left, Key::A);
  float keysV = key(Key::Up, Key::W) - key(Key::Down, Key::S);
  horizontal_ = SmoothAxis(horizontal_, keysH, smoothing_, dt);
  vertical_ = SmoothAxis(vertical_, keysV, smoothing_, dt);
  float injH = injectedAxes_.count("Horizontal") ? injectedAxes_["Horizontal"] : 0.0f;
  float injV = injectedAxes_.count("Vertical") ? injectedAxes_["Vertical"] : 0.0f;
  horizontalRaw_ = Larger(Larger(keysH, leftStick_.x), injH);
  verticalRaw_ = Larger(Larger(keysV, leftStick_.y), injV);

  // Tilt: a real sensor wins; otherwise Q/E or the right stick lean the device up to 0.5 g.
  float tiltTarget =
      Larger(0.5f * ((GetKey(Key::E) ? 1.0f : 0.0f) - (GetKey(Key::Q) ? 1.0f : 0.0f)), 0.5f * rightStick_.x);
  // At 2 units per second, a full lean of 0.5 takes a quarter of a second.
  tilt_ = MoveTowards(tilt_, tiltTarget, 2.0f * dt);
  // An injected reading takes precedence even over the sensor. In the emulated vector, the two
  // fixed -0.7 parts have a combined length of about 0.99, so it rests near 1 g.
  if (accelerationInjected_)
    acceleration_ = injectedAcceleration_;
  else if (haveSensor_)
    acceleration_ = sensorAcceleration_;
  else
    acceleration_ = Vec3(tilt_, -0.7f, -0.7f);
  // Called last, so the callback sees the finished frame.
  if (onFrame) onFrame(*this);
}

float InputSystem::GetAxis(const std::string& name) const {
  // Only the key part is smoothed: a key ramp at 0.3 against a stick at -0.5 reads -0.5.
  if (name == "Horizontal")
    return Larger(horizontal_,
                  Larger(leftStick_.x, injectedAxes_.count(name) ? injectedAxes_.at(name) : 0.0f));
  if (name == "Vertical")
    return Larger(vertical_, Larger(leftStick_.y, injectedAxes_.count(name) ? injectedAxes_.at(name) : 0.0f));
  return GetAxisRaw(name);
}

float InputSystem::GetAxisRaw(const std::string& name) const {
  if (name == "Horizontal") return horizontalRaw_;
  if (name == "Vertical") return verticalRaw_;
  if (name == "Mouse X") return mouseDelta_.x * 0.1f;
  if (name == "Mouse Y") return -mouseDelta_.y * 0.1f;
  return 0.0f;
}

// --- SDL ------------------------------------------------------------------------------------------

void InputSystem::OpenGamepad(int deviceIndex) {
  // The first pad opened is kept, and later ones are ignored until it is removed.
  if (gamepad_ || !SDL_IsGameController(deviceIndex)) return;
  auto* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) return;
  gamepad_ = gc;
  // With a device sensor already open, the test stops there and the pad's accelerometer stays
  // disabled, so the two do not both write the reading.
  haveSensor_ =
      sensor_ != nullptr || (SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL) &&
                             SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE) == 0);
  log::Info("gamepad: ", SDL_GameControllerName(gc), haveSensor_ ? " (with accelerometer)" : "");
}

void InputSystem::PollPlatformEvents() {
  // Cleared before the early return, so an old quit or resize is not acted on twice.
  events_ = WindowEvents{};
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Setup waits for the first poll with video running. Failure is only logged, and keyboard and
  // pointer keep working.
  if (!sdlReady_) {
    sdlReady_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0)
      log::Warning("no gamepad support: ", SDL_GetError());
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenGamepad(i);
    // A phone's own accelerometer (none on desktop Linux).
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && (sensor_ = SDL_SensorOpen(i))) haveSensor_ = true;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleSdlEvent(&e);
  // The sticks are read where they stand, not from their events: SDL takes an axis' first report for
  // its resting place and sends no event for it, so a stick pushed once and held (a browser's pad
  // reports only changes) would never drive.
  if (auto* gc = static_cast<SDL_GameController*>(gamepad_)) {
    // SDL's stick y grows downward, so it is negated to make up positive, like the Up and W keys.
    leftStick_ = Vec2(DeadZone(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX)),
                      -DeadZone(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY)));
    rightStick_ = Vec2(DeadZone(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTX)),
                       -DeadZone(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_RIGHTY)));
  }
}

void InputSystem::HandleSdlEvent(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
    case SDL_QUIT:
      events_.quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        events_.resized = true;
        // With several size changes in one poll, the last one wins.
        events_.width = e.window.data1;
        events_.height = e.window.data2;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool pressed = e.type == SDL_KEYDOWN;
      // Repeats are dropped before the F11 and F12 checks, so holding F11 toggles once.
      if (pressed && e.key.repeat) break;
      Key k = FromScancode(e.key.keysym.scancode);
      if (pressed && k == Key::F11) events_.toggleFullscreen = true;
      if (pressed && k == Key::F12) events_.screenshot = true;
      KeyEvent(k, pressed);
      break;
    }
    case SDL_MOUSEMOTION: {
      // SDL also makes mouse events out of touches; they are ignored when touches should not press
      // the pointer.
      if (e.motion.which == SDL_TOUCH_MOUSEID && !touchesPressPointer) break;
      Vec2 k = PixelsPerPoint(e.motion.windowID);
      mousePosition_ = Vec2(e.motion.x * k.x, e.motion.y * k.y);
      pendingMouseDelta_ += Vec2(e.motion.xrel * k.x, e.motion.yrel * k.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID && !touchesPressPointer) break;
      // SDL numbers middle 2 and right 3, while here right is 1 and middle 2. Other buttons are
      // dropped.
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b >= 0) {
        Vec2 k = PixelsPerPoint(e.button.windowID);
        Vec2 p(e.button.x * k.x, e.button.y * k.y);
        // Saved because InjectMouseButton overwrites the position and adds the jump to the delta.
        // From 100 to 104 it adds 4, and the subtraction takes the 4 out again.
        Vec2 before = mousePosition_;
        InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, p);
        pendingMouseDelta_ -= p - before;  // motion events already counted the move
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 p = FingerPixels(e.tfinger);
      int id = static_cast<int>(e.tfinger.fingerId);
      // Queued directly instead of through InjectTouchBegin, since SDL's own mouse events already
      // press the pointer for a real finger.
      pendingTouches_.push_back({id, p, e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2});
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; for a removed one it is an instance id,
      // hence the lookup there.
      OpenGamepad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (gamepad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                          static_cast<SDL_GameController*>(gamepad_))) == e.cdevice.which) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(gamepad_));
        gamepad_ = nullptr;
        haveSensor_ = sensor_ != nullptr;
        // The sticks are polled only while a pad is open, so without this reset the last
        // deflection would keep steering.
        leftStick_ = rightStick_ = Vec2(0.0f);
        padHeld_.fill(false);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int b = e.cbutton.button;
      bool pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (b >= 0 && b < kGamepadButtonCount) {
        if (pressed && !padHeld_[b]) padPendingDown_[b] = true;
        padHeld_[b] = pressed;
      }
      // The pad's back button is the remote's back key.
      if (b == SDL_CONTROLLER_BUTTON_BACK || b == SDL_CONTROLLER_BUTTON_B) KeyEvent(Key::Escape, pressed);
      break;
    }
    // SDL reports the push that holds the device up (+Y at rest); the game reads gravity (-Y at rest), in g.
    case SDL_CONTROLLERSENSORUPDATE:
      // A resting reading of about (0, 9.8, 0) becomes about (0, -1, 0).
      if (e.csensor.sensor == SDL_SENSOR_ACCEL)
        sensorAcceleration_ =
            -Vec3(e.csensor.data[0], e.csensor.data[1], e.csensor.data[2]) / SDL_STANDARD_GRAVITY;
      break;
    case SDL_SENSORUPDATE:
      if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(sensor_)))
        sensorAcceleration_ =
            -Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY;
      break;
    default:
      break;
  }
}

}  // namespace ridgeline
