/*
 * Lays out the canvases, turns them into a draw list and routes pointer, key and back input to the
 * controls. One recursive walk does layout and drawing alike: it computes each object's transforms
 * and, in paint order, refills the lists of hit areas, selectables and updatable behaviours that
 * input then reads. Input therefore needs a layout first, and ProcessInput runs one before
 * touching its frame. BeforeUpdate drains the queued input and then runs the behaviours' updates;
 * Render walks again with a painter, or lays out alone when it can't draw.
 */
#include "platform/ui/ui_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/ui/gl_painter.h"

namespace ridgeline::ui {

// Keeps the engine's idea of the focused object equal to this one. Clearing the focus also clears
// the highlight. Presses pass false and navigation true, so the focus mark appears for keys but
// not for taps.
void EventSystem::SetFocused(SceneObject* object, bool highlight) {
  focused_ = object;
  if (engine_) engine_->SetFocusedObject(object);
  highlight_ = object && highlight;
}

// What an object inherits during the walk. Each child starts from a copy of its parent's node, so
// alpha, clipping and the flags add up down the tree without leaking to siblings. The defaults are
// the state at a canvas root.
struct UiSystem::Node {
  Affine2 toCanvas;
  Affine2 drawToCanvas;  // differs from toCanvas under a held, squashed control
  Vec2 size{0.0f};
  float canvasScale = 1.0f;
  float alpha = 1.0f;
  bool blocks = true;
  bool interactable = true;
  bool greyed = false;  // under a disabled control
  bool clipped = false;
  // Has a meaning only while clipped is true.
  Rect clip;  // window pixels
};

// One pointer from press to release. The handlers are chosen at the press and kept, so a finger
// that slides off a control still reports to it. They are Refs and get tested before use, as
// callbacks can remove objects in between.
struct UiSystem::PointerState {
  int id = 0;
  Vec2 press{0.0f}, last{0.0f};
  Ref<UiBehaviour> pressHandler, dragHandler;
  bool dragging = false;
  // Set once the press handler has had its early OnPointerUp, so the release doesn't send a second
  // one or a click.
  bool pressCancelled = false;
};

UiSystem::UiSystem(Engine& engine, Options options)
    : engine_(engine),
      options_(std::move(options)),
      fonts_(std::make_unique<FontCache>(options_.regularFont, options_.boldFont)) {
  events_.engine_ = &engine;
}

// Defined here because PointerState is complete in this file and its owned instances must be
// deleted.
UiSystem::~UiSystem() = default;

void UiSystem::SetWindowSize(int width, int height) {
  // At least one pixel each way: a minimised window would otherwise give a scale of zero, which
  // the layout divides by and takes the logarithm of.
  window_ = {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
}

// Registering twice is harmless, which the scan in RootCanvases relies on.
void UiSystem::RegisterCanvas(Canvas* canvas) {
  for (auto& c : canvases_)
    if (c.get() == canvas) return;
  canvases_.push_back(canvas);
}

void UiSystem::SceneUnloading(Scene&) {
  // Pointers held on objects of the dying scene must not reach them.
  pointers_.clear();
}

std::vector<Canvas*> UiSystem::RootCanvases() {
  if (!scanned_) {
    // Canvases woken before this system joined the engine did not find it.
    scanned_ = true;
    for (Canvas* c : engine_.FindComponents<Canvas>(true)) RegisterCanvas(c);
  }
  // Must run before the loop below, which uses each entry without a null test.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c || c->Object().DestroyPending(); });
  std::vector<Canvas*> roots;
  for (auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (!c->Enabled() || !c->Object().ActiveInHierarchy()) continue;
    // A canvas below another one is reached by the walk of its ancestor; as a root too, it would
    // be laid out and drawn twice.
    bool nested = false;
    for (SceneObject* o = c->Object().Parent(); o && !nested; o = o->Parent())
      if (o->GetComponent<Canvas>()) nested = true;
    if (!nested) roots.push_back(c);
  }
  // A higher sortOrder comes later, which means painted on top and hit first. Equal orders keep
  // their registration order.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return roots;
}

void UiSystem::Layout() { LayoutAll(nullptr); }

const DrawList& UiSystem::BuildDrawData() {
  drawList_.Clear();
  Painter painter(drawList_);
  LayoutAll(&painter);
  return drawList_;
}

// With a null painter the walk does everything except draw. The lists are rebuilt from empty, so
// controls that are hidden or gone drop out by themselves.
void UiSystem::LayoutAll(Painter* painter) {
  hits_.clear();
  selectables_.clear();
  updatables_.clear();
  for (Canvas* canvas : RootCanvases()) {
    Vec2 ref = glm::max(canvas->referenceResolution, Vec2(1.0f));
    float m = Clamp01(canvas->matchWidthOrHeight);
    // Expand takes the smaller ratio, so the whole reference area fits. The other mode blends the
    // ratios as logarithms, from width (0) to height (1). With a reference of 1000 by 500 and a
    // window of 2000 by 500 the ratios are 2 and 1: Expand gives scale 1 and a canvas of 2000 by
    // 500, while a match of 0.5 gives about 1.41 and a canvas of about 1414 by 354.
    float scale = canvas->scaleMode == Canvas::ScaleMode::Expand
                      ? std::min(window_.x / ref.x, window_.y / ref.y)
                      : std::exp2((1 - m) * std::log2(window_.x / ref.x) + m * std::log2(window_.y / ref.y));
    canvas->scale_ = scale;
    canvas->size_ = window_ / scale;
    Node root;
    root.size = canvas->size_;
    root.canvasScale = scale;
    // The canvas object itself fills the window whatever its RectTransform says.
    SceneObject& o = canvas->Object();
    if (auto* rt = o.GetComponent<RectTransform>()) {
      rt->anchorMin = {0, 0};
      rt->anchorMax = {1, 1};
      rt->sizeDelta = {0, 0};
      rt->anchoredPosition = {0, 0};
      rt->pivot = {0.5f, 0.5f};
    }
    Visit(o, root, painter);
  }
}

// Handles one object and then its children. The order matters: the rectangle is stored first, then
// group and control state are settled, then the object's own behaviours run with them, and the
// mask is added last so it affects the children alone. An inactive object takes its whole subtree
// out of drawing, hit testing and navigation.
void UiSystem::Visit(SceneObject& o, const Node& parent, Painter* painter) {
  if (!o.ActiveSelf() || o.DestroyPending()) return;
  RectTransform* rt = nullptr;
  for (auto& comp : o.Components())
    if ((rt = dynamic_cast<RectTransform*>(comp.get()))) break;
  if (!rt) {
    // Without a rectangle the object only passes its children through.
    for (auto& child : o.Children()) Visit(*child, parent, painter);
    return;
  }
  RectTransform::Parts& parts = rt->parts_;
  // The sorted component pointers are cached to avoid casting every component in each pass. A
  // changed count shows an addition or removal; the liveness test catches a component that was
  // replaced by another while the count stayed equal. The cached pointers may be used only after
  // this check.
  bool stale = parts.count != o.Components().size();
  for (size_t i = 0; !stale && i < parts.alive.size(); ++i) stale = !parts.alive[i];
  if (stale) {
    parts = RectTransform::Parts();
    parts.count = o.Components().size();
    for (auto& comp : o.Components()) {
      Component* c = comp.get();
      parts.alive.push_back(c);
      if (auto* g = dynamic_cast<CanvasGroup*>(c)) parts.group = g;
      if (auto* cv = dynamic_cast<Canvas*>(c)) parts.canvas = cv;
      if (auto* sel = dynamic_cast<Selectable*>(c); sel && !parts.selectable) parts.selectable = sel;
      if (auto* m = dynamic_cast<RectMask*>(c)) parts.mask = m;
      if (auto* b = dynamic_cast<UiBehaviour*>(c)) {
        parts.behaviours.push_back(b);
        // Same index as behaviours; null for a behaviour that draws nothing.
        parts.graphics.push_back(dynamic_cast<Graphic*>(b));
      }
    }
  }
  if (parts.canvas && !parts.canvas->Enabled()) return;
  CanvasGroup* group = parts.group && parts.group->Enabled() ? parts.group : nullptr;
  Selectable* selectable = parts.selectable && parts.selectable->Enabled() ? parts.selectable : nullptr;
  bool mask = parts.mask && parts.mask->Enabled();

  Node node = parent;
  Vec3 ls = o.LocalScale();
  // Anchors are fractions of the parent, and sizeDelta is added to the span between them. With a
  // parent 800 wide, anchors 0.25 and 0.75, sizeDelta -40, pivot 0.5 and position 10, the width is
  // 360, the pivot lies at 410 and the left edge at 230. A negative result becomes size zero.
  Vec2 a0 = parent.size * rt->anchorMin, a1 = parent.size * rt->anchorMax;
  Vec2 size = glm::max(Vec2(0.0f), (a1 - a0) + rt->sizeDelta);
  Vec2 pivotPos = a0 + (a1 - a0) * rt->pivot + rt->anchoredPosition;
  Vec2 scale{ls.x, ls.y};
  Quat q = o.LocalRotation();
  // Scales and rotates about the pivot, which stays at pivotPos. The scale is a parameter so that
  // a held control can be placed a second time with its squashed scale. Without rotation the
  // matrix is written directly, sparing the trigonometry.
  auto localTransform = [&](Vec2 sc) {
    if (q.z != 0.0f) {
      // z rotation of the object; positive turns clockwise on the y-down screen.
      float angle = 2.0f * std::atan2(q.z, q.w);
      return Affine2::Translate(pivotPos) * Affine2::Rotate(angle) * Affine2::Scale(sc) *
             Affine2::Translate(-size * rt->pivot);
    }
    Vec2 off = pivotPos - size * rt->pivot * sc;
    return Affine2{sc.x, 0, 0, sc.y, off.x, off.y};
  };
  Affine2 local = localTransform(scale);
  node.toCanvas = parent.toCanvas * local;
  // A held control is drawn squashed, but its layout and hit area stay put, so a tap near its
  // edge still lands on it when the finger lifts.
  bool squash = selectable && selectable->IsPressed() && selectable->pressedScale != 1.0f;
  // Children multiply onto this matrix, so a control's label shrinks along with it.
  node.drawToCanvas =
      parent.drawToCanvas * (squash ? localTransform(scale * selectable->pressedScale) : local);
  node.size = size;
  rt->parentToCanvas_ = parent.toCanvas;
  rt->parentSize_ = parent.size;
  rt->size_ = size;
  rt->toCanvas_ = node.toCanvas;
  // The canvas scale is applied last and turns canvas units into window pixels.
  Affine2 toWindow = Affine2::Scale(Vec2(node.canvasScale)) * node.toCanvas;
  Affine2 drawToWindow = Affine2::Scale(Vec2(node.canvasScale)) * node.drawToCanvas;
  rt->toWindow_ = toWindow;
  rt->anchoredAtLayout_ = rt->anchoredPosition;
  rt->laidOut_ = true;
  // Alpha multiplies down the tree even with ignoreParentGroups: 0.5 inside 0.5 shows at 0.25.
  // That flag affects just the two switches, which otherwise need every group above to agree.
  if (group) {
    node.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    node.blocks = group->ignoreParentGroups ? group->blocksRaycasts : node.blocks && group->blocksRaycasts;
    node.interactable =
        group->ignoreParentGroups ? group->interactable : node.interactable && group->interactable;
  }

  SceneObject* focused = events_.Focused();
  if (selectable) {
    selectables_.push_back(selectable);
    // The first match wins: a forced state, then disabled (by the control or a group above),
    // pressed, focused, normal. A focused control that is held thus shows as pressed.
    SelectionState st = selectable->forcedState                            ? *selectable->forcedState
                        : !(selectable->interactable && node.interactable) ? SelectionState::Disabled
                        : selectable->IsPressed()                          ? SelectionState::Pressed
                        : focused == &o                                    ? SelectionState::Selected
                                                                           : SelectionState::Normal;
    const ColorBlock& cb = selectable->colors;
    Color tint = st == SelectionState::Disabled   ? cb.disabled
                 : st == SelectionState::Pressed  ? cb.pressed
                 : st == SelectionState::Selected ? cb.selected
                                                  : cb.normal;
    // Set before the behaviours run, so a target graphic on this object or below it gets the new
    // tint in the same pass.
    if (auto* g = selectable->targetGraphic.get()) g->stateTint_ = tint;
    if (st == SelectionState::Disabled && selectable->greyWhenDisabled) node.greyed = true;
    // Marks the graphic as a focus mark, which the loop below hides unless its owner is focused
    // with the highlight on or is forced to Selected.
    if (auto* fg = selectable->focusGraphic.get()) fg->focusOwner_ = selectable;
  }

  // The square root of the area scale: 2 across and 0.5 down gives 1. A transform collapsed to
  // nothing gives 0 and is not drawn.
  float pixelScale = std::sqrt(std::fabs(drawToWindow.a * drawToWindow.d - drawToWindow.b * drawToWindow.c));
  for (size_t i = 0; i < parts.behaviours.size(); ++i) {
    UiBehaviour* b = parts.behaviours[i];
    if (!b->Enabled()) continue;
    // Runs in each layout pass, drawing or not, so possibly several times a frame; the rectangle
    // already holds this pass's values.
    b->PreLayout(*rt);
    if (b->WantsUiUpdate()) updatables_.push_back(b);
    Graphic* g = parts.graphics[i];
    if (!g) continue;
    if (Selectable* owner = g->focusOwner_.get()) {
      bool shown = (&owner->Object() == focused && events_.FocusHighlight()) ||
                   owner->forcedState == SelectionState::Selected;
      // Also skips the hit entry, so an invisible focus mark doesn't catch taps.
      if (!shown) continue;
    }
    if (painter && node.alpha > 0.002f && pixelScale > 1e-4f) {
      painter->SetTransform(drawToWindow);
      painter->SetAlpha(node.alpha);
      painter->SetGreyed(node.greyed);
      Graphic::DrawContext ctx{*painter, fonts_->Ok() ? fonts_.get() : nullptr, node.size, pixelScale,
                               g->stateTint_};
      g->Draw(ctx);
    }
    // Independent of alpha: a fully transparent graphic still takes taps while it is a raycast
    // target. The area uses toWindow, the transform without the squash.
    if (g->raycastTarget && node.blocks)
      hits_.push_back({&o, toWindow.Inverse(), node.size, node.clipped, node.clip});
  }

  if (mask) {
    // The clip is the axis-aligned box around the mask, so a rotated mask clips to its bounds. Hit
    // testing gets the overlap with the outer clip.
    Rect wr = drawToWindow.Bounds({0, 0, node.size.x, node.size.y});
    node.clip = node.clipped ? node.clip.Intersect(wr) : wr;
    node.clipped = true;
    if (painter) painter->PushClip(wr);
  }
  for (auto& child : o.Children()) Visit(*child, node, painter);
  // Pairs with the PushClip above; a return added between them would leave the clip on for later
  // objects.
  if (mask && painter) painter->PopClip();
}

// Searches backwards because the last entry was painted on top. The lower edges count and the
// upper ones don't, so of two touching controls one gets the point. Returns null over empty space.
SceneObject* UiSystem::HitTest(Vec2 window) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
    if (it->clipped && !it->clip.Contains(window)) continue;
    Vec2 l = it->windowToLocal.Apply(window);
    if (l.x >= 0 && l.y >= 0 && l.x < it->size.x && l.y < it->size.y) return it->object;
  }
  return nullptr;
}

