/*
 * Builds the engine and its systems, runs them frame by frame, and takes them down in dependency
 * order. Create connects input to the interface and registers the systems; Frame then polls the
 * window, runs the engine, saves a waiting screenshot and presents. The cost of each frame is
 * added to a tally that TakeFrameStats hands over and resets, and FrameStatsJson turns such a
 * tally into averages.
 */
#include "app/runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/base/log.h"
#include "platform/input/ui_input.h"

namespace ridgeline::app {

std::unique_ptr<Runtime> Runtime::Create(const RuntimeOptions& options, std::string* error) {
  std::unique_ptr<Runtime> rt(new Runtime());
  rt->engine_ = std::make_unique<Engine>();
  Engine& engine = *rt->engine_;
  if (!options.headless) {
    WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    rt->window_ = Window::Create(ws, error);
    // The half-built runtime is destroyed on this return, which is why the destructor tests for
    // systems that are still null.
    if (!rt->window_) return nullptr;
  }
  // System order is frame order: input first (BeforeUpdate), physics (steps, and blending before the
  // picture), the picture, the interface on top, sound last.
  rt->input_ = std::make_unique<InputSystem>(&engine);
  rt->physics_ = std::make_unique<PhysicsSystem>(engine);
  rt->render_ = std::make_unique<RenderSystem>(engine, rt->window_.get());
  ui::UiSystem::Options uiOptions;
  uiOptions.draw = !options.headless && !options.hideUi;
  rt->ui_ = std::make_unique<ui::UiSystem>(engine, uiOptions);
  // With a window its actual size is used, which may differ from the size asked for.
  rt->ui_->SetWindowSize(rt->window_ ? rt->window_->Width() : options.width,
                         rt->window_ ? rt->window_->Height() : options.height);
  // The interface sees the same frame's input: the input system runs before it.
  ui::UiSystem* uiSystem = rt->ui_.get();
  // While the interface is out of the frame (a headless drive) nothing would take the queued input, and
  // a frame's worth a frame piled up for the whole run.
  Runtime* self = rt.get();
  rt->input_->onFrame = [uiSystem, self](const InputSystem& in) {
    if (self->drawing_) uiSystem->QueueInput(UiInputFrom(in));
  };
  AudioSystemOptions audioOptions;
  audioOptions.forceNullBackend = options.headless;
  rt->audio_ = std::make_unique<AudioSystem>(&engine.GetTime(), audioOptions);
  engine.AddSystem(rt->input_.get());
  engine.AddSystem(rt->physics_.get());
  engine.AddSystem(rt->render_.get());
  engine.AddSystem(rt->ui_.get());
  engine.AddSystem(rt->audio_.get());
  rt->automation_ = std::make_unique<ui::UiAutomation>(engine, *rt->ui_);
  if (rt->input_ && options.tv) log::Info("TV mode: drive the menus with the arrow keys, Enter and Escape");
  return rt;
}

Runtime::~Runtime() {
  // Scenes first, while every system can still hear their objects go; then the systems, then the engine.
  if (engine_) engine_->UnloadAll();
  // The automation was built on the engine and the interface, so it goes before both.
  automation_.reset();
  // All systems are unregistered before the first is destroyed, so the engine holds no pointer to
  // a dead one while the rest are being torn down.
  for (EngineSystem* s : std::initializer_list<EngineSystem*>{audio_.get(), ui_.get(), render_.get(),
                                                              physics_.get(), input_.get()})
    if (s && engine_) engine_->RemoveSystem(s);
  audio_.reset();
  ui_.reset();
  render_.reset();
  physics_.reset();
  input_.reset();
  engine_.reset();
  // The renderer was given a raw pointer to the window, so the window must outlive it.
  window_.reset();
}

void Runtime::SetDrawing(bool on) {
  // Besides saving work, this keeps a second "on" from registering the interface twice.
  if (on == drawing_) return;
  drawing_ = on;
  // The renderer stays in the frame, suspended, so the scene's render components keep their
  // registration; the interface lays itself out from the scene whenever it is back.
  render_->SetSuspended(!on);
  Engine& e = *engine_;
  if (!on) {
    e.RemoveSystem(ui_.get());
    return;
  }
  // Sound is taken out and added again after the interface, which restores the order set up in
  // Create; adding the interface alone would put it behind sound.
  e.RemoveSystem(audio_.get());
  e.AddSystem(ui_.get());
  e.AddSystem(audio_.get());
}

void Runtime::Frame(float dt) {
  if (window_) {
    input_->PollPlatformEvents();
    const WindowEvents& ev = input_->Events();
    if (ev.quit) quit_ = true;
    if (ev.toggleFullscreen) window_->ToggleFullscreen();
    // A fullscreen toggle changes the size without waiting for a resize event, so both cases
    // update the interface before this frame lays it out.
    if (ev.resized || ev.toggleFullscreen) ui_->SetWindowSize(window_->Width(), window_->Height());
    // A screenshot already requested keeps its path; the key press is then ignored rather than
    // replacing it.
    if (ev.screenshot && !pendingShot_) {
      auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
      std::error_code ec;
      std::filesystem::create_directories(screenshotFolder, ec);
      pendingShot_ =
          (std::filesystem::path(screenshotFolder) / ("ridgeline-" + std::to_string(stamp) + ".png"))
              .string();
    }
  }
  // Game time is measured as a difference around the frame because it need not advance by dt.
  const double gameBefore = engine_->GetTime().time;
  engine_->Frame(dt);
  const FrameCost& cost = engine_->LastFrameCost();
  ++stats_.frames;
  stats_.wallSeconds += dt;
  stats_.gameSeconds += engine_->GetTime().time - gameBefore;
  stats_.physicsSteps += cost.steps;
  stats_.physicsMs += cost.physicsMs;
  stats_.renderMs += cost.renderMs;
  stats_.otherMs += cost.otherMs;
  const FrameStats& drawn = render_->LastFrameStats();
  stats_.drawCalls += drawn.drawCalls;
  stats_.triangles += drawn.triangles;
  // Quality and sizes are overwritten, not summed: the tally reports those of its latest frame.
  stats_.quality = render_->Quality();
  stats_.sceneWidth = drawn.sceneWidth;
  stats_.sceneHeight = drawn.sceneHeight;
  stats_.windowWidth = render_->ScreenWidth();
  stats_.windowHeight = render_->ScreenHeight();
  // The picture is saved after the engine has drawn it and before Present, since the back buffer's
  // content is not guaranteed after a swap.
  if (pendingShot_) {
    shotError_.clear();
    if (!window_) {
      shotError_ = "screenshots need a window (run without --headless)";
    } else if (!window_->SaveScreenshot(*pendingShot_)) {
      shotError_ = "could not write " + *pendingShot_;
    } else {
      log::Info("screenshot written to ", *pendingShot_);
    }
    // The request is dropped on failure too, so a path that cannot be written is tried once and
    // the reason stays in shotError_.
    pendingShot_.reset();
  }
  if (window_ && drawing_) {
    auto presentStart = std::chrono::steady_clock::now();
    window_->Present();
    stats_.presentMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - presentStart).count();
  }
}

