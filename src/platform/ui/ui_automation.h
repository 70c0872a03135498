#pragma once
// Drives the interface the way a player would, for tests and the script runner. Objects are named by
// their scene object name, or by a path suffix ("StorePanel/Buy") when the name alone is ambiguous.
// A name matching nothing or several objects fails with a message that names the candidates.

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::ui {

// One control as a player sees it (print-ui): a button with its label, a bar with its fill, a counter
// with its number.
struct ControlInfo {
  std::string path;
  std::string kind;             // button, toggle, slider, scrollbar, stick, bar, label, image
  std::string text;             // the label as shown, without tags; empty where there is none
  std::optional<double> value;  // bar fill 0..1, slider/scrollbar value, toggle 0/1, a label's number
  std::optional<Vec2> reading;  // a stick's, each -1..1, right and up positive
  bool interactable = false;
  bool focused = false;
  Rect rect;  // window pixels
};

struct UiResult {
  bool ok = true;
  std::string message;
  explicit operator bool() const { return ok; }
  static UiResult Ok() { return {}; }
  static UiResult Fail(std::string m) { return {false, std::move(m)}; }
};

class UiAutomation {
 public:
  UiAutomation(Engine& engine, UiSystem& ui) : engine_(engine), ui_(ui) {}

  UiResult Find(const std::string& name, SceneObject*& out) const;
  // A tap at the control's centre through hit testing: fails when hidden, not interactable, or covered
  // by something else (named in the message).
  UiResult Click(const std::string& name);
  UiResult Focus(const std::string& name);
  // Escape/Back, Up, Down, Left, Right, Enter/Return/Submit/Space.
  UiResult Key(const std::string& key);
  // Presses at the control's centre, moves by `delta` window pixels in `steps` frames, releases.
  UiResult Drag(const std::string& name, Vec2 delta, int steps = 5);
  // Holds a finger on the on-screen stick `name` so it reads (x, y), each -1..1 (up positive); the
  // finger stays down across frames until the next Axis call on it; (0, 0) lifts it.
  UiResult Axis(const std::string& name, float x, float y);
  UiResult ExpectVisible(const std::string& name) const;
  UiResult ExpectHidden(const std::string& name) const;
  UiResult ExpectText(const std::string& name, const std::string& text) const;
  UiResult ExpectInteractable(const std::string& name) const;
  UiResult ExpectNotInteractable(const std::string& name) const;
  // Every control on screen under `under` (a name or path suffix; empty: the whole screen), in
  // hierarchy order. A button's or toggle's own label is part of it, not a row of its own.
  UiResult Describe(const std::string& under, std::vector<ControlInfo>& out) const;
  // Presses the one visible, interactable button or toggle whose label reads `text`.
  UiResult ClickText(const std::string& text);

  static std::string PathOf(const SceneObject& o);

 private:
  std::vector<SceneObject*> AllObjects() const;
  UiResult Press(SceneObject& o, const std::string& name);
  UiInputFrame HeldFrame() const;  // the sticks held by Axis, still down
  Engine& engine_;
  UiSystem& ui_;
  int pointerId_ = 900;
  int axisPointerId_ = 950;  // distinct from taps, so a held stick survives clicks elsewhere
  struct HeldAxis {
    std::string name;
    int id;
    Vec2 at;
  };
  std::vector<HeldAxis> held_;
};

}  // namespace ridgeline::ui
