/*
 * Keeps the handler list immutable once published: a change copies it, edits the copy and swaps
 * that in, while firing walks whichever list it loaded.
 */
#include "core/int_event.h"

#include <algorithm>

namespace ridgeline {

std::atomic<IntEvent::Token> IntEvent::nextToken_{1};

IntEvent::Token IntEvent::Subscribe(Handler h) {
  Token token = nextToken_.fetch_add(1);
  auto current = handlers_.load();
  for (;;) {
    auto next = std::make_shared<List>(*current);
    next->push_back({token, h});
    // A failed exchange reloads `current`, so the edit is redone on the newer list. The handler is
    // copied, not moved, to survive such a retry.
    if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return token;
  }
}

void IntEvent::Unsubscribe(Token token) {
  auto current = handlers_.load();
  for (;;) {
    auto next = std::make_shared<List>(*current);
    next->erase(std::remove_if(next->begin(), next->end(), [&](const Entry& e) { return e.token == token; }),
                next->end());
    if (handlers_.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
  }
}

// A handler added during the round waits for the next one.
void IntEvent::Fire(int value) const {
  // Handlers may unsubscribe while being called: walk a snapshot.
  auto snapshot = handlers_.load();
  for (const auto& e : *snapshot) e.handler(value);
}

}  // namespace ridgeline
