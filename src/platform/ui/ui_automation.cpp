/*
 * Finds scene objects by name, path or label, plays synthetic taps, drags, stick moves and keys
 * into the interface, and reads its controls back. A name must resolve to exactly one object
 * before anything is done with it. Pointer actions then run the layout, since visibility and the
 * window point to touch are taken from it, and send frames through ProcessInput. Sticks pushed by
 * Axis stay in held_ between calls, and the taps, drags and keys repeat them in their own frames
 * so that a held stick stays held. Failures come back as a UiResult with a message.
 */
#include "platform/ui/ui_automation.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace ridgeline::ui {
namespace {

// Empty segments are dropped, so "/Menu//Play/" gives Menu and Play, while "" or "/" gives an
// empty list, which Find turns down.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  std::string part;
  while (std::getline(in, part, '/'))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
  // above 127 have where char is signed.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string JoinPaths(const std::vector<SceneObject*>& objects, size_t limit) {
  std::string out;
  for (size_t i = 0; i < objects.size() && i < limit; ++i)
    out += (i ? ", " : "") + UiAutomation::PathOf(*objects[i]);
  // The ellipsis shows that the list was cut: ten objects with a limit of 8 give eight paths and
  // ", ...".
  if (objects.size() > limit) out += ", ...";
  return out;
}

Selectable* SelectableOn(SceneObject& o) { return o.GetComponent<Selectable>(); }

// Labels read as one line: wrapped or multi-line texts join with single spaces.
std::string OneLine(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      // The space is only noted here and written before the next visible character, so runs
      // collapse and neither end keeps one: "  Play \n now " becomes "Play now".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// A counter's number: "12,500", "557 m", "x2", "-3". Thousands separators are dropped; anything but a
// short unit around the number means the label is not a counter.
std::optional<double> CounterValue(const std::string& text) {
  std::string digits;
  size_t i = 0;
  while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '+')) ++i;
  // At most two letters or plus signs may come before the number: "x2" and "+5" pass, "Level 3"
  // has five and is no counter.
  if (i > 2) return std::nullopt;
  if (i < text.size() && text[i] == '-') digits += text[i++];
  bool any = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
      any = true;
    } else if (c == ',' && any && !point) {
      // A comma is skipped only after a digit and before the decimal point, so "12,500" reads
      // 12500. In "1.5,2" it ends the number, and the leftover ",2" then rejects the label.
      continue;
    } else if (c == '.' && any && !point) {
      digits += c;
      point = true;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  // OneLine strips the gap before the unit, so " m" counts as one character. "3 / 5" leaves "/ 5",
  // short enough but refused below for its slash.
  std::string rest = OneLine(text.substr(i));
  if (rest.size() > 3) return std::nullopt;
  for (char c : rest)
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '%') return std::nullopt;
  // A digit was found and only a minus can precede it, so stod has a number to parse.
  return std::stod(digits);
}

// The label drawn on a control: the first text on it or under it.
std::string LabelOf(SceneObject& o) {
  Text* t = o.GetComponent<Text>();
  if (!t) t = o.GetComponentInChildren<Text>(false);
  return t ? OneLine(t->PlainText()) : std::string();
}

// Inside a control that reports its own label and value.
bool InsideControl(const SceneObject& o) {
  // Starts at the parent, so a control does not count as inside itself, only what lies beneath it
  // does.
  for (const SceneObject* p = o.Parent(); p; p = p->Parent())
    if (p->GetComponent<Selectable>() || p->GetComponent<Joystick>()) return true;
  return false;
}

}  // namespace

