/*
 * Gives components a store reference that is valid even without a configured store, plus
 * range-limited index reads.
 */
#include "core/prefs.h"

#include "platform/base/log.h"

namespace ridgeline {

KeyValueStore& Prefs(Engine& engine) {
  if (auto* s = engine.GetServices(); s && s->store) return *s->store;
  // Created once and shared by later calls, so values written here can be read back during the
  // same run.
  static std::unique_ptr<KeyValueStore> scratch = [] {
    log::Warning("no persistent store configured; using a store in memory");
    return KeyValueStore::InMemory();
  }();
  return *scratch;
}

Analytics* AnalyticsOf(Engine& engine) {
  auto* s = engine.GetServices();
  return s ? s->analytics : nullptr;
}

int ReadIndex(const KeyValueStore& store, const char* key, int fallback, int lo, int hi) {
  int v = store.GetInt(key, fallback);
  // The fallback is limited too; for 0..3, 7 reads as 3.
  return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace ridgeline
