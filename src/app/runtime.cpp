#include "app/runtime.h"

#include <chrono>
#include <filesystem>

#include "platform/base/log.h"

namespace ridgeline::app {

void UiInputBridge::BeforeUpdate() {
  ui::UiInputFrame frame;
  // The mouse is pointer 0; fingers keep their own ids (offset so they never collide with it).
  bool fingers = input_.TouchCount() > 0;
  if (!fingers && (input_.GetMouseButton(0) || input_.GetMouseButtonUp(0))) {
    ui::UiPointer p;
    p.id = 0;
    p.position = input_.MousePosition();
    p.phase = input_.GetMouseButtonDown(0) ? ui::TouchPhase::Began
              : input_.GetMouseButtonUp(0) ? ui::TouchPhase::Ended
                                           : ui::TouchPhase::Moved;
    frame.pointers.push_back(p);
  }
  for (const Touch& t : input_.Touches()) {
    ui::UiPointer p;
    p.id = 1 + t.fingerId;
    p.position = t.position;
    p.phase = static_cast<ui::TouchPhase>(static_cast<int>(t.phase));
    frame.pointers.push_back(p);
  }
  if (!fingers) frame.hover = input_.MousePosition();
  if (input_.GetKeyDown(Key::Up)) frame.navigate = ui::NavDirection::Up;
  if (input_.GetKeyDown(Key::Down)) frame.navigate = ui::NavDirection::Down;
  if (input_.GetKeyDown(Key::Left)) frame.navigate = ui::NavDirection::Left;
  if (input_.GetKeyDown(Key::Right)) frame.navigate = ui::NavDirection::Right;
  frame.submit = input_.GetKeyDown(Key::Return) || input_.GetGamepadButtonDown(kGamepadSouth);
  frame.back = input_.GetKeyDown(Key::Escape) || input_.GetGamepadButtonDown(kGamepadEast);
  ui_.QueueInput(std::move(frame));
}

std::unique_ptr<Runtime> Runtime::Create(const RuntimeOptions& options, std::string* error) {
  std::unique_ptr<Runtime> rt(new Runtime());
  rt->engine_ = std::make_unique<Engine>();
  Engine& engine = *rt->engine_;
  if (!options.headless) {
    WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    rt->window_ = Window::Create(ws, error);
    if (!rt->window_) return nullptr;
  }
  // System order is frame order: input first (BeforeUpdate), physics (steps, and blending before the
  // picture), the picture, the interface on top, sound last.
  rt->input_ = std::make_unique<InputSystem>(&engine);
  rt->physics_ = std::make_unique<PhysicsSystem>(engine);
  rt->render_ = std::make_unique<RenderSystem>(engine, rt->window_.get());
  ui::UiSystem::Options uiOptions;
  uiOptions.draw = !options.headless;
  rt->ui_ = std::make_unique<ui::UiSystem>(engine, uiOptions);
  rt->ui_->SetWindowSize(rt->window_ ? rt->window_->Width() : options.width,
                         rt->window_ ? rt->window_->Height() : options.height);
  rt->bridge_ = std::make_unique<UiInputBridge>(*rt->input_, *rt->ui_);
  AudioSystemOptions audioOptions;
  audioOptions.forceNullBackend = options.headless;
  rt->audio_ = std::make_unique<AudioSystem>(&engine.GetTime(), audioOptions);
  engine.AddSystem(rt->input_.get());
  engine.AddSystem(rt->physics_.get());
  engine.AddSystem(rt->bridge_.get());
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
  automation_.reset();
  for (EngineSystem* s : std::initializer_list<EngineSystem*>{audio_.get(), ui_.get(), bridge_.get(), render_.get(),
                                                              physics_.get(), input_.get()})
    if (s && engine_) engine_->RemoveSystem(s);
  audio_.reset();
  bridge_.reset();
  ui_.reset();
  render_.reset();
  physics_.reset();
  input_.reset();
  engine_.reset();
  window_.reset();
}

void Runtime::Frame(float dt) {
  if (window_) {
    input_->PollPlatformEvents();
    const WindowEvents& ev = input_->Events();
    if (ev.quit) quit_ = true;
    if (ev.toggleFullscreen) window_->ToggleFullscreen();
    if (ev.resized || ev.toggleFullscreen) ui_->SetWindowSize(window_->Width(), window_->Height());
    if (ev.screenshot && !pendingShot_) {
      auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
      std::error_code ec;
      std::filesystem::create_directories(screenshotFolder, ec);
      pendingShot_ = (std::filesystem::path(screenshotFolder) / ("ridgeline-" + std::to_string(stamp) + ".png")).string();
    }
  }
  engine_->Frame(dt);
  if (pendingShot_) {
    shotError_.clear();
    if (!window_) {
      shotError_ = "screenshots need a window (run without --headless)";
    } else if (!window_->SaveScreenshot(*pendingShot_)) {
      shotError_ = "could not write " + *pendingShot_;
    } else {
      log::Info("screenshot written to ", *pendingShot_);
    }
    pendingShot_.reset();
  }
  if (window_) window_->Present();
}

}  // namespace ridgeline::app
