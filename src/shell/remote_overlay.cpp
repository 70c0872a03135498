#include "shell/remote_overlay.h"

#include "core/partners.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_system.h"

namespace ridgeline {

bool RemoteOverlay::IsOpen() const {
  if (isOpen) return isOpen();
  if (!Object().ActiveInHierarchy()) return false;
  return animator && animator->GetBool("show");
}

bool RemoteOverlay::Usable(const SceneObject* o) {
  if (!o || !o->ActiveInHierarchy()) return false;
  auto* s = o->GetComponent<ui::Selectable>();
  return s && s->IsInteractable();
}

bool RemoteOverlay::Topmost() const {
  for (RemoteOverlay* o : GetEngine().FindComponents<RemoteOverlay>())
    if (o != this && o->layer > layer && o->IsOpen()) return false;
  return true;
}

bool RemoteOverlay::Back(Engine& engine) {
  RemoteOverlay* top = nullptr;
  for (RemoteOverlay* o : engine.FindComponents<RemoteOverlay>())
    if (o->IsOpen() && (!top || o->layer >= top->layer)) top = o;
  if (!top) return false;
  // An advert that cannot be closed yet keeps the key too: back must not leave the screen under it.
  if (top->closeButton && Usable(&top->closeButton->Object())) top->closeButton->onClick.Invoke();
  return true;
}

void RemoteOverlay::FocusOnTv(SceneObject* o) {
  if (auto* ui = GetEngine().FindSystem<ui::UiSystem>())
    ui->Events().SetFocused(o);
  else
    GetEngine().SetFocusedObject(o);
}

void RemoteOverlay::Update() {
  const bool open = IsOpen();
  SceneObject* focus = GetEngine().FocusedObject();
  if (open && !wasOpen_) {
    focusBefore_ = lastFocus_;
    focusIn_ = true;
    focusBack_ = false;
  } else if (!open && wasOpen_) {
    focusIn_ = false;
    focusBack_ = true;
    backSince_ = GetEngine().GetTime().unscaledTime;
  }
  wasOpen_ = open;
  if (!open) lastFocus_ = focus;
  if (!TvPointerSwitch::IsAndroidTV) return;

  SceneObject* controls = root ? root.get() : &Object();
  const bool inside = focus && focus->IsDescendantOf(controls);
  if (focusIn_ || (open && !(inside && Usable(focus)) && Topmost())) {
    // Opening, or its focused control just went (a button hidden while the wheel turns): the focus
    // stays inside the topmost overlay, never on the screen behind it.
    if (inside && Usable(focus)) {
      focusIn_ = false;
      return;
    }
    SceneObject* target = firstFocus.get();
    if (!Usable(target)) {
      target = nullptr;
      for (auto* s : controls->GetComponentsInChildren<ui::Selectable>())
        if (Usable(&s->Object()) && s->navigation.mode != ui::NavigationMode::None) {
          target = &s->Object();
          break;
        }
    }
    if (target) {
      FocusOnTv(target);
      focusIn_ = false;
    } else if (focus && !inside && !focusIn_) {
      // Nothing usable inside for now: the pointer waits rather than wander behind.
      FocusOnTv(nullptr);
    }
  } else if (focusBack_) {
    // Only while it is closing: a later loss of focus belongs to whatever screen comes next.
    if (GetEngine().GetTime().unscaledTime - backSince_ > kFocusBackSeconds) {
      focusBack_ = false;
    } else if (focus && !inside && Usable(focus)) {
      focusBack_ = false;  // the closing action chose the next focus itself
    } else if (Usable(focusBefore_.get())) {
      FocusOnTv(focusBefore_.get());
      focusBack_ = false;
    }
  }
}

}  // namespace ridgeline
