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

// What the frames since the last look cost, stage by stage (wall time, summed over the frames).
struct FrameTally {
  long frames = 0;
  double wallSeconds = 0;  // the frames' own lengths: work plus the wait for the next one
  double gameSeconds = 0;  // what the world was given (clamped, scaled)
  long physicsSteps = 0;
  double physicsMs = 0, renderMs = 0, otherMs = 0, presentMs = 0;
  long drawCalls = 0, triangles = 0;  // the 3D scene's
  // As the last frame had them.
  int quality = 0, sceneWidth = 0, sceneHeight = 0, windowWidth = 0, windowHeight = 0;
};

// One JSON line: the frame rate and, per frame, the milliseconds of each stage; "waiting_ms" is the part
// of a frame's length spent outside it (the frame cap, the browser's pacing, a GPU behind the frame).
std::string FrameStatsJson(const FrameTally& stats);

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
  // The statistics since the previous call (or the start), and a fresh count from here.
  FrameTally TakeFrameStats();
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
  FrameTally stats_;
  bool quit_ = false;
  bool drawing_ = true;
};

}  // namespace ridgeline::app
