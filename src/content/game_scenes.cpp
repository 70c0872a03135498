#include "content/game_scenes.h"

#include "content/adverts/house_adverts.h"
#include "content/screens/advert_screens.h"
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
#include "platform/base/log.h"
#include "platform/services/video_player.h"
#include "rewards/admob_ads.h"
#include "rewards/ads_manager.h"
#include "rewards/notifications_manager.h"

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

// The advert manager and its service wrapper survive every load; the screens that draw the house
// adverts and the internet popup with them.
void BuildAdverts(Engine& engine, kit::UiKit& kit, const GameContent& content) {
  std::string error;
  auto house = content::LoadHouseAdverts(content.dir / "adverts" / "house_adverts.json", &error);
  if (!house) log::Error("house adverts: ", error);
  if (house && !engine.FindComponent<screens::HouseAdvertScreens>()) screens::BuildAdvertScreens(engine, kit, *house);
  InternetPopup* popup = engine.FindComponent<InternetPopup>();
  if (!popup) popup = screens::BuildInternetPopup(engine, kit);
  auto* adsObject = engine.CreateObject("AdsManager");
  adsObject->AddComponent<KeepAlive>();
  engine.HoldWake();
  auto* manager = adsObject->AddComponent<AdsManager>();
  manager->internetPopup = popup;
  adsObject->AddComponent<AdmobAds>();
  engine.ReleaseWake();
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

  BuildAdverts(engine, kit, content);
  engine.CreateObject("Notifications")->AddComponent<NotificationsManager>();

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
