/*
 * Carries text requests from a queue in the page's JavaScript to the game, and the answers back.
 * Peeking leaves the request at the head of the queue; answering removes it and resolves its
 * promise.
 */
#include "platform/base/page_bridge.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <vector>

// clang-format off
// The page keeps its requests in Module.pageRequests ({text, resolve}); see index.html.
EM_JS(int, ridgeline_page_request_size, (), {
  const q = Module.pageRequests;
  return q && q.length ? lengthBytesUTF8(q[0].text) + 1 : 0;
});
// Reads the first request unchecked, so the size must have been found to be non-zero first.
EM_JS(void, ridgeline_page_request_copy, (char* buffer, int size), {
  stringToUTF8(Module.pageRequests[0].text, buffer, size);
});
// Does nothing when the queue is empty.
EM_JS(void, ridgeline_page_request_answer, (const char* output, int ok), {
  const q = Module.pageRequests;
  if (!q || !q.length) return;
  const request = q.shift();
  request.resolve({ok: !!ok, output: UTF8ToString(output)});
});
// clang-format on
#endif

namespace ridgeline {

std::optional<std::string> PeekPageRequest() {
#ifdef __EMSCRIPTEN__
  // Counts UTF-8 bytes plus the terminator, so an empty request gives 1 and is still delivered,
  // while 0 means none is waiting.
  int size = ridgeline_page_request_size();
  if (size <= 0) return std::nullopt;
  std::vector<char> buffer(static_cast<size_t>(size));
  ridgeline_page_request_copy(buffer.data(), size);
  return std::string(buffer.data());
#else
  return std::nullopt;
#endif
}

void AnswerPageRequest(const std::string& output, bool ok) {
#ifdef __EMSCRIPTEN__
  ridgeline_page_request_answer(output.c_str(), ok ? 1 : 0);
#else
  (void)output;
  (void)ok;
#endif
}

}  // namespace ridgeline