std::string FrameStatsJson(const FrameTally& s) {
  // An empty tally divides by 1 instead of 0 and reports zeros.
  const double n = s.frames > 0 ? static_cast<double>(s.frames) : 1.0;
  // Waiting is what remains of the wall time after this work. With 120 frames in 2 s and 1200 ms
  // of work it is (2000 - 1200) / 120 = 6.67 ms a frame. Wall time is the sum of the dt values
  // passed to Frame, so under a fixed step the work can exceed it, and the difference is then held
  // at zero.
  const double work = s.physicsMs + s.renderMs + s.otherMs + s.presentMs;
  char line[400];
  std::snprintf(
      line, sizeof line,
      "{\"frames\":%ld,\"seconds\":%.2f,\"fps\":%.2f,\"game_seconds\":%.2f,\"steps_per_frame\":%.2f,"
      "\"physics_ms\":%.2f,\"update_ms\":%.2f,\"draw_ms\":%.2f,\"present_ms\":%.2f,\"waiting_ms\":%.2f,"
      "\"draw_calls\":%.0f,\"triangles\":%.0f,\"quality\":%d,\"scene\":\"%dx%d\",\"window\":\"%dx%d\"}",
      s.frames, s.wallSeconds, s.wallSeconds > 0 ? s.frames / s.wallSeconds : 0.0, s.gameSeconds,
      s.physicsSteps / n, s.physicsMs / n, s.otherMs / n, s.renderMs / n, s.presentMs / n,
      std::max(0.0, s.wallSeconds * 1000.0 - work) / n, s.drawCalls / n, s.triangles / n, s.quality,
      s.sceneWidth, s.sceneHeight, s.windowWidth, s.windowHeight);
  return line;
}

FrameTally Runtime::TakeFrameStats() {
  // Copying and then resetting makes each call cover just the frames since the previous one.
  FrameTally taken = stats_;
  stats_ = {};
  return taken;
}

}  // namespace ridgeline::app
