#pragma once
// Requests from the page around the game in a browser (platform/base/page_bridge.h), run one at a time
// with the script commands between frames. A request that waits (wait-visible, expect-scene) is
// answered once it is done; one that fails is answered with its output and the failure.

#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "app/script_runner.h"

namespace ridgeline::app {

struct PageLink {
  std::function<std::optional<std::string>()> peek;                // the oldest unanswered request
  std::function<void(const std::string& output, bool ok)> answer;  // answers and drops it
  static PageLink Browser();                                       // the page's own queue
};

class PageConsole {
 public:
  explicit PageConsole(PageLink link = PageLink::Browser());
  void SetRuntime(Runtime* runtime) { runner_.SetRuntime(runtime); }
  // Call once per frame, before the frame, like the script runner.
  void Tick(Engine& engine, float frameSeconds);

 private:
  PageLink link_;
  std::ostringstream out_;
  ScriptRunner runner_;
  bool busy_ = false;
};

}  // namespace ridgeline::app
