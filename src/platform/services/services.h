#pragma once
// The platform services the game talks to, created by the app and handed to the engine.

#include <filesystem>
#include <memory>

namespace ridgeline {

class KeyValueStore;
class Localization;
class Analytics;
class Device;
class AdvertService;
class NotificationService;
class Clock;

struct Services {
  std::filesystem::path dataDir;     // per-user data folder (store, log, analytics, caches)
  std::filesystem::path contentDir;  // the game's content data (tables, texts, worlds)
  KeyValueStore* store = nullptr;
  Localization* localization = nullptr;
  Analytics* analytics = nullptr;
  Device* device = nullptr;
  AdvertService* adverts = nullptr;
  NotificationService* notifications = nullptr;
  Clock* clock = nullptr;  // none: the device's clock
};

// The clock of `services`, or the device's clock when there is none.
const Clock& ClockOf(const Services* services);

// The per-user data folder: $XDG_DATA_HOME/ridgeline, else ~/.local/share/ridgeline.
std::filesystem::path DefaultDataDir();
// The content folder: $RIDGELINE_CONTENT_DIR, else the one this build was made from.
std::filesystem::path DefaultContentDir();

}  // namespace ridgeline
