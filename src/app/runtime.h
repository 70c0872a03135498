#pragma once
// Everything a running game holds besides its scenes: the window and the engine's systems, created
// in the order the frame needs them and torn down in the order the scenes need.

#include <memory>
#include <optional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui_automation.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::app {

struct RuntimeOptions {
  bool headless = false;
  int width = 1280, height = 720;
  bool tv = false;
  bool hideUi = false;
};

class Runtime {
 public:
  // nullptr with `error` when a window was wanted and cannot be made.
  static std::unique_ptr<Runtime> Create(const RuntimeOptions& options, std::string* error);
  ~Runtime();

  Engine& GetEngine() { return *engine_; }
  Window* GetWindow() { return window_.get(); }
  InputSystem& Input() { return *input_; }
  PhysicsSystem& Physics() { return *physics_; }
  RenderSystem& Render() { return *render_; }
  ui::UiSystem& Ui() { return *ui_; }
  ui::UiAutomation& Automation() { return *automation_; }
  AudioSystem& Audio() { return *audio_; }
  bool Headless() const { return !window_; }

  // One frame: window events, the engine's frame, a screenshot if one is due, then the picture is shown.
  // `dt` is the frame time to simulate.
  void Frame(float dt);
  // Writes a PNG of the next frame drawn (after the interface, before it is shown).
  void RequestScreenshot(std::string path) { pendingShot_ = std::move(path); }
  bool ScreenshotPending() const { return pendingShot_.has_value(); }
  // The result of the latest screenshot: empty when it worked.
  const std::string& ScreenshotError() const { return shotError_; }
  // Off: frames run without drawing (a long drive that only wants its last picture). On again puts
  // the picture and the interface back in their places in the frame.
  void SetDrawing(bool on);
  bool QuitRequested() const { return quit_ || engine_->QuitRequested(); }
  std::string screenshotFolder;  // where F12 writes

 private:
  Runtime() = default;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<InputSystem> input_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<RenderSystem> render_;
  std::unique_ptr<ui::UiSystem> ui_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<ui::UiAutomation> automation_;
  std::optional<std::string> pendingShot_;
  std::string shotError_;
  bool quit_ = false;
  bool drawing_ = true;
};

}  // namespace ridgeline::app