namespace {
template <typename Pred>
UiBehaviour* HandlerAbove(SceneObject* o, Pred pred) {
  for (; o; o = o->Parent())
    for (auto& c : o->Components())
      if (auto* b = dynamic_cast<UiBehaviour*>(c.get()); b && b->Enabled() && pred(*b)) return b;
  return nullptr;
}
}  // namespace

// An unknown id starts a press, whatever its phase, unless the phase is an end; a known id is
// moved or released.
void UiSystem::HandlePointer(const UiPointer& p) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](auto& s) { return s->id == p.id; });
  PointerEventData e;
  e.pointerId = p.id;
  e.window = p.position;
  if (it == pointers_.end()) {
    if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) return;
    auto s = std::make_unique<PointerState>();
    s->id = p.id;
    s->press = s->last = p.position;
    SceneObject* hit = HitTest(p.position);
    // The two handlers are looked up separately, so a button inside a scroll area can get the
    // press while the area gets the drag.
    s->pressHandler = HandlerAbove(hit, [](UiBehaviour& b) { return b.HandlesPointer(); });
    s->dragHandler = HandlerAbove(hit, [](UiBehaviour& b) { return b.HandlesDrag(); });
    e.pressWindow = p.position;
    if (auto* h = s->pressHandler.get()) {
      h->OnPointerDown(e);
      if (auto* sel = dynamic_cast<Selectable*>(h); sel && sel->IsInteractable())
        events_.SetFocused(&sel->Object(), false);
    }
    // Such a handler begins its drag at the press, without waiting for the threshold.
    if (auto* d = s->dragHandler.get(); d && d->DragsImmediately()) {
      s->dragging = true;
      d->OnBeginDrag(e);
    }
    pointers_.push_back(std::move(s));
    return;
  }
  PointerState& s = **it;
  e.windowDelta = p.position - s.last;
  e.pressWindow = s.press;
  if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) {
    ReleasePointer(s, p, p.phase == TouchPhase::Ended);
    pointers_.erase(it);
    return;
  }
  s.last = p.position;
  // Measured from the press point, so slow drags count too. With a threshold of 10, two moves of 6
  // start the drag on the second one, and its OnDrag carries a delta of 6, not 12. Where one
  // behaviour handles both press and drag, the press stays alive and may still end in a click.
  if (!s.dragging && s.dragHandler && glm::length(p.position - s.press) >= events_.dragThresholdPixels) {
    s.dragging = true;
    if (s.pressHandler && s.pressHandler.get() != s.dragHandler.get()) {
      // The drag belongs to a scroll area: the press under it is not a click.
      s.pressHandler->OnPointerUp(e);
      s.pressCancelled = true;
    }
    s.dragHandler->OnBeginDrag(e);
  }
  if (s.dragging && s.dragHandler && glm::length(e.windowDelta) > 0) s.dragHandler->OnDrag(e);
}

