#pragma once
// Interface controls as components on scene objects. A Canvas on a root object holds a tree of
// objects laid out by their RectTransforms and drawn in hierarchy order (parents under children).
// Canvas space: y down, origin at the top-left, reference pixels (default 1920x1080 scaled to fit).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_icons.h"
#include "platform/ui/ui_types.h"

namespace ridgeline::ui {

class UiSystem;
class Canvas;
class Selectable;
struct PointerEventData;

// Anchors and pivot are fractions of the parent's rectangle and of the own one, (0,0) the top-left.
// Size = (anchorMax - anchorMin) * parent size + sizeDelta; the pivot sits at the anchor point
// (interpolated by the pivot between the anchors) plus anchoredPosition. Scale and z rotation come
// from the scene object's local scale and rotation, about the pivot.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  // Fixed-size box: anchor and pivot at `anchor`, `position` from there, `size` big.
  RectTransform& Place(Vec2 anchor, Vec2 position, Vec2 size);
  // Fills the parent, inset by `left, top, right, bottom`.
  RectTransform& Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

  // Results of the latest layout.
  Vec2 Size() const { return size_; }
  const Affine2& LocalToCanvas() const { return toCanvas_; }
  // The rectangle's bounds and its pivot point in canvas units.
  Rect CanvasRect() const { return toCanvas_.Bounds({0, 0, size_.x, size_.y}); }
  Vec2 CanvasPosition() const { return toCanvas_.Apply(size_ * pivot); }
  // Moves the pivot to a canvas point (keeps anchors); uses the latest layout of the parent.
  void SetCanvasPosition(Vec2 p);
  // Window pixels.
  Rect WindowRect() const { return toWindow_.Bounds({0, 0, size_.x, size_.y}); }
  const Affine2& LocalToWindow() const { return toWindow_; }
  Vec2 WindowToLocal(Vec2 w) const { return toWindow_.Inverse().Apply(w); }
  // anchoredPosition when the latest layout ran (scroll views measure moves since then).
  Vec2 AnchoredAtLayout() const { return anchoredAtLayout_; }
  bool LaidOut() const { return laidOut_; }

 private:
  friend class UiSystem;
  Vec2 size_{0.0f};
  Affine2 toCanvas_, toWindow_, parentToCanvas_;
  Vec2 parentSize_{0.0f};
  Vec2 anchoredAtLayout_{0.0f};
  bool laidOut_ = false;
  // The object's interface components, sorted out once: the layout pass runs every frame and
  // looking them up by type each time costs more than the layout itself.
  struct Parts {
    size_t count = static_cast<size_t>(-1);
    std::vector<Ref<Component>> alive;
    class Canvas* canvas = nullptr;
    class CanvasGroup* group = nullptr;
    class Selectable* selectable = nullptr;
    class RectMask* mask = nullptr;
    std::vector<class UiBehaviour*> behaviours;
    std::vector<class Graphic*> graphics;  // parallel to behaviours (null where not a graphic)
  } parts_;
};

// A tree of interface objects on screen. Its enabled flag is its visibility; a canvas inside another
// one hides its subtree when disabled.
class Canvas : public Component {
 public:
  enum class ScaleMode {
    Expand,              // the reference rectangle always fits; the canvas grows along the longer side
    MatchWidthOrHeight,  // blend of width and height scaling by matchWidthOrHeight
  };
  Vec2 referenceResolution{1920.0f, 1080.0f};
  ScaleMode scaleMode = ScaleMode::Expand;
  float matchWidthOrHeight = 0.5f;  // 0 scales by width, 1 by height, between: a geometric blend
  int sortOrder = 0;                // higher draws on top (root canvases)

  void Awake() override;
  float ScaleFactor() const { return scale_; }
  Vec2 Size() const { return size_; }  // canvas units
  // Enabled, active, and every canvas above it too.
  bool IsVisible() const;

 private:
  friend class UiSystem;
  float scale_ = 1.0f;
  Vec2 size_{1920.0f, 1080.0f};
};

// Fades and locks a subtree. Groups multiply their alpha; interactable and blocksRaycasts AND down the
// tree unless a group ignores its parents.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};
CanvasGroup* NearestCanvasGroup(const SceneObject& object);
// Whether every group above `object` (up to one that ignores its parents) lets it be used.
bool GroupsAllowInteraction(const SceneObject& object);
// Visible on screen: active, under a visible canvas, not faded out nor scaled to nothing.
bool IsShownOnScreen(const SceneObject& object);

