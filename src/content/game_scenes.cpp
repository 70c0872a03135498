#include "content/game_scenes.h"

#include "core/data_manager.h"
#include "core/intro_controller.h"
#include "core/keep_alive.h"
#include "content/showcase/render_showcase.h"
#include "content/screens/intro_screen.h"
#include "content/screens/menu_screen.h"
#include "content/style/ui_style.h"
#include "content/ui_gallery.h"
#include "content/ui_kit.h"
#include "content/world_run.h"
#include "content/worlds/world_scene.h"
#include "core/scene_management.h"
#include "content/sounds/sound_library.h"
#include "content/sounds/sound_table.h"
#include "platform/audio/audio.h"
#include "platform/services/video_player.h"

namespace ridgeline::content {

namespace {

void BuildIntro(Engine& engine) {
  kit::UiKit kit(engine, GameStyle());
  auto screen = screens::BuildIntroScreen(engine, kit, 2.5f);
  auto* controller = screen.canvas->AddComponent<IntroController>();
  controller->videoPlayer = screen.videoPlayer;
  controller->popup = screen.popup;
  controller->loadingText = screen.loadingText;
}

void BuildMenu(Engine& engine, const GameContent& content) {
  // The long-lived managers and the menu itself survive every later load.
  auto* dataObject = engine.CreateObject("DataManager");
  dataObject->AddComponent<KeepAlive>();
  auto* dataManager = dataObject->AddComponent<DataManager>();
  dataManager->data = content.defaultProgress;

  kit::UiKit kit(engine, GameStyle());
  auto screen = screens::BuildMenuScreen(engine, kit);
  SceneObject* menu = screen.root;
  menu->AddComponent<KeepAlive>();

  SceneObject* loading = screens::BuildLoadingScreen(engine, kit);
  loading->AddComponent<KeepAlive>();

  auto* flowObject = engine.CreateObject("SceneManagement");
  flowObject->AddComponent<KeepAlive>();
  auto* flow = flowObject->AddComponent<SceneManagement>();
  flow->menuObject = menu;
  flow->loadingScreen = loading;
  flow->vehicleUpgradePlayBtn = &screen.play->Object();
  flow->vehicleSelector = screen.vehicles;

  if (content.sounds && content.audio) {
    auto* soundObject = engine.CreateObject("AudioManager");
    soundObject->AddComponent<KeepAlive>();
    AddAudioManager(*soundObject, *content.sounds, content.audio->Mixer());
  }

  engine.CreateObject("Session")->AddComponent<SessionInitializer>();
}

}  // namespace

void RegisterGameScenes(Engine& engine, std::shared_ptr<const GameContent> content) {
  engine.RegisterScene("Intro", {nullptr, [](Engine& e, Scene&, const std::shared_ptr<void>&) { BuildIntro(e); }});
  engine.RegisterScene("Menu", {nullptr, [content](Engine& e, Scene&, const std::shared_ptr<void>&) {
                                  BuildMenu(e, *content);
                                }});
  engine.RegisterScene("Empty", {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
  engine.RegisterScene("RenderShowcase", {nullptr, [](Engine& e, Scene& s, const std::shared_ptr<void>&) {
                                            BuildRenderTestScene(e, s);
                                          }});
  engine.RegisterScene("UiGallery", {nullptr, [](Engine& e, Scene& s, const std::shared_ptr<void>&) { BuildUiGallery(e, s); }});
  // Terrain, road and placements come from each world's data file.
  RegisterWorldScenes(engine, content->dir, RunHooks(content->vehicles));
}

bool AcceptTerms(Engine& engine) {
  auto* intro = engine.FindComponent<IntroController>();
  if (!intro || !intro->popup || !intro->popup->ActiveSelf()) return false;
  intro->OnToSAccepted();
  intro->popup->SetActive(false);
  if (intro->videoPlayer) intro->videoPlayer->Object().SetActive(true);
  return true;
}

}  // namespace ridgeline::content
