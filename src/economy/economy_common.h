#pragma once
// What every shop component of the menu needs: the live save data, the purchase sound, the "N0"
// number format of the current culture, localized texts, and the input focus.

#include <functional>
#include <string>

#include "core/data.h"
#include "platform/scene/engine.h"

namespace ridgeline {

class DataManager;

namespace economy {

// The live tree of DataManager::instance, or null before the data manager exists.
Data* LiveData();
DataManager* Manager();
// Stores the whole tree now (every purchase is saved the moment it is made).
void Save();
// Plays a named sound on the game's sound player, when there is one.
void PlaySound(const std::string& name);
// A whole number with the culture's thousands separators (1,234,567).
std::string N0(Engine& engine, long long value);
// Asks the localization service for `key`; `done` runs in a later frame with the text (the key
// itself when no table has it). Without a service it runs at once with the key.
void AskText(Engine& engine, const std::string& key, std::function<void(const std::string&)> done);
// The text of `key` now, or `fallback` when nothing knows it.
std::string TextNow(Engine& engine, const std::string& key, const std::string& fallback);
// Moves the interface focus (and the engine's focused object) to `object`; null clears it.
void Focus(Engine& engine, SceneObject* object);
// The number of touches on the screen this frame (0 without an input system).
int TouchCount(Engine& engine);
// Sets the global time scale (0 pauses the world).
void SetTimeScale(Engine& engine, float scale);

}  // namespace economy
}  // namespace ridgeline