// The result can be handed back to Find, though siblings that share a name also share a path and
// stay ambiguous.
std::string UiAutomation::PathOf(const SceneObject& o) {
  std::string path = o.Name();
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

std::vector<SceneObject*> UiAutomation::AllObjects() const {
  std::vector<SceneObject*> out;
  engine_.ForEachRoot([&](SceneObject& root) {
    root.VisitDepthFirst(true, [&](const SceneObject& o) {
      // Objects waiting to be destroyed are left out, so one that is on its way out cannot make
      // its replacement's name ambiguous.
      if (!o.DestroyPending()) out.push_back(const_cast<SceneObject*>(&o));
      return true;
    });
    return true;
  });
  return out;
}

// Matches the end of an object's path, one parent per segment: "Menu/Play" fits "Canvas/Menu/Play"
// but not "Menu/Panel/Play". Unless exactly one object fits, `out` stays null and the message
// lists candidates.
UiResult UiAutomation::Find(const std::string& name, SceneObject*& out) const {
  out = nullptr;
  std::vector<std::string> parts = Split(name);
  if (parts.empty()) return UiResult::Fail("empty object name");
  std::vector<SceneObject*> matches;
  for (SceneObject* o : AllObjects()) {
    const SceneObject* cur = o;
    bool ok = true;
    // Runs from the last segment up; testing before the decrement lets the unsigned index reach 0
    // without wrapping.
    for (size_t i = parts.size(); i-- > 0;) {
      // `cur` becomes null when the path has more segments than the object has ancestors.
      if (!cur || cur->Name() != parts[i]) {
        ok = false;
        break;
      }
      cur = cur->Parent();
    }
    if (ok) matches.push_back(o);
  }
  if (matches.size() == 1) {
    out = matches[0];
    return UiResult::Ok();
  }
  if (matches.size() > 1)
    return UiResult::Fail("'" + name + "' matches " + std::to_string(matches.size()) +
                          " objects: " + JoinPaths(matches, 8) + " (name one by its path)");
  std::vector<SceneObject*> similar;
  std::string needle = Lower(parts.back());
  for (SceneObject* o : AllObjects()) {
    std::string n = Lower(o->Name());
    // Looks both ways: "play" finds "PlayButton", and "PlayButton" finds "Play". Names under three
    // characters are kept out of the second test, as they would turn up inside many longer names.
    if (n.find(needle) != std::string::npos || (n.size() >= 3 && needle.find(n) != std::string::npos))
      similar.push_back(o);
  }
  std::string msg = "no object named '" + name + "'";
  if (!similar.empty()) msg += "; similar: " + JoinPaths(similar, 8);
  return UiResult::Fail(msg);
}

UiResult UiAutomation::Click(const std::string& name) {
  SceneObject* o = nullptr;
  if (auto r = Find(name, o); !r) return r;
  return Press(*o, name);
}

// The tap shared by Click and ClickText; `name` only words the messages.
UiResult UiAutomation::Press(SceneObject& target, const std::string& name) {
  SceneObject* o = &target;
  ui_.Layout();
  if (!IsShownOnScreen(*o)) return UiResult::Fail("'" + name + "' is not visible");
  Selectable* s = SelectableOn(*o);
  // An object without a Selectable may still be tapped, as long as the hit test below lands on it.
  if (s && !s->IsInteractable()) return UiResult::Fail("'" + name + "' is not interactable");
  auto* rt = o->GetComponent<RectTransform>();
  if (!rt) return UiResult::Fail("'" + name + "' has no rectangle to click");
  // The centre goes through the full transform, so scale and rotation are counted: a 200x80 box is
  // touched at local (100, 40).
  Vec2 at = rt->LocalToWindow().Apply(rt->Size() * 0.5f);
  SceneObject* hit = ui_.HitTest(at);
  if (!hit) return UiResult::Fail("nothing under '" + name + "' takes a tap");
  // A hit on a child, such as a button's label, counts as the target. Anything else, even the
  // target's own parent, means the tap would go elsewhere.
  if (hit != o && !hit->IsDescendantOf(o))
    return UiResult::Fail("'" + name + "' is covered by " + PathOf(*hit));
  int id = pointerId_;
  UiInputFrame down = HeldFrame();
  down.pointers.push_back({id, at, TouchPhase::Began});
  ui_.ProcessInput(down);
  // Press and release are two separate frames with the same id and point, so the pointer does not
  // move in between.
  UiInputFrame up = HeldFrame();
  up.pointers.push_back({id, at, TouchPhase::Ended});
  ui_.ProcessInput(up);
  return UiResult::Ok();
}

// `delta` is in window pixels, as it is added to a window point.
UiResult UiAutomation::Drag(const std::string& name, Vec2 delta, int steps) {
  SceneObject* o = nullptr;
  if (auto r = Find(name, o); !r) return r;
  ui_.Layout();
  if (!IsShownOnScreen(*o)) return UiResult::Fail("'" + name + "' is not visible");
  auto* rt = o->GetComponent<RectTransform>();
  if (!rt) return UiResult::Fail("'" + name + "' has no rectangle to drag");
  Vec2 at = rt->LocalToWindow().Apply(rt->Size() * 0.5f);
  int id = pointerId_;
  UiInputFrame f = HeldFrame();
  // Held sticks fill the front of the list, so this index is the drag's own entry, rewritten for
  // each frame while the sticks stay put.
  size_t mine = f.pointers.size();
  f.pointers.push_back({id, at, TouchPhase::Began});
  ui_.ProcessInput(f);
  // At least one step avoids dividing by zero and guarantees a move before the release.
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    // With delta (100, 0) and 4 steps the finger is at +25, +50, +75 and +100; the release then
    // adds no further movement.
    f.pointers[mine] = {id, at + delta * (static_cast<float>(i) / steps), TouchPhase::Moved};
    ui_.ProcessInput(f);
  }
  f.pointers[mine] = {id, at + delta, TouchPhase::Ended};
  ui_.ProcessInput(f);
  return UiResult::Ok();
}

