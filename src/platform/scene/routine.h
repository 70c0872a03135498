#pragma once
// Routines: behaviour that spans frames, written as C++20 coroutines.
//
//   Routine Blink(Ref<SceneObject> lamp) {
//     while (lamp) { lamp->SetActive(!lamp->ActiveSelf()); co_await WaitSeconds{0.5f}; }
//   }
//   component.StartRoutine(Blink(lamp));
//
// A routine belongs to the component that started it and ends when that component is destroyed or
// its object is deactivated. Waits are resumed by the engine in the frame's routine stage (end-of-frame
// waits at the end of the frame). Nothing runs on another thread.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ridgeline {

class RoutineScheduler;

enum class WaitKind { None, ScaledSeconds, UnscaledSeconds, NextFrame, EndOfFrame, Condition, Child };

struct RoutineState;

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state;
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // co_await of a routine runs it as a child; the parent resumes when it has finished.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// What a suspended routine is waiting for; the scheduler reads it every frame.
struct RoutineState {
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  long frame = 0;
  std::function<bool()> condition;
  std::shared_ptr<RoutineState> child;  // WaitKind::Child
  bool done = false;
  RoutineScheduler* scheduler = nullptr;
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

struct WaitUnscaledSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

class Component;

// Runs the suspended routines; owned by the engine.
class RoutineScheduler {
 public:
  RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine at once up to its first wait. The returned state reads done when it has ended.
  std::shared_ptr<RoutineState> Start(Routine routine, Component* owner, double now, double unscaledNow,
                                      long frame);
  // The frame's routine stage: resumes every routine whose wait is over.
  void ResumeFrame(double now, double unscaledNow, long frame);
  void ResumeEndOfFrame(double now, double unscaledNow, long frame);
  // Ends every routine of this owner (destroyed component, deactivated object).
  void StopOwnedBy(const Component* owner);
  void StopAll();
  size_t Count() const { return entries_.size(); }

  // Used by the awaitables to read the clock they wait on.
  double now = 0.0, unscaledNow = 0.0;
  long frame = 0;

 private:
  friend class Routine;
  struct Entry;
  void StartChild(Routine::Handle child, const std::shared_ptr<RoutineState>& parentState);
  void Resume(Entry& e);
  void BeginPass(double now, double unscaledNow, long frame);
  void Sweep();
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::unique_ptr<Entry>> added_;
  int depth_ = 0;
};

}  // namespace ridgeline