// Sends the end of the drag first, then pointer up, then the click. The caller removes the state
// afterwards.
void UiSystem::ReleasePointer(PointerState& s, const UiPointer& p, bool click) {
  PointerEventData e;
  e.pointerId = s.id;
  e.window = p.position;
  e.pressWindow = s.press;
  e.windowDelta = p.position - s.last;
  if (s.dragging && s.dragHandler) {
    if (glm::length(e.windowDelta) > 0) s.dragHandler->OnDrag(e);  // the release point counts
    s.dragHandler->OnEndDrag(e);
  }
  if (auto* h = s.pressHandler.get(); h && !s.pressCancelled) {
    h->OnPointerUp(e);
    if (click) {
      SceneObject* hit = HitTest(p.position);
      // A click needs the release to land on the handler that was pressed, so sliding off a button
      // before lifting cancels it.
      if (HandlerAbove(hit, [](UiBehaviour& b) { return b.HandlesPointer(); }) == h) h->OnPointerClick(e);
    }
  }
}

// Focus on an object that is missing from the last layout, for example a hidden one, counts as no
// selection, and navigation then starts anew.
Selectable* UiSystem::CurrentSelectable() const {
  SceneObject* f = events_.Focused();
  if (!f) return nullptr;
  for (auto* s : selectables_)
    if (&s->Object() == f) return s;
  return nullptr;
}

