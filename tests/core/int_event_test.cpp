/*
 * Checks that an IntEvent copes with handlers leaving during a call, with subscriptions from
 * several threads, and with being copied.
 */
#include "core/int_event.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace ridgeline {
namespace {

TEST(IntEventTest, HandlersCanLeaveWhileBeingCalled) {
  IntEvent e;
  std::vector<int> seen;
  IntEvent::Token self = 0;
  self = e.Subscribe([&](int v) {
    seen.push_back(v);
    e.Unsubscribe(self);
  });
  e.Subscribe([&](int v) { seen.push_back(v * 10); });
  e.Fire(1);
  e.Fire(2);
  // Fire(1) reaches both handlers, giving 1 and 10. The first has then left, so Fire(2) adds only
  // 20.
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
}

TEST(IntEventTest, ConcurrentSubscriptionsAreNeverLost) {
  IntEvent e;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        auto token = e.Subscribe([](int) {});
        // Odd rounds leave again, so each thread keeps 250 of its 500 subscriptions and eight
        // threads keep 2000.
        if (i % 2) e.Unsubscribe(token);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(e.SubscriberCount(), 8u * 250u);
}

TEST(IntEventTest, CopiesStartWithoutSubscribers) {
  IntEvent e;
  e.Subscribe([](int) {});
  IntEvent copy = e;
  EXPECT_FALSE(copy.HasSubscribers());
  EXPECT_TRUE(e.HasSubscribers());
}

}  // namespace
}  // namespace ridgeline
