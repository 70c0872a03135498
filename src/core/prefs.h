#pragma once
// The persistent store as components reach it.

#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline {

// The engine's store; a scratch in-memory store when the app gave none (some tests), so callers never
// need to check.
KeyValueStore& Prefs(Engine& engine);
inline KeyValueStore& Prefs(const Component& c) { return Prefs(c.GetEngine()); }

// A stored choice used as an index: a value outside lo..hi (a tampered or corrupted store) is read as the
// nearest end of the range instead of indexing past a table.
int ReadIndex(const KeyValueStore& store, const char* key, int fallback, int lo, int hi);

class Analytics;
Analytics* AnalyticsOf(Engine& engine);

}  // namespace ridgeline
