/*
 * Loads the starting progress and refuses a file whose shape the checks here do not accept. The
 * content reader handles the structure first; then counts, vehicles, worlds and gadgets are
 * checked in that order, and the first fault ends the load with a message that names the field.
 * Names are compared by position, so the order of tracks, categories and worlds in the file
 * matters as much as their spelling.
 */
#include "content/default_progress.h"

#include "core/data_manager.h"
#include "core/scene_management.h"
#include "platform/json/content_reader.h"

namespace ridgeline::content {

namespace {
const char* kTracks[] = {"Engine", "Fuel", "Suspension", "Tires"};
const char* kCategories[] = {"Paint", "Wheel Type", "Wheel Size", "Weapon"};
}  // namespace

std::optional<Data> LoadDefaultProgress(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Data> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  Data data;
  if (!json::LoadContent(file, data, error)) return std::nullopt;
  // ClampCounts corrects a copy. If it had anything to correct the file is refused, so a bad count
  // is reported instead of quietly changed, and `data` stays as read.
  Data clamped = data;
  if (auto negative = DataManager::ClampCounts(clamped); !negative.empty())
    return fail("field " + negative.front().substr(0, negative.front().find(' ')) +
                ": must not be negative or outside its list");
  if (data.vehicles.empty()) return fail("field vehicles: at least one vehicle is needed");
  for (size_t i = 0; i < data.vehicles.size(); ++i) {
    const auto& v = data.vehicles[i];
    std::string where = "field vehicles[" + std::to_string(i) + "]";
    // The size comes first because the loop below reads indexes 0 to 3.
    if (v.upgrades.size() != 4)
      return fail(where + ".upgrades: needs exactly 4 tracks (Engine, Fuel, Suspension, Tires)");
    for (int t = 0; t < 4; ++t)
      if (v.upgrades[t].name != kTracks[t])
        return fail(where + ".upgrades[" + std::to_string(t) + "].name: expected \"" + kTracks[t] + "\"");
    if (v.customization.size() != 4) return fail(where + ".customization: needs exactly 4 categories");
    for (int c = 0; c < 4; ++c) {
      const auto& cat = v.customization[c];
      std::string cw = where + ".customization[" + std::to_string(c) + "]";
      if (cat.name != kCategories[c]) return fail(cw + ".name: expected \"" + kCategories[c] + "\"");
      if (cat.item.empty()) return fail(cw + ".item: needs at least one item");
      // The range is tested before the item is read: with 3 items, active 3 fails without touching
      // item[3].
      if (cat.active < 0 || cat.active >= static_cast<int>(cat.item.size()) || !cat.item[cat.active])
        return fail(cw + ".active: must name an owned item");
    }
  }
  // Equal sizes let the loop below index both lists.
  if (data.levels.size() != SceneManagement::kWorldNames.size())
    return fail("field levels: needs one record per world");
  for (size_t i = 0; i < data.levels.size(); ++i)
    if (data.levels[i].name != SceneManagement::kWorldNames[i])
      return fail("field levels[" + std::to_string(i) + "].name: expected \"" +
                  SceneManagement::kWorldNames[i] + "\"");
  if (data.gadgets.size() != 5)
    return fail("field gadgets: needs 5 counts (Magnet, CoinsChanger, Radar, Nitro, RestOfFuel)");
  return data;
}

}  // namespace ridgeline::content
