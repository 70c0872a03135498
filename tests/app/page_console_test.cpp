// The page's questions to a running game: one request at a time, each answered once its commands are
// done, in the order asked; a request the runner refuses or that fails is answered as failed with why.
#include "app/page_console.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/scene/engine.h"

namespace ridgeline::app {
namespace {

struct FakePage {
  struct Answer {
    std::string request, output;
    bool ok;
    int tick;
  };
  std::deque<std::string> queue;
  std::vector<Answer> answers;
  int tick = 0;
  PageLink Link() {
    return {[this]() -> std::optional<std::string> {
              if (queue.empty()) return std::nullopt;
              return queue.front();
            },
            [this](const std::string& output, bool ok) {
              ASSERT_FALSE(queue.empty()) << "an answer nobody asked for: " << output;
              answers.push_back({queue.front(), output, ok, tick});
              queue.pop_front();
            }};
  }
};

TEST(PageConsoleTest, RequestsAreAnsweredInOrderOnceTheirCommandsAreDone) {
  Engine engine;
  FakePage page;
  PageConsole console(page.Link());
  page.queue = {"frames 3", "quit", "frames 0\nframes 1"};
  for (page.tick = 0; page.tick < 10; ++page.tick) console.Tick(engine, 1.0f / 60.0f);
  ASSERT_EQ(page.answers.size(), 3u);
  EXPECT_EQ(page.answers[0].request, "frames 3");
  EXPECT_EQ(page.answers[0].tick, 3) << "answered before its frames had passed";
  EXPECT_TRUE(page.answers[0].ok);
  // quit cannot end the page's game; the console goes on answering.
  EXPECT_TRUE(page.answers[1].ok);
  // Taken the frame after quit's answer; its "frames 1" needs one frame more.
  EXPECT_EQ(page.answers[2].tick, page.answers[1].tick + 2);
  EXPECT_TRUE(page.answers[2].ok);
}

TEST(PageConsoleTest, RefusedAndFailedRequestsSayWhy) {
  struct Case {
    std::string request, says;
  } cases[] = {
      {"fly away", "unknown command \"fly\""},
      {"wait", "usage: wait SECONDS"},
      {"wait -1", "SECONDS must be a number"},
      {"frames 1\nprint-data", "no data manager yet"},
  };
  for (const auto& c : cases) {
    Engine engine;
    FakePage page;
    PageConsole console(page.Link());
    page.queue = {c.request, "frames 0"};
    for (page.tick = 0; page.tick < 5; ++page.tick) console.Tick(engine, 1.0f / 60.0f);
    ASSERT_EQ(page.answers.size(), 2u) << c.request;
    EXPECT_FALSE(page.answers[0].ok) << c.request;
    EXPECT_NE(page.answers[0].output.find(c.says), std::string::npos)
        << c.request << ": " << page.answers[0].output;
    EXPECT_TRUE(page.answers[1].ok) << "a failure stuck to the next request after " << c.request;
  }
}

}  // namespace
}  // namespace ridgeline::app