// Base of the interface components; the layout pass asks each for its part.
class UiBehaviour : public Component {
 public:
  // Before this object's children are laid out (sliders place their fill and handle here).
  virtual void PreLayout(const RectTransform&) {}
  // Pointer handling; the event system asks the nearest handler above what was hit.
  virtual bool HandlesPointer() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  virtual bool DragsImmediately() const { return false; }  // no movement threshold (sliders, sticks)
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  // Once per frame after input, with the unscaled frame time (inertia, smoothing).
  virtual void UiUpdate(float /*dt*/) {}
  virtual bool WantsUiUpdate() const { return false; }
  RectTransform* GetRect() const { return Object().GetComponent<RectTransform>(); }
};

struct PointerEventData {
  int pointerId = 0;
  Vec2 window{0.0f};       // window pixels
  Vec2 windowDelta{0.0f};  // since the last event of this pointer
  Vec2 pressWindow{0.0f};
  // The point in `rt`'s local space (0..size); uses the latest layout.
  Vec2 LocalPoint(const RectTransform& rt) const;
  Vec2 LocalDelta(const RectTransform& rt) const;
};

// Something drawn.
class Graphic : public UiBehaviour {
 public:
  Color color;
  bool raycastTarget = true;

  struct DrawContext {
    Painter& painter;
    FontCache* fonts;  // null when there are no fonts
    Vec2 size;         // the rectangle, local units, from (0,0)
    float pixelScale;  // window pixels per local unit
    Color tint;        // from the control's state
  };
  virtual void Draw(DrawContext& ctx) = 0;

 private:
  friend class UiSystem;
  Color stateTint_;
  Ref<Selectable> focusOwner_;  // drawn only while this control has the focus highlight
};

struct Sprite {
  TextureId texture = kAtlasTexture;
  Vec2 uv0{0.0f}, uv1{1.0f};
  Vec2 pixels{0.0f};           // size of the sprite's area in its texture
  float pixelsPerUnit = 1.0f;  // texture pixels per canvas unit at a multiplier of 1
  bool Valid() const { return pixels.x > 0 && pixels.y > 0; }
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class ImageType { Simple, Tiled };

// A coloured, optionally rounded, shadowed, gradient or sprite rectangle.
class Image : public Graphic {
 public:
  Sprite sprite;
  ImageType type = ImageType::Simple;
  float pixelsPerUnitMultiplier = 1.0f;  // tiled: higher makes tiles smaller
  float cornerRadius = 0;
  bool gradient = false;
  Color gradientEnd;  // `color` at the top (or left), this at the bottom (or right)
  bool gradientHorizontal = false;
  float outlineWidth = 0;
  Color outlineColor;
  float shadowBlur = 0;  // 0: no shadow
  Vec2 shadowOffset{0.0f, 6.0f};
  Color shadowColor = Color(0, 0, 0, 0.25f);
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;  // 0..1; horizontal fills from the left, vertical from the bottom,
                            // radial clockwise from 12 o'clock
  void Draw(DrawContext& ctx) override;
};

// One of the game's code-drawn icons.
class IconImage : public Graphic {
 public:
  Icon icon = Icon::Coin;
  void Draw(DrawContext& ctx) override;
};

class Text : public Graphic {
 public:
  TextStyle style;
  Color shadowColor = Color(0, 0, 0, 0);  // a drop shadow when alpha > 0
  Vec2 shadowOffset{0.0f, 3.0f};
  // An outline around each glyph (titles and labels over the 3D world), in canvas units.
  float outlineWidth = 0;
  Color outlineColor = Color(0, 0, 0, 1);

  void SetText(std::string text);
  const std::string& GetText() const { return text_; }
  // Text without tags.
  std::string PlainText() const;
  void Draw(DrawContext& ctx) override;
  // The latest layout (for tests: best-fit size, line count).
  const TextLayout& Layout() const { return layout_; }

 private:
  std::string text_;
  TextLayout layout_;
  // What the cached layout was made for.
  std::string cachedText_;
  TextStyle cachedStyle_;
  Vec2 cachedSize_{-1.0f};
  float cachedScale_ = -1;
  unsigned cachedGeneration_ = 0;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
  Color normal = Color(1, 1, 1);
  Color highlighted = Color(1.06f, 1.06f, 1.06f);
  Color pressed = Color(0.82f, 0.82f, 0.82f);
  Color selected = Color(1.1f, 1.1f, 1.1f);
  Color disabled = Color(0.92f, 0.92f, 0.92f, 0.85f);
};

class Selectable;
enum class NavigationMode { Automatic, Explicit, None };
struct Navigation {
  NavigationMode mode = NavigationMode::Automatic;
  Ref<Selectable> up, down, left, right;  // explicit mode
};

// A control the player can press and move the focus to.
class Selectable : public UiBehaviour {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by the state's colour
  ColorBlock colors;
  float pressedScale = 1.0f;     // squash while held (buttons and toggles), for a tactile feel
  bool greyWhenDisabled = true;  // the control and what is drawn on it turn grey
  Navigation navigation;
  // Drawn around the control while it has the focus (TV and keyboard); null: none.
  Ref<Graphic> focusGraphic;
  // Shows a state regardless of input (galleries and screenshots).
  std::optional<SelectionState> forcedState;

