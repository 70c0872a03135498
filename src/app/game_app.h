#pragma once
// The running game: services, engine, scenes and the main loop.

#include <iosfwd>

#include "app/command_line.h"

namespace ridgeline::app {

// Runs the game with these options; returns the process exit code.
int RunGame(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace ridgeline::app
