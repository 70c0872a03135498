/*
 * Restores saved progress by laying the stored JSON over the default tree, and writes the whole
 * tree back on request. At Awake, LoadData hands the text to LoadText, which parses it into a copy
 * of the defaults, merges that into the live tree and then clamps the values there. The live tree
 * must already hold the defaults, because they set the list lengths and fill whatever the text
 * lacks. A failed parse returns before the merge, so the defaults stay intact.
 */
#include "core/data_manager.h"

#include <cmath>

#include "core/stored_keys.h"
#include "platform/base/log.h"
#include "platform/json/json.h"
#include "platform/scene/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline {

// Null when the engine has no services or no store, so LoadData and SaveData test the result
// before using it.
KeyValueStore* DataManager::Store() const {
  auto* services = GetEngine().GetServices();
  return services ? services->store : nullptr;
}

void DataManager::Awake() {
  // A later duplicate destroys its own object and returns before LoadData, so the first manager's
  // tree remains the one reached through `instance`.
  if (instance && instance.get() != this) {
    GetEngine().Destroy(&Object());
    return;
  }
  instance = this;
  LoadData();
}

namespace {

// Records written by an older build can be shorter than today's; the missing tail comes from the default,
// so every vehicle keeps its four upgrade tracks and four customization categories.
// Longer lists than today's (a hand-edited text, a huge one) are cut to today's length.
template <typename T>
void PadFrom(std::vector<T>& loaded, const std::vector<T>& def) {
  // Missing entries are taken by position: with 2 loaded and 4 default entries, defaults 2 and 3
  // are appended.
  for (size_t i = loaded.size(); i < def.size(); ++i) loaded.push_back(def[i]);
  // An empty default gives no length to cut to, so the loaded list is then kept whole.
  if (!def.empty() && loaded.size() > def.size()) loaded.resize(def.size());
}

void PadVehicle(VehicleData& loaded, const VehicleData& def) {
  PadFrom(loaded.upgrades, def.upgrades);
  PadFrom(loaded.customization, def.customization);
  // Runs after the categories themselves are padded, so a category added from the defaults already
  // has its full item list and only stored ones can change here.
  for (size_t c = 0; c < loaded.customization.size() && c < def.customization.size(); ++c) {
    PadFrom(loaded.customization[c].item, def.customization[c].item);
  }
}

}  // namespace

// Coins and gems go through their setters, so subscribers of the live wallet hear about the loaded
// amounts. Vehicles, levels and gadgets are matched by index, not by name. Vehicle entries are
// moved out of `loaded`, so a caller must not read them afterwards.
void DataManager::Merge(Data& live, Data& loaded) {
  live.player.Money(loaded.player.Money());
  live.player.ads = loaded.player.ads;
  live.player.Gems(loaded.player.Gems());
  live.spins = loaded.spins;
  live.multiplierData = loaded.multiplierData;
  live.pendingSpin = loaded.pendingSpin;
  // Entries beyond the default lists have no place in this build and are left out.
  for (size_t i = 0; i < loaded.vehicles.size() && i < live.vehicles.size(); ++i) {
    VehicleData& v = loaded.vehicles[i];
    if (v.customization.empty()) v.customization = live.vehicles[i].customization;
    // Must come before the move below, while live.vehicles[i] still holds the default that
    // supplies the lengths.
    PadVehicle(v, live.vehicles[i]);
    live.vehicles[i] = std::move(v);
  }
  for (size_t i = 0; i < loaded.levels.size() && i < live.levels.size(); ++i)
    live.levels[i] = loaded.levels[i];
  // A shorter list replaces only the slots it has; later gadgets keep their default counts.
  if (!loaded.gadgets.empty())
    for (size_t i = 0; i < loaded.gadgets.size() && i < live.gadgets.size(); ++i)
      live.gadgets[i] = loaded.gadgets[i];
}