  // Own flag and every canvas group above.
  bool IsInteractable() const;
  bool IsPressed() const { return pressCount_ > 0; }
  bool IsFocused() const;
  SelectionState State() const;
  void Select();  // takes the focus

  bool HandlesPointer() const override { return true; }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  // Submit (Enter, remote centre) on the focused control.
  virtual void OnSubmit() {}
  // A direction while focused; true when the control used it (a slider moving its value).
  virtual bool OnMove(NavDirection) { return false; }

 private:
  friend class EventSystem;
  int pressCount_ = 0;
};

class Button : public Selectable {
 public:
  Button() { pressedScale = 0.95f; }
  UiEvent<> onClick;
  void OnPointerClick(const PointerEventData&) override;
  void OnSubmit() override;
};

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Toggle() { pressedScale = 0.95f; }
  Ref<Graphic> graphic;  // shown while on (a check mark); on a child object, the object is switched
  UiEvent<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  void SetGroup(ToggleGroup* group);
  ToggleGroup* Group() const { return group_.get(); }

  void OnPointerClick(const PointerEventData&) override;
  void OnSubmit() override;
  void OnDestroy() override;
  void PreLayout(const RectTransform&) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void Press();
  void ShowGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

// At most one toggle of the group is on; unless allowSwitchOff, exactly one (from the first frame).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void Start() override { EnsureValidState(); }
  bool AnyTogglesOn() const;
  Toggle* ActiveToggle() const;
  const std::vector<Ref<Toggle>>& Toggles() const { return toggles_; }
  void EnsureValidState();

 private:
  friend class Toggle;
  void TurnOthersOff(Toggle* on, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

enum class SliderDirection { LeftToRight, BottomToTop };

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // centred on the value
  UiEvent<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float NormalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

  bool HandlesDrag() const override { return true; }
  bool DragsImmediately() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool OnMove(NavDirection d) override;
  void PreLayout(const RectTransform& rt) override;

 private:
  void Set(float v, bool notify);
  void FromPointer(const PointerEventData& e);
  float value_ = 0;
};

class Scrollbar : public Selectable {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  float size = 0.2f;  // handle length as a fraction of the track
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float Value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }

  bool HandlesDrag() const override { return true; }
  bool DragsImmediately() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool OnMove(NavDirection d) override;
  void PreLayout(const RectTransform& rt) override;

 private:
  void Set(float v, bool notify);
  void FromPointer(const PointerEventData& e);
  float value_ = 0;
  float grabOffset_ = 0;
};

// Clips its children to its rectangle, for drawing and for hit testing.
class RectMask : public UiBehaviour {};

// Scrolls `content` inside `viewport` (its own rectangle when none). Normalized positions: x 0 at
// the left end, 1 at the right end; y 1 at the top, 0 at the bottom. Movement is clamped.
class ScrollView : public UiBehaviour {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true, vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  UiEvent<Vec2> onValueChanged;

  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
  // Canvas units per second; positive x while the content moves right.
  Vec2 Velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  bool Dragging() const { return dragging_; }
  void SetHorizontalScrollbar(Scrollbar* bar);
  void SetVerticalScrollbar(Scrollbar* bar);

  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  bool WantsUiUpdate() const override { return true; }
  void UiUpdate(float dt) override;

 private:
  RectTransform* View() const;
  // Content's top-left corner in the viewport's space, and how far it may move.
  Vec2 Offset() const;
  Vec2 Range() const;
  void MoveTo(Vec2 offset, bool keepVelocity);
  void SyncBars();
  Ref<Scrollbar> hBar_, vBar_;
  Vec2 velocity_{0.0f};
  Vec2 dragStartOffset_{0.0f}, dragStartPointer_{0.0f};
  Vec2 lastDragOffset_{0.0f};
  bool dragging_ = false;
  bool syncing_ = false;
};

// The fixed on-screen stick. Readings are -1..1, right and up positive; inside the dead zone both
// read 0. The handle follows the finger within the stick's radius and returns to the centre.
class Joystick : public UiBehaviour {
 public:
  Ref<RectTransform> handle;
  float handleRange = 1.0f;  // fraction of the radius the handle may travel
  float deadZone = 0.1f;

  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vec2 Direction() const { return input_; }
  bool Held() const { return pointer_ >= 0; }

  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  bool DragsImmediately() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override;

 private:
  void Read(const PointerEventData& e);
  void Release();
  Vec2 input_{0.0f};
  int pointer_ = -1;
};

}  // namespace ridgeline::ui