UiInputFrame UiAutomation::HeldFrame() const {
  UiInputFrame f;
  for (auto& h : held_) f.pointers.push_back({h.id, h.at, TouchPhase::Stationary});
  return f;
}

// Pushes a stick and leaves it held after returning; a later call with (0, 0) lets it go.
UiResult UiAutomation::Axis(const std::string& name, float x, float y) {
  SceneObject* o = nullptr;
  if (auto r = Find(name, o); !r) return r;
  auto* stick = o->GetComponent<Joystick>();
  if (!stick) return UiResult::Fail("'" + name + "' is not an on-screen stick");
  if (x < -1 || x > 1 || y < -1 || y > 1) return UiResult::Fail("axis values run from -1 to 1");
  ui_.Layout();
  if (!IsShownOnScreen(*o)) return UiResult::Fail("'" + name + "' is not visible");
  auto* rt = o->GetComponent<RectTransform>();
  Vec2 size = rt->Size();
  float radius = std::min(size.x, size.y) * 0.5f;
  // Stick readings have up positive but local y runs down, hence -y: on a 200x200 stick (0, 1)
  // lands at (100, 0), the middle of the top edge.
  Vec2 at = rt->LocalToWindow().Apply(size * 0.5f + Vec2(x, -y) * radius);
  // Held sticks are looked up by the name as passed, so later calls for one must spell it the same
  // way.
  auto it = std::find_if(held_.begin(), held_.end(), [&](const HeldAxis& h) { return h.name == name; });
  // HeldFrame would list this stick as stationary too, so the frame is built by hand from the
  // others and this pointer is added once with its new phase.
  UiInputFrame f;
  for (auto& h : held_)
    if (h.name != name) f.pointers.push_back({h.id, h.at, TouchPhase::Stationary});
  if (it == held_.end()) {
    // Centring a stick that is not held sends no input.
    if (x == 0 && y == 0) return UiResult::Ok();
    // The finger lands on the centre and slides out, as a player's does.
    held_.push_back({name, axisPointerId_++, at});
    f.pointers.push_back({held_.back().id, rt->LocalToWindow().Apply(size * 0.5f), TouchPhase::Began});
    ui_.ProcessInput(f);
    // Only the landing has been sent so far; the slide goes out with the ProcessInput call shared
    // by all branches.
    f.pointers.back() = {held_.back().id, at, TouchPhase::Moved};
  } else if (x == 0 && y == 0) {
    // Lifts at the last held point; the entry is read before the erase, which invalidates the
    // iterator.
    f.pointers.push_back({it->id, it->at, TouchPhase::Ended});
    held_.erase(it);
  } else {
    it->at = at;
    f.pointers.push_back({it->id, at, TouchPhase::Moved});
  }
  ui_.ProcessInput(f);
  // Catches a touch that never reached the stick, for instance because something else lies over
  // it.
  if (!stick->Held() && (x != 0 || y != 0)) return UiResult::Fail("'" + name + "' did not take the touch");
  return UiResult::Ok();
}