std::vector<std::string> DataManager::ClampCounts(Data& d) {
  std::vector<std::string> fixed;
  auto atLeastZero = [&](int32_t& v, const std::string& what) {
    if (v >= 0) return;
    fixed.push_back(what + " " + std::to_string(v) + " -> 0");
    v = 0;
  };
  if (d.player.Money() < 0) {
    fixed.push_back("player.money " + std::to_string(d.player.Money()) + " -> 0");
    d.player.Money(0);
  }
  if (d.player.Gems() < 0) {
    fixed.push_back("player.gems " + std::to_string(d.player.Gems()) + " -> 0");
    d.player.Gems(0);
  }
  atLeastZero(d.spins, "spins");
  for (size_t i = 0; i < d.gadgets.size(); ++i)
    atLeastZero(d.gadgets[i], "gadgets[" + std::to_string(i) + "]");
  for (size_t i = 0; i < d.levels.size(); ++i) {
    std::string at = "levels[" + std::to_string(i) + "].";
    atLeastZero(d.levels[i].score, at + "score");
    atLeastZero(d.levels[i].stage, at + "stage");
  }
  for (size_t v = 0; v < d.vehicles.size(); ++v) {
    std::string at = "vehicles[" + std::to_string(v) + "].";
    auto& vehicle = d.vehicles[v];
    for (size_t u = 0; u < vehicle.upgrades.size(); ++u) {
      std::string up = at + "upgrades[" + std::to_string(u) + "].";
      atLeastZero(vehicle.upgrades[u].activeLevel, up + "activeLevel");
      atLeastZero(vehicle.upgrades[u].unlockedLevel, up + "unlockedLevel");
    }
    for (size_t c = 0; c < vehicle.customization.size(); ++c) {
      auto& cat = vehicle.customization[c];
      // With three items `last` is 2, so an active index of 2 stays and 3 becomes 0. An empty list
      // gives -1, and then only a negative index is reset.
      int32_t last = static_cast<int32_t>(cat.item.size()) - 1;
      if (cat.active < 0 || (last >= 0 && cat.active > last)) {
        fixed.push_back(at + "customization[" + std::to_string(c) + "].active " + std::to_string(cat.active) +
                        " -> 0");
        cat.active = 0;
      }
    }
  }
  auto& reward = d.multiplierData.reward;
  // The finiteness test is needed besides the sign test, because NaN compares false with
  // everything and positive infinity is not below zero.
  if (!std::isfinite(reward.x) || reward.x < 0.0f) {
    fixed.push_back("multiplierData.reward.x -> 0");
    reward.x = 0.0f;
  }
  atLeastZero(reward.duration, "multiplierData.reward.duration");
  return fixed;
}

bool DataManager::LoadText(Data& live, const std::string& text, std::string* error) {
  // Read over a copy of the defaults: whatever the text lacks stays as the defaults have it.
  Data loaded = live;
  auto result = json::Read(text, loaded);
  if (!result.ok) {
    if (error) *error = result.error;
    return false;
  }
  if (result.missingCount > 0) {
    std::string named;
    for (const auto& m : result.missing) named += (named.empty() ? "" : ", ") + m;
    // The count can exceed the names listed: 12 missing members with 5 names end in "and 7 more".
    if (result.missingCount > result.missing.size())
      named += " and " + std::to_string(result.missingCount - result.missing.size()) + " more";
    log::Warning("saved progress under \"", keys::DATA, "\" lacks ", named,
                 "; completed from the default progress");
  }
  // Merging first gives the lists their final lengths, so the clamp checks each active index
  // against the items that really remain. A stored index of 5 in a list cut to 4 items is reset to
  // 0.
  Merge(live, loaded);
  std::vector<std::string> fixed = ClampCounts(live);
  if (!fixed.empty()) {
    std::string list;
    for (const auto& f : fixed) list += (list.empty() ? "" : ", ") + f;
    log::Warning("saved progress under \"", keys::DATA, "\" held values no game can reach, clamped: ", list);
  }
  return true;
}

void DataManager::LoadData() {
  KeyValueStore* store = Store();
  if (!store || !store->HasKey(keys::DATA)) {
    // Set only when there is no text to read; an unreadable text leaves it false although play
    // then starts from the defaults.
    firstPlay = true;
    return;
  }
  std::string text = store->GetString(keys::DATA);
  std::string error;
  if (!LoadText(data, text, &error)) {
    // The default tree stays; the unreadable text is kept so the next save cannot destroy it.
    store->SetString(keys::DATA_UNREADABLE_BACKUP, text);
    log::Error("saved progress under \"", keys::DATA, "\" is unreadable (", error,
               "); starting from the default progress, the old text is kept under \"",
               keys::DATA_UNREADABLE_BACKUP, "\"");
  }
}

void DataManager::SaveData() {
  // Replaces the previous text in full; without a store the call does nothing.
  if (KeyValueStore* store = Store()) store->SetString(keys::DATA, json::Write(data));
}

}  // namespace ridgeline
