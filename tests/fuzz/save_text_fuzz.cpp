// The stored progress text as the game reads it at start: whatever the text, loading ends in a tree the
// game can play (today's list lengths, no negative count) or in the defaults, and what the game would
// then save reads back to the same tree.

#include <cstddef>
#include <cstdint>
#include <string>

#include "content/default_progress.h"
#include "core/data_manager.h"
#include "fuzz_check.h"
#include "platform/json/json.h"

namespace ridgeline::fuzz {
namespace {

const Data& Defaults() {
  static const Data defaults = [] {
    QuietLog();
    std::string error;
    auto d = content::LoadDefaultProgress(SourceContent() / "progress" / "default_progress.json", &error);
    Check(d.has_value(), "the shipped default progress loads", error);
    return *d;
  }();
  return defaults;
}

void SameShape(const Data& a, const Data& b) {
  Check(a.vehicles.size() == b.vehicles.size(), "vehicles keep today's count");
  Check(a.levels.size() == b.levels.size(), "levels keep today's count");
  Check(a.gadgets.size() == b.gadgets.size(), "gadgets keep today's count");
  for (size_t i = 0; i < a.vehicles.size(); ++i) {
    Check(a.vehicles[i].upgrades.size() == b.vehicles[i].upgrades.size(),
          "a vehicle keeps its upgrade tracks");
    Check(a.vehicles[i].customization.size() == b.vehicles[i].customization.size(),
          "a vehicle keeps its customization categories");
    for (size_t c = 0; c < a.vehicles[i].customization.size(); ++c)
      Check(a.vehicles[i].customization[c].item.size() == b.vehicles[i].customization[c].item.size(),
            "a category keeps its items");
  }
}

}  // namespace
}  // namespace ridgeline::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ridgeline;
  const Data& defaults = fuzz::Defaults();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Data live = defaults;
  std::string error;
  if (!DataManager::LoadText(live, text, &error)) {
    fuzz::Check(!error.empty(), "an unreadable text says why");
    fuzz::Check(json::Write(live) == json::Write(defaults), "an unreadable text leaves the defaults");
    return 0;
  }
  fuzz::SameShape(live, defaults);
  Data clamped = live;
  fuzz::Check(DataManager::ClampCounts(clamped).empty(), "a loaded tree holds no negative count",
              json::Write(live));
  const std::string saved = json::Write(live);
  Data again = defaults;
  fuzz::Check(DataManager::LoadText(again, saved, &error), "what the game saves reads back", error);
  fuzz::Check(json::Write(again) == saved, "what the game saves reads back the same", saved);
  return 0;
}
