#pragma once
// The page around the game in a browser can ask the running game questions: script command lines
// (print-ui, print-data, ...) that the game runs between frames and answers with their output. The
// browser test finds its buttons this way, from what the game shows. The desktop has no page: nothing
// is ever asked there.

#include <optional>
#include <string>

namespace ridgeline {

// The oldest request the page has not had answered yet, or nothing. The same request comes back
// until it is answered.
std::optional<std::string> PeekPageRequest();
// Answers the oldest request with the lines its commands printed and whether they all succeeded.
void AnswerPageRequest(const std::string& output, bool ok);

}  // namespace ridgeline
