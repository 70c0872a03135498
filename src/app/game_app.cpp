#include "app/game_app.h"

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "app/prefs_command.h"
#include "app/script_runner.h"
#include "content/default_progress.h"
#include "content/sounds/sound_library.h"
#include "platform/audio/audio.h"
#include "content/game_scenes.h"
#include "core/scene_management.h"
#include "core/stored_keys.h"
#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline::app {

namespace {

// Answers the localized-text requests of the previous frame.
class ServicePump : public EngineSystem {
 public:
  explicit ServicePump(Localization& l) : localization_(l) {}
  void BeforeUpdate() override { localization_.Pump(); }

 private:
  Localization& localization_;
};

// The headless tour ./run takes where there is no display.
std::string DemoScript(bool termsAccepted) {
  return std::string("frames 2\n") + (termsAccepted ? "" : "accept-terms\n") + R"(expect-scene Menu
load-world Forest 0
expect-scene Forest
frames 30
menu
expect-scene Empty
save
quit
)";
}

// After `--scene NAME` has the menu's managers, go on to NAME as the game would.
void ContinueToScene(Engine& engine, const std::string& scene) {
  if (scene == "Menu") return;
  auto flow = SceneManagement::instance;
  if (SceneManagement::WorldIndex(scene) >= 0 && flow) {
    flow->SetActiveMap(SceneManagement::WorldIndex(scene));
    flow->Load(scene);
    return;
  }
  if (flow && flow->menuObject) flow->menuObject->SetActive(false);
  engine.LoadSceneAsync(scene);
}

}  // namespace

int RunGame(const Options& options, std::ostream& out, std::ostream& err) {
  Services services;
  services.dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(services.dataDir, ec);
  if (ec || !std::filesystem::is_directory(services.dataDir)) {
    err << "ridgeline: cannot use the data folder " << services.dataDir.string() << ": "
        << (ec ? ec.message() : "not a folder") << "\n";
    return 2;
  }
  log::OpenFile(services.dataDir / "ridgeline.log");
  services.contentDir = DefaultContentDir();

  std::string error;
  auto defaults = content::LoadDefaultProgress(services.contentDir / "progress" / "default_progress.json", &error);
  if (!defaults) {
    err << "ridgeline: broken content: " << error << "\n";
    return 3;
  }
  auto gameContent = std::make_shared<content::GameContent>();
  gameContent->dir = services.contentDir;
  gameContent->defaultProgress = std::move(*defaults);

  if (!options.scene.empty() && options.scene != "Intro") {
    bool known = options.scene == "Menu" || options.scene == "Empty" || SceneManagement::WorldIndex(options.scene) >= 0;
    if (!known) {
      err << "ridgeline: no scene named \"" << options.scene << "\" (Intro, Menu, Empty, Forest, Desert, Mountains, Moon)\n";
      return 2;
    }
  }

  auto store = KeyValueStore::Open(StoreFile(services.dataDir));
  ScriptRunner script(out);
  AddCoreCommands(script);
  bool scripted = !options.script.empty() || options.demo;
  if (options.demo) {
    script.Load(DemoScript(store->GetInt(keys::ACCEPTED_TOS) == 1), &error);
  } else if (!options.script.empty() && !script.LoadFile(options.script, &error)) {
    err << "ridgeline: " << error << "\n";
    return 2;
  }
  Localization localization;
  localization.LoadTables(services.contentDir / "text");
  Analytics analytics(services.dataDir / "analytics.jsonl");
  Device device;
  const char* tvEnv = std::getenv("RIDGELINE_TV");
  device.SetTv(options.tv || (tvEnv && std::string(tvEnv) == "1"));
  services.store = store.get();
  services.localization = &localization;
  services.analytics = &analytics;
  services.device = &device;

  ServicePump pump(localization);
  int exitCode = 0;
  {
    // Systems outlive the engine: objects dying at shutdown still talk to them (reset below).
    auto enginePtr = std::make_unique<Engine>();
    Engine& engine = *enginePtr;
    engine.SetServices(&services);
    engine.AddSystem(&pump);
    AudioSystemOptions audioOptions;
    audioOptions.forceNullBackend = options.headless;
    AudioSystem audio(&engine.GetTime(), audioOptions);
    audio.Listener().SetMasterVolume(store->GetFloat(keys::VOLUME, 1.0f));
    engine.AddSystem(&audio);
    gameContent->audio = &audio;
    gameContent->sounds = std::make_shared<SoundLibrary>(SoundLibrary::Generate(services.dataDir / "sounds"));
    content::RegisterGameScenes(engine, gameContent);

    bool continueAfterMenu = false;
    if (options.scene.empty() || options.scene == "Intro") {
      engine.LoadSceneNow("Intro");
    } else {
      engine.LoadSceneNow("Menu");
      continueAfterMenu = true;
    }

    const float dt = 1.0f / 60.0f;
    for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
      if (scripted) {
        StepOutcome r = script.Tick(engine, dt);
        if (r == StepOutcome::Fail) {
          err << "ridgeline: script failed at " << script.Error() << "\n";
          exitCode = 1;
          break;
        }
        if (r == StepOutcome::Quit || (r == StepOutcome::Done && script.Finished() && options.frames < 0)) break;
      }
      engine.Frame(dt);
      if (continueAfterMenu && engine.ActiveSceneName() == "Menu") {
        continueAfterMenu = false;
        ContinueToScene(engine, options.scene);
      }
      if (engine.QuitRequested()) break;
    }
    enginePtr.reset();
  }

  if (options.demo && exitCode == 0) {
    out << "demo: accepted the terms, watched the intro and reached the menu (session "
        << store->GetInt(keys::SESSION_COUNT) << "), drove into Forest (level start "
        << store->GetInt(keys::START_LEVEL_ID) << "), returned to the menu and saved.\n"
        << "demo: saves live in " << services.dataDir.string() << "; run ./run with a display to play.\n";
  }
  return exitCode;
}

}  // namespace ridgeline::app