UiResult UiAutomation::Focus(const std::string& name) {
  SceneObject* o = nullptr;
  if (auto r = Find(name, o); !r) return r;
  if (!SelectableOn(*o)) return UiResult::Fail("'" + name + "' is not a control that takes the focus");
  ui_.Events().SetFocused(o);
  return UiResult::Ok();
}

UiResult UiAutomation::Key(const std::string& key) {
  std::string k = Lower(key);
  // The key lasts for this one frame, and an unknown key returns before any input is sent.
  UiInputFrame f = HeldFrame();
  if (k == "escape" || k == "back")
    f.back = true;
  else if (k == "up")
    f.navigate = NavDirection::Up;
  else if (k == "down")
    f.navigate = NavDirection::Down;
  else if (k == "left")
    f.navigate = NavDirection::Left;
  else if (k == "right")
    f.navigate = NavDirection::Right;
  else if (k == "enter" || k == "return" || k == "submit" || k == "space")
    f.submit = true;
  else
    return UiResult::Fail("unknown key '" + key + "' (Escape, Back, Up, Down, Left, Right, Enter, Space)");
  ui_.ProcessInput(f);
  return UiResult::Ok();
}

UiResult UiAutomation::ExpectVisible(const std::string& name) const {
  SceneObject* o = nullptr;
  if (auto r = Find(name, o); !r) return r;
  ui_.Layout();
  return IsShownOnScreen(*o) ? UiResult::Ok() : UiResult::Fail("'" + name + "' is hidden, expected visible");
}

// Hidden means present but not shown: an object that does not exist fails here as it does in
// ExpectVisible.
UiResult UiAutomation::ExpectHidden(const std::string& name) const {
  SceneObject* o = nullptr;
  if (auto r = Find(name, o); !r) return r;
  ui_.Layout();
  return !IsShownOnScreen(*o) ? UiResult::Ok() : UiResult::Fail("'" + name + "' is visible, expected hidden");
}

UiResult UiAutomation::ExpectText(const std::string& name, const std::string& text) const {
  SceneObject* o = nullptr;
  if (auto r = Find(name, o); !r) return r;
  Text* t = o->GetComponent<Text>();
  if (!t) t = o->GetComponentInChildren<Text>(true);
  if (!t) return UiResult::Fail("'" + name + "' has no text label");
  // Either the raw text with its tags or the plain text may match, but spaces and line breaks must
  // be exact, unlike in ClickText.
  if (t->GetText() == text || t->PlainText() == text) return UiResult::Ok();
  return UiResult::Fail("'" + name + "' shows \"" + t->GetText() + "\", expected \"" + text + "\"");
}

UiResult UiAutomation::ExpectInteractable(const std::string& name) const {
  SceneObject* o = nullptr;
  if (auto r = Find(name, o); !r) return r;
  Selectable* s = SelectableOn(*o);
  if (!s) return UiResult::Fail("'" + name + "' is not a control");
  return s->IsInteractable() ? UiResult::Ok() : UiResult::Fail("'" + name + "' is not interactable");
}

// Not a plain inverse of ExpectInteractable: a missing object or one that is no control fails
// both.
UiResult UiAutomation::ExpectNotInteractable(const std::string& name) const {
  SceneObject* o = nullptr;
  if (auto r = Find(name, o); !r) return r;
  Selectable* s = SelectableOn(*o);
  if (!s) return UiResult::Fail("'" + name + "' is not a control");
  return !s->IsInteractable() ? UiResult::Ok()
                              : UiResult::Fail("'" + name + "' is interactable, expected not");
}

