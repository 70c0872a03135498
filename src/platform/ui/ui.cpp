/*
 * Implements the behaviour of the UI components: anchoring of rectangles, visibility and
 * interaction tests that walk up the object tree, drawing through a Painter, and the controls
 * driven by input. For sliders and scroll bars, pointer and navigation handlers turn a position or
 * direction into a value, the setter limits it and notifies listeners, and PreLayout writes it
 * back as anchors. Scroll views move their content through its anchored position and keep linked
 * bars in step. Pointer handling reads geometry from the last layout, so the controls check
 * LaidOut before using it.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::ui {

namespace {
UiSystem* FindUi(const Component& c) { return c.GetEngine().FindSystem<UiSystem>(); }
}  // namespace

// --- Layout ----------------------------------------------------------------------------------

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
  // Both anchors and the pivot coincide, so sizeDelta is the full size and the position is
  // measured from the parent's point to the matching point of the element. Anchor {1, 1} ties the
  // bottom right corners together.
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  return *this;
}

RectTransform& RectTransform::Stretch(float left, float top, float right, float bottom) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // With the anchors at the parent's corners, sizeDelta is relative to the parent's size. Margins
  // of 10 left and 30 right make the width 40 less than the parent's and shift the centre by -10.
  sizeDelta = {-(left + right), -(top + bottom)};
  anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
  return *this;
}

void RectTransform::SetCanvasPosition(Vec2 p) {
  // Where the pivot would be with a zero anchored position, in the parent's space.
  Vec2 inParent = parentToCanvas_.Inverse().Apply(p);
  // A parent 200 wide with anchors 0 and 1 and pivot 0.5 has its base at 100, so a point at 130 in
  // the parent is stored as 30.
  Vec2 a0 = parentSize_ * anchorMin, a1 = parentSize_ * anchorMax;
  Vec2 base = a0 + (a1 - a0) * pivot;
  anchoredPosition = inParent - base;
}

// --- Canvas and groups -----------------------------------------------------------------------

void Canvas::Awake() {
  if (auto* ui = FindUi(*this)) ui->RegisterCanvas(this);
}

bool Canvas::IsVisible() const {
  if (!Object().ActiveInHierarchy()) return false;
  // The walk starts at this object, so the canvas's own switch counts as well as that of each
  // canvas above it.
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && !c->Enabled()) return false;
  return true;
}

CanvasGroup* NearestCanvasGroup(const SceneObject& object) {
  return object.GetComponentInParent<CanvasGroup>();
}

// Asks the groups from the inside out, skipping disabled ones. A group's own interactable flag is
// tested before ignoreParentGroups, so ignoring the parents cuts off outer groups but does not
// override the group's own refusal. With no group at all, interaction is allowed.
bool GroupsAllowInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool IsShownOnScreen(const SceneObject& object) {
  if (!object.ActiveInHierarchy()) return false;
  bool underCanvas = false;
  float alpha = 1.0f;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    if (auto* c = o->GetComponent<Canvas>()) {
      if (!c->Enabled()) return false;
      underCanvas = true;
    }
    // Group alphas multiply, so nested groups can hide what neither hides alone: 0.1 times 0.09 is
    // 0.009, below the limit of 0.01 tested after the loop.
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) alpha *= g->alpha;
    Vec3 s = o->LocalScale();
    // A scale near zero on either axis, here or on an ancestor, flattens the object to nothing
    // visible.
    if (std::fabs(s.x) < 1e-4f || std::fabs(s.y) < 1e-4f) return false;
  }
  if (!underCanvas || alpha < 0.01f) return false;
  // The size is judged only once a layout has run; until then it says nothing about visibility and
  // the object passes.
  if (auto* rt = object.GetComponent<RectTransform>(); rt && rt->LaidOut()) {
    Vec2 sz = rt->Size();
    if (sz.x <= 0 || sz.y <= 0) return false;
  }
  return true;
}

Vec2 PointerEventData::LocalPoint(const RectTransform& rt) const { return rt.WindowToLocal(window); }
Vec2 PointerEventData::LocalDelta(const RectTransform& rt) const {
  // Converting both ends and subtracting cancels any translation in the mapping, leaving the
  // movement in the rectangle's own units.
  return rt.WindowToLocal(window) - rt.WindowToLocal(window - windowDelta);
}

// --- Graphics --------------------------------------------------------------------------------

void Image::Draw(DrawContext& ctx) {
  Painter& p = ctx.painter;
  Vec2 s = ctx.size;
  Rect r{0, 0, s.x, s.y};
  Color c0 = color * ctx.tint, c1 = (gradient ? gradientEnd : color) * ctx.tint;
  CornerColors cc = gradientHorizontal ? CornerColors::Horizontal(c0, c1) : CornerColors::Vertical(c0, c1);
  float fill = Clamp01(fillAmount);
  if (shadowBlur > 0 && fillMethod == FillMethod::None) {
    // The shadow may skip the area under the image only if nothing shows through, so a sprite, a
    // translucent end colour or a faded painter each rule that out.
    bool opaque = !sprite.Valid() && c0.a >= 0.999f && c1.a >= 0.999f && p.Alpha() >= 0.999f;
    p.Shadow(r, cornerRadius, shadowColor.WithAlpha(shadowColor.a * ctx.tint.a), shadowBlur, shadowOffset,
             opaque ? &r : nullptr);
  }
  if (sprite.Valid()) {
    Color tinted = color * ctx.tint;
    if (type == ImageType::Tiled) {
      // The lower bound keeps the division below finite when a scale is zero. A 64 pixel sprite at
      // 2 pixels per unit gives tiles 32 units wide.
      float ppu = std::max(1e-3f, sprite.pixelsPerUnit * pixelsPerUnitMultiplier);
      Vec2 tile = sprite.pixels / ppu;
      int nx = static_cast<int>(std::ceil(s.x / tile.x)), ny = static_cast<int>(std::ceil(s.y / tile.y));
      if (static_cast<long>(nx) * ny > 4096) {  // absurd settings: stretch instead of thousands of quads
        p.Quad(r, sprite.uv0, sprite.uv1, sprite.texture, tinted, 0);
      } else {
        for (int y = 0; y < ny; ++y)
          for (int x = 0; x < nx; ++x) {
            // The last column and row are cut to the space left, and the texture coordinates are
            // cut in the same proportion so the pattern is not squeezed. A width of 100 with tiles
            // of 32 takes four columns, the last 4 wide and showing an eighth of the sprite.
            float w = std::min(tile.x, s.x - x * tile.x), h = std::min(tile.y, s.y - y * tile.y);
            Vec2 uv1{sprite.uv0.x + (sprite.uv1.x - sprite.uv0.x) * (w / tile.x),
                     sprite.uv0.y + (sprite.uv1.y - sprite.uv0.y) * (h / tile.y)};
            p.Quad({x * tile.x, y * tile.y, w, h}, sprite.uv0, uv1, sprite.texture, tinted, 0);
          }
      }
    } else {
      Rect q = r;
      Vec2 uv0 = sprite.uv0, uv1 = sprite.uv1;
      // Quad and texture coordinates shrink together, so a fill reveals the sprite instead of
      // scaling it. Vertical fill rises from the bottom: at 0.25 and height 80 the quad starts at
      // y 60.
      if (fillMethod == FillMethod::Horizontal) {
        q.w *= fill;
        uv1.x = uv0.x + (uv1.x - uv0.x) * fill;
      } else if (fillMethod == FillMethod::Vertical) {
        q.y = s.y * (1 - fill);
        q.h = s.y * fill;
        uv0.y = uv1.y - (uv1.y - uv0.y) * fill;
      }
      p.Quad(q, uv0, uv1, sprite.texture, tinted, 0, cornerRadius > 0 ? cornerRadius : -1);
    }
  } else {
    switch (fillMethod) {
      case FillMethod::None:
        p.RoundedRect(r, cornerRadius, cc);
        break;
      // Partial fills pass the whole rectangle as the shape and the filled area as the visible
      // part, so the rounding belongs to the full bar and not to the moving edge.
      case FillMethod::Horizontal:
        p.RoundedRectPart(r, cornerRadius, {0, 0, s.x * fill, s.y}, cc);
        break;
      case FillMethod::Vertical:
        p.RoundedRectPart(r, cornerRadius, {0, s.y * (1 - fill), s.x, s.y * fill}, cc);
        break;
      case FillMethod::Radial360:
        p.RoundedRectRadial(r, cornerRadius, fill, cc);
        break;
    }
  }
  if (outlineWidth > 0) p.RoundedRect(r, cornerRadius, CornerColors(outlineColor * ctx.tint), outlineWidth);
}

void IconImage::Draw(DrawContext& ctx) {
  DrawIcon(ctx.painter, icon, {0, 0, ctx.size.x, ctx.size.y}, color * ctx.tint);
}

namespace {
// Decides whether Text::Draw may keep its cached layout. A new style field that affects the result
// has to be compared here, or changing it will not refresh the text.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.fontSize == b.fontSize && a.weight == b.weight && a.align == b.align && a.wrap == b.wrap &&
         a.richText == b.richText && a.lineSpacing == b.lineSpacing && a.bestFit == b.bestFit &&
         a.minSize == b.minSize && a.color == b.color;
}
}  // namespace

void Text::SetText(std::string text) { text_ = std::move(text); }

std::string Text::PlainText() const { return style.richText ? StripRichText(text_) : text_; }

void Text::Draw(DrawContext& ctx) {
  if (!ctx.fonts) return;
  TextStyle st = style;
  // The component's colour replaces the style's before the comparison below. Glyphs carry their
  // own colour, so a colour change has to trigger a new layout too.
  st.color = color;
  // The layout holds atlas texture coordinates, so it depends on the atlas generation as well as
  // on text, style, size and pixel scale.
  if (cachedGeneration_ != ctx.fonts->Atlas().Generation() || cachedSize_ != ctx.size ||
      cachedScale_ != ctx.pixelScale || cachedText_ != text_ || !SameStyle(cachedStyle_, st)) {
    layout_ = LayoutText(*ctx.fonts, text_, st, ctx.size, ctx.pixelScale);
    // Read again after LayoutText, so that if laying out changes the generation, the cache records
    // the new one.
    cachedGeneration_ = ctx.fonts->Atlas().Generation();
    cachedSize_ = ctx.size;
    cachedScale_ = ctx.pixelScale;
    cachedText_ = text_;
    cachedStyle_ = st;
  }
  Painter& p = ctx.painter;
  // Each layer is drawn for the whole text before the next begins, so the shadow or outline of one
  // glyph does not cover its neighbour's face.
  if (shadowColor.a > 0) {
    for (auto& g : layout_.glyphs) {
      Rect q = g.quad;
      q.x += shadowOffset.x;
      q.y += shadowOffset.y;
      p.Quad(q, {g.u0, g.v0}, {g.u1, g.v1}, kAtlasTexture,
             shadowColor.WithAlpha(shadowColor.a * g.color.a * ctx.tint.a), 1);
    }
  }
  if (outlineWidth > 0 && outlineColor.a > 0) {
    // Eight offset copies under the glyphs read as an outline at the sizes labels use.
    static constexpr float kDirs[8][2] = {{1, 0},
                                          {-1, 0},
                                          {0, 1},
                                          {0, -1},
                                          {0.7071f, 0.7071f},
                                          {-0.7071f, 0.7071f},
                                          {0.7071f, -0.7071f},
                                          {-0.7071f, -0.7071f}};
    // The diagonals use 0.7071 on both axes, which has length 1, so all eight copies sit
    // outlineWidth away from the glyph.
    for (auto& d : kDirs)
      for (auto& g : layout_.glyphs) {
        Rect q = g.quad;
        q.x += d[0] * outlineWidth;
        q.y += d[1] * outlineWidth;
        p.Quad(q, {g.u0, g.v0}, {g.u1, g.v1}, kAtlasTexture,
               outlineColor.WithAlpha(outlineColor.a * g.color.a * ctx.tint.a), 1);
      }
  }
  for (auto& g : layout_.glyphs)
    p.Quad(g.quad, {g.u0, g.v0}, {g.u1, g.v1}, kAtlasTexture, g.color * ctx.tint, 1);
}

// --- Selectables -----------------------------------------------------------------------------

bool Selectable::IsInteractable() const { return interactable && GroupsAllowInteraction(Object()); }

bool Selectable::IsFocused() const {
  auto* ui = FindUi(*this);
  return ui && ui->Events().Focused() == &Object();
}

// The order of the tests is the priority: a forced state wins over everything, disabled hides
// press and focus, and hovering shows only when the control is neither pressed nor focused.
SelectionState Selectable::State() const {
  if (forcedState) return *forcedState;
  if (!IsInteractable()) return SelectionState::Disabled;
  if (IsPressed()) return SelectionState::Pressed;
  if (IsFocused()) return SelectionState::Selected;
  if (auto* ui = FindUi(*this); ui && ui->Events().Hovered() == &Object()) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  if (auto* ui = FindUi(*this)) ui->Events().SetFocused(&Object());
}

void Selectable::OnPointerDown(const PointerEventData&) {
  // Counting instead of a flag keeps the press alive while a second pointer is still down.
  // OnPointerUp does not ask for interactability, so a control disabled during a press still gets
  // its count lowered.
  if (IsInteractable()) ++pressCount_;
}

void Selectable::OnPointerUp(const PointerEventData&) {
  // An up can arrive without a counted down, for instance when the press began while the control
  // was disabled; the count must not go negative.
  if (pressCount_ > 0) --pressCount_;
}

void Button::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnSubmit() {
  if (IsInteractable()) onClick.Invoke();
}

void Toggle::Set(bool on, bool notify) {
  ToggleGroup* g = group_.get();
  // Turning off the only lit toggle of a group that requires one is refused with no change and no
  // notification.
  if (g && !on && isOn_ && !g->allowSwitchOff) {
    bool otherOn = false;
    for (auto& t : g->toggles_)
      if (t && t.get() != this && t->isOn_) otherOn = true;
    if (!otherOn) return;  // the group keeps one on
  }
  if (isOn_ == on) return;
  isOn_ = on;
  ShowGraphic();
  // isOn_ and the graphic are updated before the others go off, so their listeners already see
  // this toggle on. Its own listeners are called last.
  if (on && g) g->TurnOthersOff(this, notify);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
  Graphic* gr = graphic.get();
  if (!gr) return;
  // A mark on its own object (with whatever is drawn on it) comes and goes with that object.
  if (&gr->Object() != &Object()) {
    if (gr->Object().ActiveSelf() != isOn_) gr->Object().SetActive(isOn_);
    // Here the object's active flag does the hiding, so the component itself must stay enabled or
    // the mark would not return with its object.
    if (!gr->Enabled()) gr->SetEnabled(true);
  } else if (gr->Enabled() != isOn_) {
    gr->SetEnabled(isOn_);
  }
}

void Toggle::Press() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) { Press(); }
void Toggle::OnSubmit() { Press(); }

// Leaving the old list first means that setting the same group again does not list the toggle
// twice. A toggle that joins while on wins: the others are switched off without notification.
// Passing null only leaves the group, which is how OnDestroy uses it.
void Toggle::SetGroup(ToggleGroup* group) {
  if (auto* old = group_.get())
    std::erase_if(old->toggles_, [this](const Ref<Toggle>& t) { return !t || t.get() == this; });
  group_ = group;
  if (group) {
    group->toggles_.push_back(this);
    if (isOn_) group->TurnOthersOff(this, false);
  }
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

void Toggle::PreLayout(const RectTransform&) { ShowGraphic(); }

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
  for (auto& t : toggles_)
    if (t && t->isOn_) return t.get();
  return nullptr;
}

void ToggleGroup::TurnOthersOff(Toggle* on, bool notify) {
  // Iterates over a copy, because a listener may move toggles between groups and change toggles_
  // during the loop.
  auto list = toggles_;
  for (auto& t : list)
    if (t && t.get() != on && t->isOn_) {
      t->isOn_ = false;
      t->ShowGraphic();
      if (notify) t->onValueChanged.Invoke(false);
    }
}

// Restores the group's rule: the first lit toggle in joining order stays on and the others go off,
// or, if none is lit and one is required, the first member is turned on. Dead entries are erased
// first so that front() is a live toggle.
void ToggleGroup::EnsureValidState() {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  if (toggles_.empty()) return;
  if (Toggle* on = ActiveToggle()) {
    TurnOthersOff(on, true);
  } else if (!allowSwitchOff) {
    toggles_.front()->SetIsOn(true);
  }
}

// --- Slider and scroll bar -------------------------------------------------------------------

float Slider::NormalizedValue() const {
  // An empty or reversed range reads as 0, which also avoids dividing by zero.
  return maxValue > minValue ? Clamp01((value_ - minValue) / (maxValue - minValue)) : 0.0f;
}

void Slider::Set(float v, bool notify) {
  // std::clamp requires ordered bounds, so limits given the wrong way round are swapped.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Listeners hear only of real changes, so one that writes the same value back does not start a
  // loop.
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(v);
}

void Slider::FromPointer(const PointerEventData& e) {
  if (!IsInteractable()) return;
  auto* rt = GetRect();
  if (!rt || !rt->LaidOut()) return;
  Vec2 local = e.LocalPoint(*rt), s = rt->Size();
  // Local y grows downwards, so a vertical slider is flipped to have its maximum at the top: y 20
  // of a height of 100 gives 0.8.
  float t = direction == SliderDirection::LeftToRight ? local.x / std::max(1e-3f, s.x)
                                                      : 1.0f - local.y / std::max(1e-3f, s.y);
  SetNormalizedValue(Clamp01(t));
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  FromPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) { FromPointer(e); }

bool Slider::OnMove(NavDirection d) {
  bool horizontal = direction == SliderDirection::LeftToRight;
  int sign = 0;
  if (horizontal && d == NavDirection::Right) sign = 1;
  if (horizontal && d == NavDirection::Left) sign = -1;
  if (!horizontal && d == NavDirection::Up) sign = 1;
  if (!horizontal && d == NavDirection::Down) sign = -1;
  // A direction across the slider is reported as not handled. Along its axis the result is true
  // even if the value is already at its end.
  if (sign == 0 || !IsInteractable()) return false;
  // A fractional slider moves a tenth of its range per step, so 0 to 50 moves by 5.
  float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
  SetValue(value_ + sign * step);
  return true;
}

// Writes the value as anchors, so fill and handle follow the slider's size without recomputation.
// At 0.3 a horizontal fill spans 0 to 0.3 of its parent's width and the handle is anchored at 0.3;
// vertical sliders measure from the bottom.
void Slider::PreLayout(const RectTransform&) {
  float t = NormalizedValue();
  bool h = direction == SliderDirection::LeftToRight;
  if (auto* f = fillRect.get()) {
    f->anchorMin = h ? Vec2(0, 0) : Vec2(0, 1 - t);
    f->anchorMax = h ? Vec2(t, 1) : Vec2(1, 1);
  }
  if (auto* hd = handleRect.get()) {
    hd->anchorMin = h ? Vec2(t, 0) : Vec2(0, 1 - t);
    hd->anchorMax = h ? Vec2(t, 1) : Vec2(1, 1 - t);
  }
}

void Scrollbar::Set(float v, bool notify) {
  v = Clamp01(v);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(v);
}

void Scrollbar::FromPointer(const PointerEventData& e) {
  if (!IsInteractable()) return;
  auto* rt = GetRect();
  if (!rt || !rt->LaidOut()) return;
  Vec2 local = e.LocalPoint(*rt), s = rt->Size();
  float along = direction == SliderDirection::LeftToRight ? local.x / std::max(1e-3f, s.x)
                                                          : 1.0f - local.y / std::max(1e-3f, s.y);
  // The handle travels only over the part of the bar it does not cover. With size 0.2 that is 0.8,
  // so a pointer at 0.5 with no grab offset gives (0.5 - 0.1) / 0.8 = 0.5. A handle that fills the
  // bar cannot move, and the return below avoids the division.
  float free = 1.0f - Clamp01(size);
  if (free <= 1e-4f) return;
  SetValue((along - grabOffset_ - Clamp01(size) * 0.5f) / free);
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // Grabbing the handle keeps the point under the finger; a press on the track centres the handle there.
  grabOffset_ = 0;
  if (auto* rt = GetRect(); rt && rt->LaidOut()) {
    Vec2 local = e.LocalPoint(*rt), s = rt->Size();
    float along = direction == SliderDirection::LeftToRight ? local.x / std::max(1e-3f, s.x)
                                                            : 1.0f - local.y / std::max(1e-3f, s.y);
    float sz = Clamp01(size), start = value_ * (1 - sz);
    // Stores the distance from the handle's centre. At value 0.5 and size 0.2 the handle covers
    // 0.4 to 0.6; grabbing it at 0.45 stores -0.05, and FromPointer then yields 0.5 again, so
    // nothing jumps.
    if (along >= start && along <= start + sz) grabOffset_ = along - (start + sz * 0.5f);
  }
  FromPointer(e);
}

void Scrollbar::OnDrag(const PointerEventData& e) { FromPointer(e); }

bool Scrollbar::OnMove(NavDirection d) {
  bool h = direction == SliderDirection::LeftToRight;
  int sign = 0;
  if (h && d == NavDirection::Right) sign = 1;
  if (h && d == NavDirection::Left) sign = -1;
  if (!h && d == NavDirection::Up) sign = 1;
  if (!h && d == NavDirection::Down) sign = -1;
  if (sign == 0 || !IsInteractable()) return false;
  SetValue(value_ + sign * 0.1f);
  return true;
}

// A vertical bar has value 1 at the top: with size 0.25, start is 0.75 and the anchors run from 0
// to 0.25.
void Scrollbar::PreLayout(const RectTransform&) {
  auto* hd = handleRect.get();
  if (!hd) return;
  float sz = Clamp01(size), start = value_ * (1 - sz);
  if (direction == SliderDirection::LeftToRight) {
    hd->anchorMin = {start, 0};
    hd->anchorMax = {start + sz, 1};
  } else {
    hd->anchorMin = {0, 1 - (start + sz)};
    hd->anchorMax = {1, 1 - start};
  }
}

// --- Scroll view -----------------------------------------------------------------------------

RectTransform* ScrollView::View() const {
  if (auto* v = viewport.get()) return v;
  return GetRect();
}

// Position of the content's corner in the view's space: zero shows the start, negative values are
// scrolled on. The transforms date from the last layout, so any later change of anchoredPosition
// is added; otherwise two moves between layouts would both measure from the old place.
Vec2 ScrollView::Offset() const {
  auto* c = content.get();
  auto* v = View();
  if (!c || !v || !c->LaidOut() || !v->LaidOut()) return Vec2(0.0f);
  Vec2 corner = v->LocalToCanvas().Inverse().Apply(c->LocalToCanvas().Apply({0, 0}));
  return corner + (c->anchoredPosition - c->AnchoredAtLayout());
}

Vec2 ScrollView::Range() const {
  auto* c = content.get();
  auto* v = View();
  if (!c || !v) return Vec2(0.0f);
  // Content smaller than the view gets a range of zero and cannot scroll on that axis.
  return glm::max(Vec2(0.0f), c->Size() - v->Size());
}

Vec2 ScrollView::NormalizedPosition() const {
  Vec2 r = Range(), o = Offset();
  float x = r.x > 0 ? Clamp01(-o.x / r.x) : 0.0f;
  // Vertical positions are 1 at the top and 0 at the bottom: a range of 300 with offset -75 gives
  // 0.75. With nothing to scroll it reads as the top.
  float y = r.y > 0 ? 1.0f - Clamp01(-o.y / r.y) : 1.0f;
  return {x, y};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  Vec2 r = Range();
  MoveTo({-Clamp01(p.x) * r.x, -(1.0f - Clamp01(p.y)) * r.y}, false);
}

// Limits the offset to between -Range() and zero. With keepVelocity, only an axis that hit a limit
// loses its speed; without it, both stop.
void ScrollView::MoveTo(Vec2 offset, bool keepVelocity) {
  auto* c = content.get();
  if (!c) return;
  Vec2 r = Range();
  Vec2 clamped = glm::clamp(offset, -r, Vec2(0.0f));
  if (keepVelocity) {
    if (clamped.x != offset.x) velocity_.x = 0;
    if (clamped.y != offset.y) velocity_.y = 0;
  } else {
    velocity_ = Vec2(0.0f);
  }
  Vec2 delta = clamped - Offset();
  // UiUpdate calls this even when idle, so a move too small to matter must not notify listeners.
  if (std::fabs(delta.x) < 1e-4f && std::fabs(delta.y) < 1e-4f) return;
  c->anchoredPosition += delta;
  SyncBars();
  onValueChanged.Invoke(NormalizedPosition());
}

void ScrollView::SyncBars() {
  // While this is set, the listeners that the view added to its bars return at once, so updating a
  // bar does not scroll the view in turn.
  syncing_ = true;
  Vec2 n = NormalizedPosition();
  auto* c = content.get();
  auto* v = View();
  if (auto* h = hBar_.get()) {
    h->SetValueWithoutNotify(n.x);
    if (c && v && c->Size().x > 0) h->size = Clamp01(v->Size().x / c->Size().x);
  }
  if (auto* b = vBar_.get()) {
    b->SetValueWithoutNotify(n.y);
    if (c && v && c->Size().y > 0) b->size = Clamp01(v->Size().y / c->Size().y);
  }
  syncing_ = false;
}

void ScrollView::SetHorizontalScrollbar(Scrollbar* bar) {
  hBar_ = bar;
  if (!bar) return;
  // The bar may outlive the view, so the listener holds a Ref and tests it on each call instead of
  // capturing this.
  Ref<ScrollView> self(this);
  bar->onValueChanged.AddPersistentListener([self](float v) {
    if (auto* s = self.get(); s && !s->syncing_) s->SetHorizontalNormalizedPosition(v);
  });
}

void ScrollView::SetVerticalScrollbar(Scrollbar* bar) {
  vBar_ = bar;
  if (!bar) return;
  Ref<ScrollView> self(this);
  bar->onValueChanged.AddPersistentListener([self](float v) {
    if (auto* s = self.get(); s && !s->syncing_) s->SetVerticalNormalizedPosition(v);
  });
}

void ScrollView::OnBeginDrag(const PointerEventData& e) {
  auto* v = View();
  if (!v) return;
  dragging_ = true;
  dragStartOffset_ = Offset();
  lastDragOffset_ = dragStartOffset_;
  dragStartPointer_ = e.LocalPoint(*v) - e.LocalDelta(*v);
  velocity_ = Vec2(0.0f);
  // Undo the threshold's worth of movement the event system held back.
  dragStartPointer_ = v->WindowToLocal(e.pressWindow);
}

void ScrollView::OnDrag(const PointerEventData& e) {
  auto* v = View();
  if (!v || !dragging_) return;
  Vec2 d = e.LocalPoint(*v) - dragStartPointer_;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  // The offset is measured from the start of the drag, not added step by step, so after
  // overshooting an end the content meets the same point under the pointer again.
  MoveTo(dragStartOffset_ + d, true);
}

void ScrollView::OnEndDrag(const PointerEventData&) {
  dragging_ = false;
  if (!inertia) velocity_ = Vec2(0.0f);
}

void ScrollView::UiUpdate(float dt) {
  if (dt <= 0) return;
  if (dragging_) {
    Vec2 now = Offset();
    Vec2 v = (now - lastDragOffset_) / dt;
    // Eases towards the measured speed, a fifth of the way at a dt of 0.02, so one jerky frame
    // does not set the fling. A pointer held still before release lets the speed die down.
    velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10.0f);
    lastDragOffset_ = now;
    return;
  }
  if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
    // Raising the rate to the power dt makes the slowdown independent of frame rate: two steps of
    // 0.01 equal one of 0.02. The cutoff below ends a decay that would otherwise only approach
    // zero.
    velocity_ *= std::pow(decelerationRate, dt);
    if (glm::length(velocity_) < 1.0f) velocity_ = Vec2(0.0f);
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    MoveTo(Offset() + velocity_ * dt, true);
  } else {
    MoveTo(Offset(), true);  // content that shrank is pulled back into range
  }
}

// --- Joystick --------------------------------------------------------------------------------

void Joystick::Read(const PointerEventData& e) {
  auto* rt = GetRect();
  if (!rt || !rt->LaidOut()) return;
  Vec2 s = rt->Size();
  float radius = std::max(1e-3f, std::min(s.x, s.y) * 0.5f);
  // Measures from the centre in units of the radius: on a 200 by 200 stick, a pointer at (150,
  // 100) reads (0.5, 0).
  Vec2 v = (e.LocalPoint(*rt) - s * 0.5f) / radius;
  v.y = -v.y;  // up reads positive
  float mag = glm::length(v);
  // Beyond the rim the direction is kept and the length limited to 1.
  if (mag > 1.0f) v /= mag;
  if (auto* h = handle.get()) h->anchoredPosition = Vec2(v.x, -v.y) * radius * handleRange;
  // Inside the dead zone the handle still follows the pointer while the input stays zero.
  input_ = mag < deadZone ? Vec2(0.0f) : v;
}

void Joystick::Release() {
  pointer_ = -1;
  input_ = Vec2(0.0f);
  if (auto* h = handle.get()) h->anchoredPosition = Vec2(0.0f);
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  // The first pointer owns the stick until it is released; a second finger is ignored, and its
  // drag and up events fail the id test.
  if (pointer_ >= 0 && pointer_ != e.pointerId) return;
  pointer_ = e.pointerId;
  Read(e);
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (e.pointerId == pointer_) Read(e);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == pointer_) Release();
}

// A stick disabled while held would otherwise keep its last direction and its owning pointer.
void Joystick::OnDisable() { Release(); }

}  // namespace ridgeline::ui
