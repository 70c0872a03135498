#include "app/game_app.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <random>

#include "app/advert_commands.h"
#include "app/drive_run.h"
#include "app/notifications_command.h"
#include "app/page_console.h"
#include "app/prefs_command.h"
#include "app/runtime.h"
#include "app/script_runner.h"
#include "content/default_progress.h"
#include "content/economy/customization_tables.h"
#include "content/economy/shop_tables.h"
#include "content/game_scenes.h"
#include "content/run/run_tuning.h"
#include "content/sounds/sound_library.h"
#include "content/sounds/sound_table.h"
#include "content/vehicles/vehicle_templates.h"
#include "content/worlds/world_definition.h"
#include "content/worlds/world_index.h"
#include "core/scene_management.h"
#include "core/stored_keys.h"
#include "platform/base/frame_loop.h"
#include "platform/base/log.h"
#include "platform/services/adverts.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/localization.h"
#include "platform/services/notifications.h"
#include "platform/services/services.h"
#include "platform/services/video_player.h"
#include "platform/store/key_value_store.h"
#include "shell/settings.h"

namespace ridgeline::app {

namespace {

// A page's loading screen stays until the menu is on the screen, or, on a first visit, the terms that
// must be answered before there is a menu; the intro clip fills the rest of its bar. True once it is over.
bool FollowPageLoading(Engine& engine, const KeyValueStore& store) {
  const std::string& scene = engine.ActiveSceneName();
  if (scene.empty()) {
    ReportPageLoading(0.1f);
    return false;
  }
  if (scene == "Intro" && store.GetInt(keys::ACCEPTED_TOS, 0) == 1) {
    auto* clip = engine.FindComponent<VideoPlayer>();
    ReportPageLoading(0.2f + 0.8f * (clip ? std::clamp(clip->Progress(), 0.0f, 1.0f) : 0.0f));
    return false;
  }
  EndPageLoading();
  return true;
}

// Answers the localized-text requests of the previous frame, delivers the advert service's events,
// shows reminders that fell due and lets a store that cannot write try again.
class ServicePump : public EngineSystem {
 public:
  ServicePump(Engine& e, Localization& l, AdvertService& a, NotificationService& n, KeyValueStore& s)
      : engine_(e), localization_(l), adverts_(a), notifications_(n), store_(s) {}
  void BeforeUpdate() override {
    store_.ResumeIfDue();
    localization_.Pump();
    double now = engine_.GetTime().unscaledTime;
    adverts_.Pump(now);
    if (now >= nextReminderCheck_) {
      nextReminderCheck_ = now + 1.0;
      notifications_.Pump(LocalDateTime::Now());
    }
  }