Selectable* UiSystem::NavigationTarget(Selectable& from, NavDirection d) const {
  const Navigation& nav = from.navigation;
  if (nav.mode == NavigationMode::None) return nullptr;
  if (nav.mode == NavigationMode::Explicit) {
    const Ref<Selectable>& r = d == NavDirection::Up     ? nav.up
                               : d == NavDirection::Down ? nav.down
                               : d == NavDirection::Left ? nav.left
                                                         : nav.right;
    Selectable* s = r.get();
    // An explicit link that can't be used gives no target; there is no fallback to the search by
    // position.
    return s && s->IsInteractable() && IsShownOnScreen(s->Object()) ? s : nullptr;
  }
  Vec2 dir = d == NavDirection::Up     ? Vec2(0, -1)
             : d == NavDirection::Down ? Vec2(0, 1)
             : d == NavDirection::Left ? Vec2(-1, 0)
                                       : Vec2(1, 0);
  auto* frt = from.GetRect();
  if (!frt) return nullptr;
  Rect fr = frt->WindowRect();
  // Start from the edge facing the direction, so wide neighbours in a row are not skipped.
  Vec2 start = fr.Center() + Vec2(dir.x * fr.w * 0.5f, dir.y * fr.h * 0.5f);
  Selectable* best = nullptr;
  float bestScore = 0;
  for (auto* s : selectables_) {
    if (s == &from || !s->IsInteractable() || s->navigation.mode == NavigationMode::None) continue;
    auto* rt = s->GetRect();
    if (!rt) continue;
    Vec2 v = rt->WindowRect().Center() - start;
    float along = glm::dot(dir, v);
    // Drops controls behind or level with the edge and keeps the score's divisor above zero.
    if (along <= 0) continue;
    // Sideways distance counts double, so "right" prefers the same row over a nearer diagonal.
    float across = glm::dot(Vec2(-dir.y, dir.x), v) * 2.0f;
    // Favours near controls straight ahead. One 100 ahead in the same row scores 0.01; one 60
    // ahead and 40 aside has across 80 and scores 0.006, so the first wins although it is farther
    // away. On a tie the one found first stays.
    float score = along / (along * along + across * across);
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

void UiSystem::HandleNavigation(const UiInputFrame& frame) {
  if (frame.navigate != NavDirection::None) {
    Selectable* cur = CurrentSelectable();
    // With nothing selected, the first key press just picks a starting control and doesn't move on
    // from it.
    if (!cur) {
      Selectable* first = nullptr;
      if (auto* fs = events_.firstSelected.get()) first = fs->GetComponent<Selectable>();
      if (!first || !first->IsInteractable() || !IsShownOnScreen(first->Object())) {
        first = nullptr;
        // Controls taken out of navigation are never its starting point either (a driver's arrow
        // keys must not land on the pedals).
        for (auto* s : selectables_)
          if (s->IsInteractable() && s->navigation.mode != NavigationMode::None) {
            first = s;
            break;
          }
      }
      if (first) events_.SetFocused(&first->Object(), true);
    } else if (!cur->OnMove(frame.navigate)) {
      if (Selectable* next = NavigationTarget(*cur, frame.navigate))
        events_.SetFocused(&next->Object(), true);
      else
        events_.highlight_ = true;
    } else {
      events_.highlight_ = true;
    }
  }
  // Comes after navigation, so a frame carrying both submits the newly focused control.
  if (frame.submit) {
    if (Selectable* cur = CurrentSelectable(); cur && cur->IsInteractable()) {
      events_.highlight_ = true;
      cur->OnSubmit();
    }
  }
  events_.backPressed_ = frame.back;
  if (frame.back) events_.onBack.Invoke();
}

void UiSystem::ProcessInput(const UiInputFrame& frame) {
  Layout();
  // Pointers that vanished without an end (focus loss) are released without a click.
  for (size_t i = 0; i < pointers_.size();) {
    bool present = std::any_of(frame.pointers.begin(), frame.pointers.end(),
                               [&](const UiPointer& p) { return p.id == pointers_[i]->id; });
    if (!present) {
      UiPointer p{pointers_[i]->id, pointers_[i]->last, TouchPhase::Canceled};
      ReleasePointer(*pointers_[i], p, false);
      pointers_.erase(pointers_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (auto& p : frame.pointers) HandlePointer(p);
  // Found afresh in each frame, so the hover ends when the frame carries no hover position.
  events_.hovered_.reset();
  if (frame.hover) {
    auto* h = HandlerAbove(HitTest(*frame.hover), [](UiBehaviour& b) { return b.HandlesPointer(); });
    if (auto* sel = dynamic_cast<Selectable*>(h)) events_.hovered_ = &sel->Object();
  }
  HandleNavigation(frame);
}

void UiSystem::BeforeUpdate() {
  if (queued_.empty()) {
    events_.backPressed_ = false;
    // Held pointers stay down between input frames.
    if (!pointers_.empty()) {
      UiInputFrame hold;
      for (auto& s : pointers_) hold.pointers.push_back({s->id, s->last, TouchPhase::Stationary});
      ProcessInput(hold);
    } else {
      Layout();
    }
  }
  // The queue is emptied before its frames run, so input queued by a handler waits for the next
  // call.
  auto frames = std::move(queued_);
  queued_.clear();
  for (auto& f : frames) ProcessInput(f);
  float dt = engine_.GetTime().unscaledDeltaTime;
  // Works on a copy, as an update may trigger a layout that refills the list; each entry is tested
  // again because an earlier update may have removed or disabled it.
  auto list = updatables_;
  for (auto& b : list)
    if (b && b->IsActiveAndEnabled()) b->UiUpdate(dt);
}

TextureId UiSystem::CreateTexture(int width, int height, std::vector<uint8_t> rgba) {
  textures_.push_back({width, height, std::move(rgba)});
  // Ids are the index plus one, which leaves 0 for no texture. Entries must therefore keep their
  // places.
  return static_cast<TextureId>(textures_.size());
}

Sprite UiSystem::MakeSprite(TextureId texture, float pixelsPerUnit) const {
  Sprite s;
  // An unknown id gives a default Sprite.
  if (texture == 0 || texture > textures_.size()) return s;
  s.texture = texture;
  s.pixels = {static_cast<float>(textures_[texture - 1].width),
              static_cast<float>(textures_[texture - 1].height)};
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

void UiSystem::Render() {
  drew_ = false;
  if (!options_.draw || glFailed_ || SDL_GL_GetCurrentContext() == nullptr) {
    Layout();  // headless: positions stay current for events and tests, nothing is drawn
    return;
  }
  BuildDrawData();
  // The painter is created at the first draw, when a GL context is known to be current. A failed
  // start is logged once and remembered, so later frames just lay out.
  if (!gl_) {
    gl_ = std::make_unique<GlPainter>();
    if (!gl_->Init()) {
      log::Error("ui: the interface painter could not start: ", gl_->Error(), "; drawing nothing");
      glFailed_ = true;
      gl_.reset();
      return;
    }
  }
  gl_->Draw(drawList_, fonts_->Atlas(), textures_, static_cast<int>(window_.x), static_cast<int>(window_.y));
  drew_ = true;
}

}  // namespace ridgeline::ui
