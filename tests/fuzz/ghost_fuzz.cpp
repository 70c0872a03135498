// The stored ghost of a world's best run: any text is a ghost the player can replay (poses in range,
// the lists aligned) or no ghost at all, and a ghost read back from its own text is the same.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "run/ghost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ridgeline;
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Ghost ghost;
  std::string error;
  if (!ReadGhost(text, ghost, &error)) {
    fuzz::Check(!error.empty(), "a refused ghost says why");
    return 0;
  }
  fuzz::Check(ghost.position.size() == ghost.rotation.size(), "poses come in pairs");
  for (const auto& q : ghost.rotation)
    fuzz::Check(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
                    q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 0.0f,
                "every rotation has a direction");
  const std::string written = WriteGhost(ghost);
  Ghost back;
  fuzz::Check(ReadGhost(written, back, &error), "a written ghost reads back", error);
  fuzz::Check(WriteGhost(back) == written, "a written ghost reads back the same", written);
  return 0;
}
