#pragma once
// Listener lists of controls. Listeners bound when a screen is laid out stay for the control's life;
// listeners added at run time can be removed together (a popup's answer handlers are replaced that way).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace ridgeline::ui {

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  void AddPersistentListener(Listener f) { persistent_.push_back(std::move(f)); }
  ListenerId AddListener(Listener f) {
    runtime_.push_back({++nextId_, std::move(f)});
    return nextId_;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(runtime_, [id](const Entry& e) { return e.id == id; });
  }
  // Removes the run-time listeners; the persistent ones stay.
  void RemoveAllListeners() { runtime_.clear(); }
  size_t PersistentCount() const { return persistent_.size(); }
  size_t RuntimeCount() const { return runtime_.size(); }

  // Persistent listeners first, then run-time ones, each in the order added. A listener may change
  // the lists: this call runs the ones present when it began.
  void Invoke(Args... args) const {
    auto persistent = persistent_;
    auto runtime = runtime_;
    for (auto& f : persistent) f(args...);
    for (auto& e : runtime) e.fn(args...);
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  std::vector<Listener> persistent_;
  std::vector<Entry> runtime_;
  ListenerId nextId_ = 0;
};

}  // namespace ridgeline::ui
