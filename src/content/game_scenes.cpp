/*
 * Registers the game's scenes and builds the intro and the menu out of loaded content.
 * RegisterGameScenes comes first: it dresses the vehicles, hooks the settings and the banner into
 * the menu's entry points and stores builders that run later, when a scene is loaded. The menu
 * build creates the managers, marks the long-lived ones KeepAlive and joins them by pointer, so
 * its order of steps matters. Price, world or customization data that can't be read is logged and
 * left at its defaults, and the menu is still built.
 */
#include "content/game_scenes.h"

#include <algorithm>

#include "content/adverts/house_adverts.h"
#include "content/economy/customization_content.h"
#include "content/economy/customization_tables.h"
#include "content/economy/shop_tables.h"
#include "content/screens/advert_screens.h"
#include "content/screens/intro_screen.h"
#include "content/screens/menu_entry_points.h"
#include "content/screens/menu_screen.h"
#include "content/screens/rewards_menu.h"
#include "content/screens/save_notice_screen.h"
#include "content/screens/settings_screen.h"
#include "content/screens/tv_screens.h"
#include "content/showcase/render_showcase.h"
#include "content/sounds/sound_library.h"
#include "content/sounds/sound_table.h"
#include "content/style/ui_style.h"
#include "content/ui_gallery.h"
#include "content/ui_kit.h"
#include "content/vehicles/vehicle_templates.h"
#include "content/world_run.h"
#include "content/worlds/world_index.h"
#include "content/worlds/world_scene.h"
#include "core/data_manager.h"
#include "core/intro_controller.h"
#include "core/keep_alive.h"
#include "core/scene_management.h"
#include "economy/menu_animator.h"
#include "economy/menu_navigation.h"
#include "economy/vehicle_selector.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/services/video_player.h"
#include "rewards/admob_ads.h"
#include "rewards/ads_manager.h"
#include "rewards/notifications_manager.h"
#include "shell/hand_pointer_toggler.h"