 private:
  Engine& engine_;
  Localization& localization_;
  AdvertService& adverts_;
  NotificationService& notifications_;
  KeyValueStore& store_;
  double nextReminderCheck_ = 0;
};

// The headless tour ./run takes where there is no display: the first screens, PLAY, ten seconds of
// driving with the throttle held, and back to the menu.
std::string DemoScript(bool termsAccepted) {
  return std::string("frames 2\n") + (termsAccepted ? "" : "accept-terms\n") + R"(expect-scene Menu
click MainPlayButton
frames 30
click-if-visible WorldForest/SelectButton
expect-scene Forest
axis Vertical 1
wait 10
axis Vertical 0
print-distance
menu
expect-scene Empty
save
quit
)";
}

bool IsGameScene(const std::string& scene) {
  return scene == "Intro" || scene == "Menu" || scene == "Empty" || scene == "UiGallery" ||
         scene == "RenderShowcase" || SceneManagement::WorldIndex(scene) >= 0;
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
  auto defaults =
      content::LoadDefaultProgress(services.contentDir / "progress" / "default_progress.json", &error);
  if (!defaults) {
    err << "ridgeline: broken content: " << error << "\n";
    return 3;
  }
  auto vehicles = LoadGameVehicles(services.contentDir / "vehicles", &error);
  if (!vehicles) {
    err << "ridgeline: broken content: " << error << "\n";
    return 3;
  }
  auto runTuning = content::LoadRunTuning(services.contentDir, &error);
  if (!runTuning) {
    err << "ridgeline: broken content: " << error << "\n";
    return 3;
  }
  auto shop = content::LoadShopTables(services.contentDir / "economy", &error);
  auto customization =
      shop ? content::LoadCustomizationTables(services.contentDir / "economy", &error) : std::nullopt;
  if (!shop || !customization) {
    err << "ridgeline: broken content: " << error << "\n";
    return 3;
  }
  auto rewardTables = LoadRewardTables(services.contentDir, &error);
  if (!rewardTables) {
    err << "ridgeline: broken content: " << error << "\n";
    return 3;
  }
  auto soundTable = LoadSoundTable(services.contentDir, &error);
  if (!soundTable) {
    err << "ridgeline: broken content: " << error << "\n";
    return 3;
  }
  auto gameContent = std::make_shared<content::GameContent>();
  gameContent->shop = std::make_shared<content::ShopTables>(std::move(*shop));
  gameContent->customization = std::make_shared<content::CustomizationTables>(std::move(*customization));
  gameContent->runTuning = std::make_shared<content::RunTuning>(std::move(*runTuning));
  gameContent->dir = services.contentDir;
  gameContent->rewards = std::move(*rewardTables);
  gameContent->defaultProgress = std::move(*defaults);
  gameContent->vehicles = std::make_shared<GameVehicles>(std::move(*vehicles));
  gameContent->soundTable = std::make_shared<SoundTable>(std::move(*soundTable));

  // A broken world file is refused before anything runs, with the file and the field named: a drive
  // or a start straight in that world could not do what was asked.
  auto worldLoads = [&](const std::string& world) {
    auto worldFile = content::WorldFile(services.contentDir, world, &error);
    if (worldFile && content::LoadWorldDefinition(*worldFile, &error)) return true;
    err << "ridgeline: broken content: " << error << "\n";
    return false;
  };
  if (options.drive) {
    if (SceneManagement::WorldIndex(options.drive->world) < 0) {
      err << "ridgeline: no world named \"" << options.drive->world
          << "\" (Forest, Desert, Mountains, Moon)\n";
      return 2;
    }
    if (!worldLoads(options.drive->world)) return 3;
    if (options.drive->vehicle >= static_cast<int>(gameContent->defaultProgress.vehicles.size())) {
      err << "ridgeline: no vehicle " << options.drive->vehicle << " (0 to "
          << gameContent->defaultProgress.vehicles.size() - 1 << ")\n";
      return 2;
    }
  }
  if (!options.scene.empty() && !IsGameScene(options.scene)) {
    err << "ridgeline: no scene named \"" << options.scene
        << "\" (Intro, Menu, Empty, Forest, Desert, Mountains, Moon, UiGallery, RenderShowcase)\n";
    return 2;
  }
  if (SceneManagement::WorldIndex(options.scene) >= 0 && !worldLoads(options.scene)) return 3;

  auto store = KeyValueStore::Open(StoreFile(services.dataDir));
  // A store that cannot save says so where the player (or the caller of a command) sees it.
  store->SetNoticeHandler([&err](const std::string& notice) {
    err << "ridgeline: " << (notice.empty() ? "your progress is saved again" : notice) << "\n";
  });
  ScriptRunner script(out);
  AddCoreCommands(script);
  AddInterfaceCommands(script);
  AddAdvertCommands(script);
  bool scripted = !options.script.empty() || options.demo;
  const bool termsAlreadyAccepted = store->GetInt(keys::ACCEPTED_TOS) == 1;
  if (options.demo) {
    script.Load(DemoScript(termsAlreadyAccepted), &error);
  } else if (!options.script.empty() && !script.LoadFile(options.script, &error)) {
    err << "ridgeline: " << error << "\n";
    return 2;
  }

  // A screenshot without any display still works: SDL draws offscreen.
  bool wantsWindow = !options.headless;
  if (wantsWindow && !RunsInBrowser() && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
      !std::getenv("SDL_VIDEODRIVER"))
    setenv("SDL_VIDEODRIVER", "offscreen", 1);

  Localization localization;
  localization.LoadTables(services.contentDir / "text");
  // The language chosen in the settings, else the system's, else English.
  std::string language = store->GetString(keys::LANGUAGE, "");
  if (!localization.HasTable(language)) language = Localization::SystemLanguage();
  localization.SetLanguage(localization.HasTable(language) ? language : "en");
  Analytics analytics(services.dataDir / "analytics.jsonl");
  Device device;
  const char* tvEnv = std::getenv("RIDGELINE_TV");
  device.SetTv(options.tv || (tvEnv && std::string(tvEnv) == "1"));
  services.store = store.get();
  services.localization = &localization;
  services.analytics = &analytics;
  services.device = &device;
  AdvertSettings advertSettings;
  advertSettings.reachable = !options.adsOffline;
  advertSettings.fillRate = options.adsFillRate;
  AdvertService adverts(advertSettings);
  services.adverts = &adverts;
  NotificationService notifications(NotificationsFile(services.dataDir));
  notifications.SetPoster(NotificationService::DesktopPoster());
  services.notifications = &notifications;

  // A drive is reproducible in a window too: the same fixed frame time as headless.
  const bool fixedStep = options.headless || options.drive.has_value() || options.soak.has_value();
  RuntimeOptions ro;
  ro.headless = options.headless;
  ro.width = options.width;
  ro.height = options.height;
  ro.hideUi = options.hideUi;
  ro.tv = device.HasSystemFeature("android.software.leanback");
  auto runtime = Runtime::Create(ro, &error);
  if (!runtime) {
    err << "ridgeline: cannot open a window: " << error << "\n"
        << "ridgeline: use --headless to run without one\n";
    return 1;
  }
  runtime->screenshotFolder = (services.dataDir / "screenshots").string();
  Engine& engine = runtime->GetEngine();
  engine.SetServices(&services);
  // A run that must repeat (headless, a drive) starts from a known seed; a played game from the clock.
  const bool repeatable = options.headless || options.drive.has_value();
  const uint32_t seed = options.seed ? *options.seed
                        : repeatable ? GameRandom::kDefaultSeed
                                     : static_cast<uint32_t>(std::random_device{}());
  engine.Random().Seed(seed);
  ServicePump pump(engine, localization, adverts, notifications, *store);
  engine.AddSystem(&pump);
  device.SetVibrator([&runtime](int ms) { runtime->Input().Rumble(ms); });
  runtime->Audio().Listener().SetMasterVolume(store->GetFloat(keys::VOLUME, 1.0f));
  // A played game is paced from its first frame; the settings screen keeps the cap up to date. Runs
  // that repeat (headless, drives) run as fast as they can.
  runtime->Render().SetHeadlessScreenSize(options.width, options.height);
  runtime->Render().SetPaced(!fixedStep && !options.unpaced);
  runtime->Render().SetFrameCap(Settings::FrameRateCap(*store, runtime->Render().RefreshRate()));
  gameContent->audio = &runtime->Audio();
  gameContent->sounds = std::make_shared<SoundLibrary>(SoundLibrary::Generate(services.dataDir / "sounds"));
  content::RegisterGameScenes(engine, gameContent);
  script.SetRuntime(runtime.get());
  // In a browser the page may ask the running game questions (its test finds buttons this way).
  std::optional<PageConsole> console;
  if (RunsInBrowser()) {
    console.emplace();
    console->SetRuntime(runtime.get());
  }

  std::optional<DriveRun> drive;
  if (options.drive) {
    drive.emplace(*options.drive);
    drive->SetSeed(seed);
  }
  std::optional<SoakRun> soak;
  if (options.soak) {
    soak.emplace(*options.soak);
    if (!options.soak->drawn) runtime->SetDrawing(false);
  }
  // A drive drawn only for its final screenshot runs at headless pace until then; a headless drive
  // shows nothing at all, so it lays out and draws nothing.
  if (drive && (options.headless || !options.screenshot.empty())) runtime->SetDrawing(false);
  bool continueAfterMenu = false;
  if (options.scene.empty() || options.scene == "Intro") {
    engine.LoadSceneNow("Intro");
  } else {
    engine.LoadSceneNow("Menu");
    continueAfterMenu = !drive && !soak;
  }

  int exitCode = 0;
  const float headlessDt = 1.0f / 60.0f;
  auto last = std::chrono::steady_clock::now();
  long settledFrames = 0;
  bool shotTaken = false;
  // In a browser each pass is one animation frame; the loop's state lives here, beside it.
  long frame = 0;
  bool pageLoaded = !RunsInBrowser();
  RunFrameLoop([&]() -> bool {
    if (options.frames >= 0 && frame >= options.frames) return false;
    float dt = headlessDt;
    if (!fixedStep) {
      auto now = std::chrono::steady_clock::now();
      dt = frame == 0 ? headlessDt : std::chrono::duration<float>(now - last).count();
      last = now;
    }
    if (soak && soak->Tick(engine, runtime->Input(), &runtime->Render(), &runtime->Audio(), out)) {
      exitCode = soak->Passed() ? 0 : 1;
      return false;
    }
    if (drive && drive->Tick(engine, &runtime->Input(), out)) {
      if (!drive->Refusal().empty()) {
        err << "ridgeline: " << drive->Refusal() << "\n";
        exitCode = 2;
        return false;
      }
      if (drive->WorldFailed()) {
        err << "ridgeline: the world \"" << options.drive->world << "\" could not be loaded (see the log)\n";
        exitCode = 1;
        return false;
      }
      // The screen the run ended on (the results, when the fuel ran out).
      if (!options.screenshot.empty()) {
        runtime->SetDrawing(true);
        runtime->RequestScreenshot(options.screenshot);
        runtime->Frame(dt);
        if (!runtime->ScreenshotError().empty()) {
          err << "ridgeline: " << runtime->ScreenshotError() << "\n";
          exitCode = 1;
        }
      }
      return false;
    }
    if (scripted) {
      StepOutcome r = script.Tick(engine, dt);
      if (r == StepOutcome::Fail) {
        err << "ridgeline: script failed at " << script.Error() << "\n";
        exitCode = 1;
        return false;
      }
      if (r == StepOutcome::Quit || (r == StepOutcome::Done && script.Finished() && options.frames < 0))
        return false;
    }
    if (console) console->Tick(engine, dt);
    bool lastFrame = options.frames >= 0 && frame + 1 == options.frames;
    // --screenshot: after the frames asked for, or once the scene has stood still for a while.
    if (!options.screenshot.empty() && !shotTaken && !drive) {
      settledFrames = engine.LoadInProgress() || continueAfterMenu ? 0 : settledFrames + 1;
      if (lastFrame || (options.frames < 0 && settledFrames >= 90)) {
        runtime->RequestScreenshot(options.screenshot);
        shotTaken = true;
      }
    }
    runtime->Frame(dt);
    if (!pageLoaded) pageLoaded = FollowPageLoading(engine, *store);
    if (shotTaken && !runtime->ScreenshotPending() && !options.screenshot.empty()) {
      if (!runtime->ScreenshotError().empty()) {
        err << "ridgeline: " << runtime->ScreenshotError() << "\n";
        exitCode = 1;
      } else {
        out << "screenshot: " << options.screenshot << "\n";
      }
      if (options.frames < 0) return false;
    }
    if (continueAfterMenu && engine.ActiveSceneName() == "Menu") {
      continueAfterMenu = false;
      ContinueToScene(engine, options.scene);
    }
    if (runtime->QuitRequested()) return false;
    ++frame;
    return true;
  });
  runtime.reset();

  // A command whose progress could not be written did not do what was asked, however well it played.
  if (store->Pending() > 0 && !store->RetryNow()) {
    err << "ridgeline: this session's progress was not saved: "
        << (store->Notice().empty() ? "the saved data store cannot be written" : store->Notice()) << "\n";
    if (exitCode == 0) exitCode = 1;
  }
  if (options.demo && exitCode == 0) {
    out << "demo: " << (termsAlreadyAccepted ? "terms already accepted" : "accepted the terms")
        << ", watched the intro and reached the menu (session " << store->GetInt(keys::SESSION_COUNT)
        << "), pressed PLAY and drove in Forest with the throttle held for 10 s, as printed above (level "
           "start "
        << store->GetInt(keys::START_LEVEL_ID) << "), returned to the menu and saved.\n"
        << "demo: saves live in " << services.dataDir.string() << "; run ./run with a display to play.\n";
  }
  return exitCode;
}

}  // namespace ridgeline::app
