/*
 * Resolves a text key through the engine's localization service and falls back to the key itself.
 */
#include "content/text/game_text.h"

#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"

namespace ridgeline::content {

std::string GameText(Engine& engine, const std::string& key) {
  Services* s = engine.GetServices();
  // Testing both pointers first gives an engine without localization the same logged fallback.
  if (s && s->localization && s->localization->HasKey(key)) return s->localization->Text(key);
  log::Error("no text \"", key, "\" in the string table");
  return key;
}

}  // namespace ridgeline::content
