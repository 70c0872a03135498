/*
 * Supplies fallbacks for what the app leaves unset: the clock, the data folder and the content
 * folder. An environment variable set to nothing counts as unset.
 */
#include "platform/services/services.h"

#include <cstdlib>

#include "platform/services/clock.h"

namespace ridgeline {

const Clock& ClockOf(const Services* services) {
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const Clock device;
  return services && services->clock ? *services->clock : device;
}

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "ridgeline";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "ridgeline";
  return std::filesystem::current_path() / "ridgeline-data";
}

std::filesystem::path DefaultContentDir() {
  if (const char* dir = std::getenv("RIDGELINE_CONTENT_DIR"); dir && *dir) return dir;
  return RIDGELINE_CONTENT_DIR;
}

}  // namespace ridgeline
