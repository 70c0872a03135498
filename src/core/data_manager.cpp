#include "core/data_manager.h"

#include "core/stored_keys.h"
#include "platform/base/log.h"
#include "platform/json/json.h"
#include "platform/scene/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline {

KeyValueStore* DataManager::Store() const {
  auto* services = GetEngine().GetServices();
  return services ? services->store : nullptr;
}

void DataManager::Awake() {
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
template <typename T>
void PadFrom(std::vector<T>& loaded, const std::vector<T>& def) {
  for (size_t i = loaded.size(); i < def.size(); ++i) loaded.push_back(def[i]);
}

void PadVehicle(VehicleData& loaded, const VehicleData& def) {
  PadFrom(loaded.upgrades, def.upgrades);
  PadFrom(loaded.customization, def.customization);
  for (size_t c = 0; c < loaded.customization.size() && c < def.customization.size(); ++c) {
    auto& items = loaded.customization[c].item;
    const auto& defItems = def.customization[c].item;
    for (size_t i = items.size(); i < defItems.size(); ++i) items.push_back(defItems[i]);
  }
}

}  // namespace

void DataManager::Merge(Data& live, Data& loaded) {
  live.player.Money(loaded.player.Money());
  live.player.ads = loaded.player.ads;
  live.player.Gems(loaded.player.Gems());
  live.spins = loaded.spins;
  live.multiplierData = loaded.multiplierData;
  // Entries beyond the default lists have no place in this build and are left out.
  for (size_t i = 0; i < loaded.vehicles.size() && i < live.vehicles.size(); ++i) {
    VehicleData& v = loaded.vehicles[i];
    if (v.customization.empty()) v.customization = live.vehicles[i].customization;
    PadVehicle(v, live.vehicles[i]);
    live.vehicles[i] = std::move(v);
  }
  for (size_t i = 0; i < loaded.levels.size() && i < live.levels.size(); ++i) live.levels[i] = loaded.levels[i];
  if (!loaded.gadgets.empty())
    for (size_t i = 0; i < loaded.gadgets.size() && i < live.gadgets.size(); ++i) live.gadgets[i] = loaded.gadgets[i];
}

void DataManager::LoadData() {
  KeyValueStore* store = Store();
  if (!store || !store->HasKey(keys::DATA)) {
    firstPlay = true;
    return;
  }
  std::string text = store->GetString(keys::DATA);
  Data loaded;
  auto result = json::Read(text, loaded);
  if (!result.ok) {
    // The default tree stays; the unreadable text is kept so the next save cannot destroy it.
    store->SetString(keys::DATA_UNREADABLE_BACKUP, text);
    log::Error("saved progress under \"", keys::DATA, "\" is unreadable (", result.error,
               "); starting from the default progress, the old text is kept under \"",
               keys::DATA_UNREADABLE_BACKUP, "\"");
    return;
  }
  Merge(data, loaded);
}

void DataManager::SaveData() {
  if (KeyValueStore* store = Store()) store->SetString(keys::DATA, json::Write(data));
}

}  // namespace ridgeline