// Adds a row for each recognised shown object, at or below `under`, or in the whole scene when it
// is empty. `out` is cleared first, so a failed lookup leaves no old rows.
UiResult UiAutomation::Describe(const std::string& under, std::vector<ControlInfo>& out) const {
  out.clear();
  SceneObject* root = nullptr;
  if (!under.empty())
    if (auto r = Find(under, root); !r) return r;
  ui_.Layout();
  for (SceneObject* o : AllObjects()) {
    if (root && o != root && !o->IsDescendantOf(root)) continue;
    if (!IsShownOnScreen(*o)) continue;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) continue;
    ControlInfo row;
    if (auto* s = SelectableOn(*o)) {
      row.interactable = s->IsInteractable();
      row.focused = s->IsFocused();
      row.text = LabelOf(*o);
      if (auto* toggle = dynamic_cast<Toggle*>(s)) {
        row.kind = "toggle";
        row.value = toggle->IsOn() ? 1.0 : 0.0;
      } else if (auto* slider = dynamic_cast<Slider*>(s)) {
        row.kind = "slider";
        row.value = slider->Value();
      } else if (auto* bar = dynamic_cast<Scrollbar*>(s)) {
        row.kind = "scrollbar";
        row.value = bar->Value();
      } else {
        // Any other Selectable ends up here and gets no value.
        row.kind = "button";
      }
    } else if (auto* stick = o->GetComponent<Joystick>()) {
      row.kind = "stick";
      row.interactable = true;
      row.reading = stick->Direction();
    } else if (InsideControl(*o)) {
      // Texts, bars and images within a control are skipped, as its own row covers them. A control
      // nested in another was caught above and keeps its row.
      continue;
    } else if (auto* text = o->GetComponent<Text>()) {
      row.kind = "label";
      row.text = OneLine(text->PlainText());
      if (row.text.empty()) continue;
      // Stays empty when the label is not a counter, so "557 m" gives 557 and "Play" nothing.
      row.value = CounterValue(row.text);
    } else if (auto* image = o->GetComponent<Image>(); image && image->fillMethod != FillMethod::None) {
      row.kind = "bar";
      row.value = image->fillAmount;
    } else if ((image && image->sprite.Valid()) || o->GetComponent<IconImage>()) {
      // `image` is still in scope from the previous condition and may be null here, when only an
      // icon matched.
      row.kind = "image";
    } else {
      continue;
    }
    row.path = PathOf(*o);
    // Window pixels, the unit Drag takes its delta in.
    row.rect = rt->WindowRect();
    out.push_back(std::move(row));
  }
  return UiResult::Ok();
}

// Taps the one shown, interactable button or toggle whose label equals `text`; case counts, but
// whitespace is folded on both sides.
UiResult UiAutomation::ClickText(const std::string& text) {
  std::string want = OneLine(text);
  if (want.empty()) return UiResult::Fail("no label given");
  ui_.Layout();
  std::vector<SceneObject*> matches, labelled;
  for (SceneObject* o : AllObjects()) {
    Selectable* s = SelectableOn(*o);
    if (!s || !(dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s)) || !IsShownOnScreen(*o)) continue;
    if (!s->IsInteractable()) continue;
    std::string label = LabelOf(*o);
    if (label.empty()) continue;
    // Every labelled candidate is kept, matching or not, so that a failure can list what could
    // have been asked for.
    labelled.push_back(o);
    if (label == want) matches.push_back(o);
  }
  // Passing the path makes a failure message name the exact object, which the label alone would
  // not.
  if (matches.size() == 1) return Press(*matches[0], PathOf(*matches[0]));
  std::string list;
  for (size_t i = 0; i < labelled.size() && i < 24; ++i)
    list += (i ? ", " : "") + std::string("\"") + LabelOf(*labelled[i]) + "\"";
  // Duplicates are refused rather than guessed at; the listed paths can be given to Click instead.
  if (matches.size() > 1)
    return UiResult::Fail(std::to_string(matches.size()) + " buttons read \"" + want +
                          "\": " + JoinPaths(matches, 8));
  return UiResult::Fail("no visible, interactable button reads \"" + want + "\"" +
                        (list.empty() ? std::string("; none has a label") : "; buttons on screen: " + list));
}

}  // namespace ridgeline::ui
