/*
 * Fills a default-built tuning from the content folder's JSON and gives nothing when reading
 * fails.
 */
#include "content/run/run_tuning.h"

namespace ridgeline::content {

std::optional<RunTuning> LoadRunTuning(const std::filesystem::path& contentDir, std::string* error) {
  RunTuning t;
  if (!json::LoadContent(contentDir / "run" / "run_tuning.json", t, error)) return std::nullopt;
  return t;
}

}  // namespace ridgeline::content
