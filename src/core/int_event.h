#pragma once
// An event carrying one integer whose handler list is swapped atomically, so a handler can be added or
// removed while another subscription is under way. Copies start without subscribers.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ridgeline {

class IntEvent {
 public:
  using Handler = std::function<void(int)>;
  using Token = uint64_t;

  IntEvent() : handlers_(std::make_shared<const List>()) {}
  IntEvent(const IntEvent&) : IntEvent() {}
  IntEvent& operator=(const IntEvent&) { return *this; }

  Token Subscribe(Handler h);
  void Unsubscribe(Token token);
  bool HasSubscribers() const { return !handlers_.load()->empty(); }
  size_t SubscriberCount() const { return handlers_.load()->size(); }
  void Fire(int value) const;

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  using List = std::vector<Entry>;
  std::atomic<std::shared_ptr<const List>> handlers_;
  static std::atomic<Token> nextToken_;
};

}  // namespace ridgeline
