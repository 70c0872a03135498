#pragma once
// Compiling and linking a GL ES program from its two shader texts, shared by the renderer and the
// interface painter. Needs a current GL context.

#include <string>

namespace ridgeline {

// The program's id, or 0 with `error` saying which stage failed and the driver's log.
unsigned LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

}  // namespace ridgeline
