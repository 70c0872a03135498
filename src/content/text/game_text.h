#pragma once
// Player-visible texts of the screens built in code, looked up in the string table (text/en.json).

#include <string>

namespace ridgeline {
class Engine;
}

namespace ridgeline::content {

// The text of `key` in the current language. A key no table holds is an error in the log and shows as
// the key itself, so a missing text is seen, never silently blank.
std::string GameText(Engine& engine, const std::string& key);

}  // namespace ridgeline::content
