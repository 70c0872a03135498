#pragma once
// The interface system: lays out every visible canvas, routes pointer, touch and navigation input to
// the controls, keeps the focused object, and draws the canvases over the 3D frame.
//
// Per frame: BeforeUpdate handles the input queued for the frame (layout first, so hits use what is on
// screen) and runs scroll inertia; Render lays out again (after animations moved things), builds the
// draw data and, when a GL context is current, draws it at the window's full resolution.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_types.h"

namespace ridgeline::ui {

class GlPainter;

// The focused object, directional navigation, submit and back. The focus itself is the engine's, so
// game code that sets it without the interface (the scene flow) and the interface agree.
class EventSystem {
 public:
  SceneObject* Focused() const { return engine_ ? engine_->FocusedObject() : focused_.get(); }
  // Focus from code or from navigation shows the focus highlight; a tap focuses without it.
  void SetFocused(SceneObject* object, bool highlight = true);
  void ClearFocus() {
    focused_.reset();
    if (engine_) engine_->SetFocusedObject(nullptr);
  }
  bool FocusHighlight() const { return highlight_; }
  // The control under the mouse, if any.
  SceneObject* Hovered() const { return hovered_.get(); }
  // Back (Escape, remote back) went down in the latest input frame.
  bool BackPressed() const { return backPressed_; }
  UiEvent<> onBack;
  // Focused when a direction is pressed with nothing focused; null: the first control on screen.
  Ref<SceneObject> firstSelected;
  float dragThresholdPixels = 10.0f;

 private:
  friend class UiSystem;
  Engine* engine_ = nullptr;
  Ref<SceneObject> focused_;
  Ref<SceneObject> hovered_;
  bool highlight_ = false;
  bool backPressed_ = false;
};

class UiSystem : public EngineSystem {
 public:
  struct Options {
    bool draw = true;  // false: layout and events only, nothing reaches GL
    std::string regularFont = FontCache::DefaultRegularPath();
    std::string boldFont = FontCache::DefaultBoldPath();
  };
  explicit UiSystem(Engine& engine) : UiSystem(engine, Options()) {}
  UiSystem(Engine& engine, Options options);
  ~UiSystem() override;

  Engine& GetEngine() const { return engine_; }
  // Window size in pixels (the canvases scale to it).
  void SetWindowSize(int width, int height);
  Vec2 WindowSize() const { return window_; }

  // Input for the coming frame; the input layer calls this before the engine's frame.
  void QueueInput(UiInputFrame frame) { queued_.push_back(std::move(frame)); }
  // Lays out and handles `frame` at once (tests and automation).
  void ProcessInput(const UiInputFrame& frame);
  void Layout();
  // Layout plus draw data, without touching GL.
  const DrawList& BuildDrawData();
  const DrawList& LastDrawList() const { return drawList_; }

  EventSystem& Events() { return events_; }
  FontCache& Fonts() { return *fonts_; }

  // The topmost hit-test target under a window point, or null.
  SceneObject* HitTest(Vec2 window) const;
  // Selectables on screen in the latest layout, in hierarchy order.
  const std::vector<Selectable*>& VisibleSelectables() const { return selectables_; }
  // Where directional navigation goes from `from`; null when nothing lies that way.
  Selectable* NavigationTarget(Selectable& from, NavDirection d) const;

  // RGBA8 texture for sprites; pixels are kept and uploaded when drawing starts.
  TextureId CreateTexture(int width, int height, std::vector<uint8_t> rgba);
  Sprite MakeSprite(TextureId texture, float pixelsPerUnit = 1.0f) const;

  // Whether the latest Render reached GL, and its draw calls.
  bool DrewLastFrame() const { return drew_; }
  size_t LastDrawCalls() const { return drew_ ? drawList_.commands.size() : 0; }
  void RegisterCanvas(Canvas* canvas);

  void BeforeUpdate() override;
  void Render() override;
  void SceneUnloading(Scene&) override;

  struct TextureData {
    int width, height;
    std::vector<uint8_t> rgba;
  };
  const std::vector<TextureData>& Textures() const { return textures_; }

 private:
  struct Node;
  struct HitTarget {
    SceneObject* object;
    Affine2 windowToLocal;
    Vec2 size;
    bool clipped;
    Rect clip;
  };
  struct PointerState;
  void LayoutAll(Painter* painter);
  void Visit(SceneObject& o, const Node& parent, Painter* painter);
  std::vector<Canvas*> RootCanvases();
  void HandlePointer(const UiPointer& p);
  void ReleasePointer(PointerState& s, const UiPointer& p, bool click);
  void HandleNavigation(const UiInputFrame& frame);
  Selectable* CurrentSelectable() const;

  Engine& engine_;
  Options options_;
  Vec2 window_{1920.0f, 1080.0f};
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<GlPainter> gl_;
  bool glFailed_ = false;
  bool scanned_ = false;
  bool drew_ = false;
  EventSystem events_;
  std::vector<UiInputFrame> queued_;
  std::vector<Ref<Canvas>> canvases_;
  DrawList drawList_;
  std::vector<HitTarget> hits_;
  std::vector<Selectable*> selectables_;
  std::vector<Ref<UiBehaviour>> updatables_;
  std::vector<std::unique_ptr<PointerState>> pointers_;
  std::vector<TextureData> textures_;
};

}  // namespace ridgeline::ui
