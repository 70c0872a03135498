#pragma once
// Player input: keys, pointer, touches, the axes "Horizontal", "Vertical", "Mouse X", "Mouse Y",
// device acceleration and the first gamepad; plus the window's own events (quit, resize, F11, F12).
//
// Windowed, the app calls PollPlatformEvents() once per frame before Engine::Frame; the engine's
// BeforeUpdate then makes that frame's state visible (down/up edges, smoothed axes). Everything can
// also be injected (tests, the script runner): injected events take effect at the next BeforeUpdate.
// Positions are in window pixels, origin at the top left.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/engine.h"

namespace ridgeline {

enum class Key : int {
  Unknown = 0,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Escape,  // also the TV remote's and the phone's back key
  Return,
  Space,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Smoothing of a digital axis, as game engines usually do it: the value moves toward the pressed
// direction at `sensitivity` per second and back to 0 at `gravity` per second; with `snap`, pressing
// the opposite direction jumps to 0 first.
struct AxisSmoothing {
  float gravity = 3.0f;
  float sensitivity = 3.0f;
  float dead = 0.001f;
  bool snap = true;
};
// One step of that smoothing.
float SmoothAxis(float value, float target, const AxisSmoothing& s, float dt);

// What the window asked for since the last poll; the app acts on these.
struct WindowEvents {
  bool quit = false;
  bool resized = false;
  int width = 0, height = 0;
  bool toggleFullscreen = false;  // F11
  bool screenshot = false;        // F12
};

// Gamepad buttons by index: 0 is the first (south) button.
enum GamepadButton : int {
  kGamepadSouth = 0,
  kGamepadEast,
  kGamepadWest,
  kGamepadNorth,
  kGamepadBack,
  kGamepadGuide,
  kGamepadStart,
  kGamepadButtonCount = 16
};

class InputSystem : public EngineSystem {
 public:
  // With an engine, BeforeUpdate smooths over the engine's real frame time.
  explicit InputSystem(Engine* engine = nullptr);
  ~InputSystem() override;

  // Reads SDL's events (needs SDL video, i.e. a Window). Clears the previous WindowEvents.
  void PollPlatformEvents();
  // Engine stage 3: this frame's edges and axes.
  void BeforeUpdate() override;
  // Also usable without an engine (tests): advance one frame of `dt` real seconds.
  void Advance(float dt);

  // Keys.
  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }
  bool AnyKeyDown() const;

  // Axes by name: "Horizontal", "Vertical" (keys smoothed; sticks and injected values as they are),
  // "Mouse X", "Mouse Y" (pointer motion this frame × 0.1). Unknown names read 0.
  float GetAxis(const std::string& name) const;
  float GetAxisRaw(const std::string& name) const;
  AxisSmoothing& Smoothing() { return smoothing_; }

  // Pointer: button 0 is the primary (left) button; touches press it too.
  bool GetMouseButton(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
  bool GetMouseButtonDown(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
  bool GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && mouseUp_[button]; }
  Vec2 MousePosition() const { return mousePosition_; }

  // Touches this frame, ended ones included for the frame they end in.
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
  const std::vector<Touch>& Touches() const { return touches_; }

  // Device acceleration in units of g (x to the right of the screen, y up it, z out of it; gravity reads
  // about (0, -1, 0) held upright). From the device's or a controller's accelerometer when there is
  // one; otherwise tilt emulated from Q/E and the right stick (up to ±0.5 g sideways).
  Vec3 Acceleration() const { return acceleration_; }

  // The first gamepad.
  bool GamepadConnected() const { return gamepad_ != nullptr || injectedGamepad_; }
  bool GetGamepadButton(int b) const { return b >= 0 && b < kGamepadButtonCount && padHeld_[b]; }
  bool GetGamepadButtonDown(int b) const { return b >= 0 && b < kGamepadButtonCount && padDown_[b]; }
  // Vibrates the gamepad (when there is one) for `ms` milliseconds at `strength` 0..1.
  void Rumble(int ms, float strength = 1.0f);
  int LastRumbleMs() const { return lastRumbleMs_; }

  const WindowEvents& Events() const { return events_; }

  // --- Injection (applied at the next BeforeUpdate, in order) ---
  void InjectKeyDown(Key k);
  void InjectKeyUp(Key k);
  // Holds an analog value on "Horizontal"/"Vertical" (like a stick) until set back to 0; on
  // "Mouse X"/"Mouse Y" adds pointer motion for the next frame (in axis units).
  void InjectAxis(const std::string& name, float value);
  void InjectTouchBegin(int fingerId, Vec2 position);
  void InjectTouchMove(int fingerId, Vec2 position);
  void InjectTouchEnd(int fingerId, Vec2 position);
  void InjectMouseButton(int button, bool pressed, Vec2 position);
  // Replaces the device reading until ClearInjectedAcceleration().
  void InjectAcceleration(const Vec3& g);
  void ClearInjectedAcceleration() { accelerationInjected_ = false; }
  void InjectGamepadButton(int button, bool pressed);

  // The first finger down also presses the primary button and moves the pointer, as on phones.
  bool touchesPressPointer = true;
  // Called at the end of each frame's update of the state (e.g. to hand it to the interface).
  std::function<void(const InputSystem&)> onFrame;

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  struct PendingTouch {
    int id;
    Vec2 pos;
    int kind;
  };  // 0 begin, 1 move, 2 end
  void KeyEvent(Key k, bool pressed);
  void HandleSdlEvent(const void* event);
  void OpenGamepad(int deviceIndex);

  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  std::array<bool, kKeys> held_{}, down_{}, up_{}, pendingDown_{}, pendingUp_{};
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{}, pendingMouseDown_{}, pendingMouseUp_{};
  std::array<bool, kGamepadButtonCount> padHeld_{}, padDown_{}, padPendingDown_{};
  Vec2 mousePosition_{0.0f}, pendingMouseDelta_{0.0f}, mouseDelta_{0.0f};
  std::vector<Touch> touches_;
  std::vector<PendingTouch> pendingTouches_;
  std::map<std::string, float> injectedAxes_;
  AxisSmoothing smoothing_;
  float horizontal_ = 0.0f, vertical_ = 0.0f, horizontalRaw_ = 0.0f, verticalRaw_ = 0.0f;
  Vec2 leftStick_{0.0f}, rightStick_{0.0f};
  float tilt_ = 0.0f;
  Vec3 acceleration_{0.0f, -0.7f, -0.7f}, injectedAcceleration_{0.0f}, sensorAcceleration_{0.0f};
  bool accelerationInjected_ = false, haveSensor_ = false, injectedGamepad_ = false;
  void* gamepad_ = nullptr;  // SDL_GameController*
  void* sensor_ = nullptr;   // SDL_Sensor*
  int lastRumbleMs_ = 0;
  WindowEvents events_;
  bool sdlReady_ = false;
  int pointerFinger_ = -1;
  Engine* engine_;
};

}  // namespace ridgeline