namespace ridgeline::content {

namespace {

// AcceptTerms later finds this controller and works through the pointers set here, so a screen
// part it has to reach must be wired up in this function.
void BuildIntro(Engine& engine) {
  kit::UiKit kit(engine, GameStyle());
  auto screen = screens::BuildIntroScreen(engine, kit, 2.5f);
  auto* controller = screen.canvas->AddComponent<IntroController>();
  controller->videoPlayer = screen.videoPlayer;
  controller->popup = screen.popup;
  controller->loadingText = screen.loadingText;
  // On a TV the remote's pointer shows on the terms' Accept already.
  screens::BuildHandPointer(engine, kit, nullptr, false);
}

// The advert manager and its service wrapper survive every load; the screens that draw the house
// adverts and the internet popup with them.
void BuildAdverts(Engine& engine, kit::UiKit& kit, const GameContent& content) {
  std::string error;
  auto house = content::LoadHouseAdverts(content.dir / "adverts" / "house_adverts.json", &error);
  if (!house) log::Error("house adverts: ", error);
  // Looks for surviving screens first, because a second build of the menu would otherwise add
  // another set. The popup below is reused for the same reason.
  if (house && !engine.FindComponent<screens::HouseAdvertScreens>())
    screens::BuildAdvertScreens(engine, kit, *house);
  (void)error;
  InternetPopup* popup = engine.FindComponent<InternetPopup>();
  if (!popup) popup = screens::BuildInternetPopup(engine, kit);
  auto* adsObject = engine.CreateObject("AdsManager");
  adsObject->AddComponent<KeepAlive>();
  // Waking is held back until the manager has its popup and AdmobAds sits beside it; without the
  // hold, AdsManager could wake with internetPopup still null. Each hold needs its release.
  engine.HoldWake();
  auto* manager = adsObject->AddComponent<AdsManager>();
  manager->internetPopup = popup;
  adsObject->AddComponent<AdmobAds>();
  engine.ReleaseWake();
}

// Collects what the menu screen shows. Tables already present in the content win, and the files
// are read just when these are absent. The customization has to be settled before the looks and
// shop lists, which are made from it.
screens::MenuContent MenuContentFrom(Engine& engine, const GameContent& content) {
  screens::MenuContent m;
  std::string error;
  if (content.shop) {
    m.shop = *content.shop;
  } else if (auto shop = LoadShopTables(content.dir / "economy", &error)) {
    m.shop = *shop;
  } else {
    log::Error(error);
  }
  if (auto index = LoadWorldIndex(content.dir, &error)) {
    for (const WorldIndexEntry& w : index->worlds) m.worldThumbnails.push_back(ThumbnailFile(content.dir, w));
  } else {
    log::Error(error);
  }
  if (content.customization) {
    m.customization = *content.customization;
  } else if (auto custom = LoadCustomizationTables(content.dir / "economy", &error)) {
    m.customization = *custom;
  } else {
    log::Error(error);
  }
  // The text key is "vehicle" plus the name without its spaces, so a vehicle called "Big Truck"
  // would use "vehicleBigTruck". Renaming a vehicle in the default progress therefore changes its
  // key too.
  for (size_t i = 0; i < content.defaultProgress.vehicles.size(); ++i) {
    std::string name = content.defaultProgress.vehicles[i].name;
    std::string key = "vehicle";
    for (char c : name)
      if (c != ' ') key += c;
    m.vehicleNames.push_back(screens::Tr(engine, key, name));
  }
  if (content.vehicles) {
    for (size_t i = 0; i < content.vehicles->previews.size(); ++i) {
      // The model stands on its wheels: the root is the point on the ground under it.
      float lift = 0;
      // The bottom of a wheel lies at position.y - radius, so the wheel reaching lowest sets the
      // lift: radius 0.4 at height -0.3 gives 0.7. Starting from 0 means a model is not lowered,
      // and a preview without matching contents stays at 0.
      if (i < content.vehicles->contents.size())
        for (const WheelTuning& w : content.vehicles->contents[i]->tuning.wheels)
          lift = std::max(lift, w.radius - w.position.y);
      ObjectTemplate base = content.vehicles->previews[i];
      // The template and its lift are captured by value, since the lambda runs after this loop has
      // ended. The lift goes on a child object, which leaves the root's own position free for
      // whoever places the preview.
      m.previews.push_back([base, lift](SceneObject& root) {
        SceneObject* model = root.GetEngine().CreateObject("Model", &root);
        model->SetLocalPosition({0, lift, 0});
        base(*model);
      });
    }
    m.looks = MakeVehicleCustomizations(m.customization, *content.vehicles);
    // The counts follow the track numbers of ShopTables::UpgradeTrack: engine, fuel, suspension,
    // then wheels, which are priced as tires.
    for (const VehicleUpgrades& u : content.vehicles->upgrades)
      m.upgradeSizes.push_back({static_cast<int32_t>(u.engine.size()), static_cast<int32_t>(u.fuel.size()),
                                static_cast<int32_t>(u.suspension.size()),
                                static_cast<int32_t>(u.wheels.size())});
  }
  m.shopLists = MakeShopLists(m.customization);
  return m;
}

// Builds the data manager first and the session last, with the screens, flow, sound and adverts
// between them. Later steps use pointers from earlier ones, so move a step only after checking
// what it reads.
void BuildMenu(Engine& engine, const GameContent& content) {
  // The long-lived managers and the menu itself survive every later load.
  auto* dataObject = engine.CreateObject("DataManager");
  dataObject->AddComponent<KeepAlive>();
  auto* dataManager = dataObject->AddComponent<DataManager>();
  dataManager->data = content.defaultProgress;

  screens::CreateDailyRewardsManager(engine, content.rewards);

  kit::UiKit kit(engine, GameStyle());
  auto screen = screens::BuildMenuScreen(engine, kit, MenuContentFrom(engine, content));
  SceneObject* menu = screen.root;
  menu->AddComponent<KeepAlive>();
  if (screen.playButton) screens::AttachFirstPlayWheel(engine, *screen.playButton);

  SceneObject* loading = screens::BuildLoadingScreen(engine, kit);
  loading->AddComponent<KeepAlive>();

  auto* flowObject = engine.CreateObject("SceneManagement");
  flowObject->AddComponent<KeepAlive>();
  auto* flow = flowObject->AddComponent<SceneManagement>();
  // The flow keeps raw pointers to the menu and the loading screen; both carry KeepAlive, so they
  // are still there after later loads.
  flow->menuObject = menu;
  flow->loadingScreen = loading;
  flow->vehicleUpgradePlayBtn = &screen.play->Object();
  flow->vehicleSelector = screen.vehicles;
  flow->playButton = screen.playButton;

  // The sound manager needs all three parts; if one is absent it is left out and the rest of the
  // menu is built without it.
  if (content.sounds && content.soundTable && content.audio) {
    auto* soundObject = engine.CreateObject("AudioManager");
    soundObject->AddComponent<KeepAlive>();
    AddAudioManager(*soundObject, *content.sounds, *content.soundTable, content.audio->Mixer());
  }

  BuildAdverts(engine, kit, content);
  // TV mode is decided here, after the advert manager exists (a TV drops the banner and interstitials).
  HandPointerToggler* toggler = nullptr;
  // A toggler without a menu is passed over, so one that serves another screen does not stop the
  // menu from getting its own. If several have a menu, the last one found is used.
  for (auto* t : engine.FindComponents<HandPointerToggler>(true))
    if (t->menu) toggler = t;
  if (!toggler) {
    // The scrollbar is found by its object name, so renaming that object would leave the pointer
    // without it. A missing bar is passed on as null.
    SceneObject* bar = engine.FindObject("WorldScrollbar");
    toggler = screens::BuildHandPointer(engine, kit, bar ? bar->GetComponent<ui::Scrollbar>() : nullptr, true,
                                        engine.FindComponent<SwipeMenu>(true));
  }
  flow->handPointerToggler = toggler;
  engine.CreateObject("Notifications")->AddComponent<NotificationsManager>();
  // Searched for first so that a repeated build does not add a second notice.
  if (!engine.FindComponent<SaveNotice>(true)) screens::BuildSaveNotice(kit);

  engine.CreateObject("Session")->AddComponent<SessionInitializer>();
}

}  // namespace

// Call this before loading a scene by name. The parameter is replaced by the customized copy at
// once, so the builders registered below capture that copy and not the caller's content.
void RegisterGameScenes(Engine& engine, std::shared_ptr<const GameContent> content) {
  // Every model of a vehicle, in the menu and in a run, wears the items saved for it.
  content = WithCustomizedVehicles(content);
  screens::RegisterRewardScreens(content->rewards);
  // The settings and the advert banner come in through the menu's entry points.
  screens::RegisterMenuEntry(screens::MenuEntry::Settings, [](const screens::MenuEntryContext& c) {
    screens::BuildSettingsScreen(c.engine, c.kit, c.menuRoot, c.overlay, c.button);
  });
  std::string houseError;
  auto house = content::LoadHouseAdverts(content->dir / "adverts" / "house_adverts.json", &houseError);
  // Without house adverts the banner entry is not registered. BuildAdverts reads the same file
  // again for its own screens, so the two do not depend on each other.
  if (house) {
    // Held by a shared pointer so that the adverts live as long as the callback, whose copies then
    // share one set.
    auto adverts = std::make_shared<content::HouseAdverts>(std::move(*house));
    screens::RegisterMenuEntry(screens::MenuEntry::Banner, [adverts](const screens::MenuEntryContext& c) {
      if (c.slot) screens::BuildAdvertBanner(c.engine, c.kit, c.slot, *adverts);
    });
  }
  engine.RegisterScene("Intro",
                       {nullptr, [](Engine& e, Scene&, const std::shared_ptr<void>&) { BuildIntro(e); }});
  // Captures the shared pointer by value, which keeps the content alive for as long as the menu
  // can be loaded.
  engine.RegisterScene("Menu", {nullptr, [content](Engine& e, Scene&, const std::shared_ptr<void>&) {
                                  BuildMenu(e, *content);
                                }});
  // Has no objects of its own to build.
  engine.RegisterScene("Empty", {nullptr, [](Engine&, Scene&, const std::shared_ptr<void>&) {}});
  engine.RegisterScene("RenderShowcase", {nullptr, [](Engine& e, Scene& s, const std::shared_ptr<void>&) {
                                            BuildRenderTestScene(e, s);
                                          }});
  engine.RegisterScene("UiGallery", {nullptr, [](Engine& e, Scene& s, const std::shared_ptr<void>&) {
                                       BuildUiGallery(e, s);
                                     }});
  // Terrain, road and placements come from each world's data file.
  RegisterWorldScenes(engine, content->dir, RunHooks(content->vehicles, content->runTuning, content->sounds));
}

// Returns false when there is no intro or its terms are not showing. Since accepting hides the
// popup, a second call finds it inactive and does nothing.
bool AcceptTerms(Engine& engine) {
  auto* intro = engine.FindComponent<IntroController>();
  if (!intro || !intro->popup || !intro->popup->ActiveSelf()) return false;
  intro->OnToSAccepted();
  intro->popup->SetActive(false);
  // The clip plays with nothing to point at; the menu shows the pointer again.
  if (auto* pointer = engine.FindComponent<TvPointerSwitch>()) pointer->Disable();
  // The clip's object is switched on after the terms are hidden, and an intro without a player
  // still counts as accepted.
  if (intro->videoPlayer) intro->videoPlayer->Object().SetActive(true);
  return true;
}

}  // namespace ridgeline::content
