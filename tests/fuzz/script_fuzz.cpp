// The automation script runner: a script is checked whole before anything runs, then run against the
// game's scenes (no window) for at most a few seconds of game time. Whatever the text, the runner
// refuses it with the line named, or runs it to an end, a failure naming its line, or the frame limit;
// it never crashes or spins without letting a frame pass.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/script_runner.h"
#include "content/default_progress.h"
#include "content/game_scenes.h"
#include "fuzz_check.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline::fuzz {
namespace {

std::shared_ptr<const content::GameContent> Content() {
  static const auto content = [] {
    QuietLog();
    auto c = std::make_shared<content::GameContent>();
    c->dir = SourceContent();
    std::string error;
    auto defaults = content::LoadDefaultProgress(c->dir / "progress" / "default_progress.json", &error);
    Check(defaults.has_value(), "the shipped default progress loads", error);
    c->defaultProgress = *defaults;
    return std::shared_ptr<const content::GameContent>(c);
  }();
  return content;
}

constexpr int kFrames = 240;  // four seconds of game time

}  // namespace
}  // namespace ridgeline::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ridgeline;
  auto content = fuzz::Content();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ostringstream out;
  app::ScriptRunner script(out);
  app::AddCoreCommands(script);
  app::AddInterfaceCommands(script);
  std::string error;
  if (!script.Load(text, &error)) {
    fuzz::Check(error.find("line ") != std::string::npos, "a refused script names the line", error);
    return 0;
  }
  auto store = KeyValueStore::InMemory();
  Analytics analytics;
  Localization localization;
  Services services;
  services.store = store.get();
  services.analytics = &analytics;
  services.localization = &localization;
  Engine engine;
  engine.SetServices(&services);
  content::RegisterGameScenes(engine, content);
  engine.LoadSceneNow("Intro");
  for (int frame = 0; frame < fuzz::kFrames; ++frame) {
    app::StepOutcome r = script.Tick(engine, 1.0f / 60.0f);
    if (r == app::StepOutcome::Fail) {
      fuzz::Check(script.Error().rfind("line ", 0) == 0, "a failure names its line", script.Error());
      break;
    }
    if (r == app::StepOutcome::Quit || (r == app::StepOutcome::Done && script.Finished())) break;
    engine.Frame(1.0f / 60.0f);
  }
  return 0;
}
