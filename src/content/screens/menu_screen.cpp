/*
 * Assembles the main menu under one root and, separately, the cover shown while loading. A button
 * sets a stage number on the MenuAnimator; `onStage` then either starts the world load or asks
 * StageFocus to focus a control of the new screen, which it does once one is usable. The back key
 * is resolved through the same table of stages. The build order matters: popups and the vehicle
 * selector come before the screens that are handed them, and registered entry points come before
 * the final reordering that puts the popups on top.
 */
#include "content/screens/menu_screen.h"

#include <algorithm>
#include <cmath>

#include "content/screens/menu_build.h"
#include "content/screens/menu_entry_points.h"
#include "content/screens/menu_parts.h"
#include "core/data_manager.h"
#include "core/scene_management.h"
#include "economy/economy_common.h"
#include "economy/menu_animator.h"
#include "economy/menu_navigation.h"
#include "economy/popups.h"
#include "economy/top_panel.h"
#include "economy/vehicle_selector.h"
#include "economy/world_panel.h"
#include "platform/ui/ui_system.h"
#include "shell/remote_overlay.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;
using ui::TextAlign;

namespace {

// Each screen's way back, and the controls that take the focus when it comes up (the first usable one).
struct StageLinks {
  int back = -1;  // -1: none (the main screen)
  std::function<std::vector<SceneObject*>()> first;
  Ref<SceneObject> screen;
};

// Every screen starts with its default control focused, as soon as that control is on screen: on a TV
// the remote's pointer has something to point at without waiting for a key; elsewhere the arrows start
// from it.
class StageFocus : public Component {
 public:
  StageFocus() { ReceiveHooks(kHookUpdate); }
  std::function<std::vector<SceneObject*>()> pending;

  // Replaces any request still waiting. The function is kept rather than its result, because the
  // controls of a screen that is still coming up may not be usable yet. An empty function cancels
  // the request and leaves the focus alone.
  void Want(std::function<std::vector<SceneObject*>()> first) {
    pending = std::move(first);
    // The old screen's control is going away; the pointer waits where it is until the new one is up.
    if (pending) economy::Focus(GetEngine(), nullptr);
  }
  void Update() override {
    if (!pending || !Object().ActiveInHierarchy()) return;
    SceneObject* now = GetEngine().FocusedObject();
    // Something on the new screen took the focus itself (a popup, the way back from a run).
    if (now && RemoteOverlay::Usable(now)) {
      pending = nullptr;
      return;
    }
    // The list is asked for again on each frame until one candidate is usable, so its order is the
    // order of preference. If none is usable, the request stays pending.
    for (SceneObject* o : pending()) {
      if (!RemoteOverlay::Usable(o)) continue;
      // The starting control is recorded on every platform, but the focus itself is moved at once
      // only on Android TV.
      if (auto* ui = GetEngine().FindSystem<ui::UiSystem>()) ui->Events().firstSelected = o;
      if (TvPointerSwitch::IsAndroidTV) economy::Focus(GetEngine(), o);
      // The loop walks a vector returned by value, so clearing the function that produced it is
      // harmless here.
      pending = nullptr;
      return;
    }
  }
};

// A lambda without a declared return type cannot return a bare braced list; this gives the list
// its vector type.
std::vector<SceneObject*> Shown(std::initializer_list<SceneObject*> candidates) {
  return std::vector<SceneObject*>(candidates);
}

// After a run the menu comes back on the garage, where the coins of the run are spent.
class MenuComeback : public Component {
 public:
  Ref<MenuAnimator> menu;
  // The stage is still kLoadingStage when the menu returns from a run launched through it. At any
  // other stage, or before `menu` has been assigned, becoming active changes nothing.
  void OnEnable() override {
    if (menu && menu->Stage() == kLoadingStage) menu->SetStage(kGarageStage);
  }
};

// Popups start hidden, before their animator's first frame.
void StartHidden(const kit::UiKit::Popup& p) {
  p.animator->Play("Base Layer.hidden");
  if (auto* c = p.root->GetComponent<ui::Canvas>()) c->SetEnabled(false);
}

kit::UiKit::Popup MakeConfirm(MenuBuild& b, SceneObject* overlays) {
  auto p = b.kit.MakePopup(overlays, "ConfirmPopup", Tr(b.engine, "confirmTitle", "Are you sure?"), "",
                           Tr(b.engine, "yes", "YES"), Tr(b.engine, "no", "NO"));
  StartHidden(p);
  return p;
}

}  // namespace

MenuScreen BuildMenuScreen(Engine& engine, kit::UiKit& kit, const MenuContent& content) {
  const UiStyle& st = kit.Style();
  MenuScreen out;
  out.root = kit.Canvas("Menu");
  // The null pointers are filled in as their objects are made. The screen builders further down
  // receive `b`, so the stage, menu, popups and selector must all be set before the first of them
  // is called.
  MenuBuild b{engine, kit, content, nullptr, nullptr, nullptr, nullptr, nullptr, {}};
  b.stage = BuildMenuStage(engine, out.root);

  b.screens = kit.Node(out.root, "Screens", {});
  b.screens->GetComponent<ui::RectTransform>()->Stretch();
  auto* animator = b.screens->AddComponent<ui::Animator>();
  auto* menu = b.screens->AddComponent<MenuAnimator>();
  menu->animator = animator;
  b.menu = menu;
  b.stage.rig->menu = menu;
  // The vehicle in the middle of the main screen, left of the garage's card, above the item list.
  b.stage.rig->framing = {{{0.5f, 12.5f, 1.7f},
                           {0.5f, 12.5f, 1.7f},
                           {0.27f, 12.0f, 1.6f},
                           {0.5f, 11.0f, 1.5f},
                           {0.27f, 12.0f, 1.6f},
                           {0.5f, 9.5f, 1.4f}}};
  out.menu = menu;

  // Popups above every screen.
  SceneObject* overlays = kit.Node(out.root, "Overlays", {});
  overlays->GetComponent<ui::RectTransform>()->Stretch();
  // The popups are made this early because the selector and the other screens need them. Their
  // place above everything else is settled at the end of the build.
  auto confirmParts = MakeConfirm(b, overlays);
  auto* confirm = confirmParts.root->AddComponent<ConfirmPopup>();
  confirm->questionText = confirmParts.message;
  confirm->animator = confirmParts.animator;
  confirm->acceptButton = confirmParts.accept;
  confirm->declineButton = confirmParts.decline;
  Ref<ConfirmPopup> confirmRef(confirm);
  for (ui::Button* button : {confirmParts.accept, confirmParts.decline})
    button->onClick.AddPersistentListener([confirmRef] {
      if (confirmRef) confirmRef->Hide();
    });
  auto infoParts = kit.MakePopup(overlays, "InfoPopup", Tr(engine, "infoTitle", "Good to know"), "",
                                 Tr(engine, "ok", "OK"), "");
  StartHidden(infoParts);
  auto* info = infoParts.root->AddComponent<InfoPopup>();
  info->infoText = infoParts.message;
  info->animator = infoParts.animator;
  info->okButton = infoParts.accept;
  Ref<InfoPopup> infoRef(info);
  infoParts.accept->onClick.AddPersistentListener([infoRef] {
    if (infoRef) infoRef->Hide();
  });
  // Going back from the confirm popup presses its decline button, so it counts as a no. The info
  // popup has only OK. The same button also takes the first focus, which keeps an accidental press
  // from accepting a question.
  for (auto [parts, button] :
       {std::pair{&confirmParts, confirmParts.decline}, std::pair{&infoParts, infoParts.accept}}) {
    auto* back = parts->root->AddComponent<RemoteOverlay>();
    back->animator = parts->animator;
    back->closeButton = button;
    back->firstFocus = &button->Object();
    back->layer = 10;
  }
  b.confirm = confirm;
  b.info = info;
  out.confirm = confirm;
  out.info = info;

  // --- The main screen -----------------------------------------------------------------------------
  SceneObject* main = MenuScreenRoot(kit, b.screens, "MainScreen", false);
  auto* logo = kit.Label(main, "Logo", "RIDGELINE", 80, st.colors.textLight, {{0, 0}, {50, 30}, {640, 96}},
                         TextAlign::Left);
  logo->style.wrap = false;
  logo->outlineWidth = 5;
  logo->outlineColor = Color::Hex(0x1C4F9C);
  logo->shadowColor = Color::Hex(0x0B1E40, 0.4f);
  logo->shadowOffset = {0, 7};

  auto* daily = kit.Button(main, "DailyRewardsButton", Tr(engine, "dailyRewards", "DAILY"), Tone::Accent,
                           {{0, 0}, {50, 190}, {300, 110}}, Icon::Star);
  auto* wheel = kit.Button(main, "FortuneWheelButton", Tr(engine, "fortuneWheel", "SPIN"), Tone::Accent,
                           {{0, 0}, {50, 320}, {300, 110}}, Icon::Spin);
  SceneObject* banner = kit.Node(main, "BannerSlot", {{0, 1}, {0, 0}, {728, 120}});

  auto* nameBanner = kit.Panel(main, "NameBanner", {{0.5f, 0}, {0, 150}, {620, 100}});
  nameBanner->cornerRadius = 50;
  auto* name = kit.Label(&nameBanner->Object(), "Name", "", 56, st.colors.textDark,
                         {{0.5f, 0.5f}, {0, -2}, {580, 88}});
  name->style.wrap = false;
  name->style.bestFit = true;
  auto* prev = kit.IconButton(main, "PreviousVehicle", Icon::ArrowLeft, Tone::Secondary,
                              {{0.5f, 0.5f}, {-420, 60}, {130, 130}});
  auto* next = kit.IconButton(main, "NextVehicle", Icon::ArrowRight, Tone::Secondary,
                              {{0.5f, 0.5f}, {420, 60}, {130, 130}});
  SceneObject* lock =
      LockBadge(kit, main, Tr(engine, "lockedLabel", "LOCKED"), {{0.5f, 0.5f}, {0, -110}, {300, 84}});

  // What an owned vehicle offers; the unlock button takes their place for one not owned.
  SceneObject* owned = kit.Node(main, "Owned", {});
  // The group fills the screen so that the corner anchors of PLAY and GARAGE still refer to the
  // screen's corners. Switching this one object shows or hides both.
  owned->GetComponent<ui::RectTransform>()->Stretch();
  auto* play = kit.Button(owned, "MainPlayButton", Tr(engine, "play", "PLAY"), Tone::Primary,
                          {{1, 1}, {-50, -40}, {410, 200}}, Icon::Play);
  if (auto* l = ButtonLabel(play)) l->style.fontSize = 76;
  auto* garage = kit.Button(owned, "GarageButton", Tr(engine, "garage", "GARAGE"), Tone::Secondary,
                            {{1, 1}, {-50, -270}, {410, 116}}, Icon::Gear);
  // Kept outside `Owned` because the selector is given it as a separate object,
  // `customizationButton`, and can switch it on its own.
  SceneObject* customizeSlot = kit.Node(main, "CustomizeSlot", {});
  customizeSlot->GetComponent<ui::RectTransform>()->Stretch();
  auto* customize = kit.Button(customizeSlot, "CustomizeButton", Tr(engine, "customize", "CUSTOMIZE"),
                               Tone::Neutral, {{0.5f, 1}, {0, -50}, {420, 116}}, Icon::Star);
  auto* store = kit.Button(main, "MainStoreButton", Tr(engine, "store", "STORE"), Tone::Accent,
                           {{1, 1}, {-50, -406}, {410, 116}}, Icon::Gem);
  // Sits at the same bottom-centre spot as CUSTOMIZE, so only one of the two should be active at a
  // time. The "0" is a placeholder; the label is handed to the selector as `priceText`.
  auto* unlock = kit.Button(main, "UnlockVehicleButton", "0", Tone::Accent, {{0.5f, 1}, {0, -50}, {520, 130}},
                            Icon::Coin);
  if (auto* l = ButtonLabel(unlock)) l->style.fontSize = 52;
  auto* unlockHint = kit.Label(main, "UnlockHint", Tr(engine, "unlockVehicle", "UNLOCK FOR"), st.type.caption,
                               st.colors.textLight, {{0.5f, 1}, {0, -190}, {520, 44}});
  unlockHint->outlineWidth = 3;
  unlockHint->outlineColor = Color::Hex(0x1C4F9C);
  // The hint is first placed against the screen, then hung under the unlock button so that it
  // appears and disappears with it.
  unlockHint->Object().SetParent(&unlock->Object(), true);

  auto* selector = main->AddComponent<VehicleSelector>();
  selector->vehicles = content.previews;
  selector->confirmPopup = confirm;
  selector->spawnPoint = b.stage.spawnPoint;
  selector->nextButton = &next->Object();
  selector->previousButton = &prev->Object();
  selector->selectButton = owned;
  selector->unlockButton = unlock;
  selector->texts = {name};
  selector->vehicleNames = content.vehicleNames;
  selector->priceText = ButtonLabel(unlock);
  selector->prices = content.shop.vehiclePrices;
  selector->customizationButton = customizeSlot;
  // The starting states are set by hand to suit the first vehicle: nothing comes before it, and
  // there is nothing to unlock.
  prev->Object().SetActive(false);
  unlock->Object().SetActive(false);  // the first vehicle is owned
  b.selector = selector;
  out.vehicles = selector;
  Ref<VehicleSelector> sel(selector);
  Ref<SceneObject> lockRef(lock);
  // Keeps the badge up exactly while the vehicle on show is not owned. It runs on a change of
  // vehicle and not during the build, which is why the badge is also hidden explicitly below.
  auto showLock = [sel, lockRef] {
    if (sel && lockRef) lockRef->SetActive(!sel->Owned(sel->activeVehicle));
  };
  selector->onVehicleChanged = showLock;
  lock->SetActive(false);
  prev->onClick.AddPersistentListener([sel] {
    if (sel) sel->PreviousVehicle();
  });
  next->onClick.AddPersistentListener([sel] {
    if (sel) sel->NextVehicle();
  });
  unlock->onClick.AddPersistentListener([sel] {
    if (sel) sel->OnUnlockButton();
  });

  // This component is only partly wired here: its `upgradePanels` can be filled in only after the
  // garage screen has been built.
  auto* playButton = main->AddComponent<PlayButton>();
  playButton->menuAnimator = menu;
  playButton->fortuneWheelButton = wheel;
  out.playButton = playButton;
  Ref<PlayButton> playRef(playButton);
  play->onClick.AddPersistentListener([playRef] {
    if (playRef) playRef->OnClick();
  });
  Ref<MenuAnimator> menuRef(menu);
  // Makes a click handler that carries its own copies of the Ref and the stage number, so it stays
  // valid after this function has returned.
  auto goTo = [menuRef](int stage) {
    return [menuRef, stage] {
      if (menuRef) menuRef->SetStage(stage);
    };
  };
  garage->onClick.AddPersistentListener(goTo(kGarageStage));
  customize->onClick.AddPersistentListener(goTo(kCustomizeStage));

  // --- The other screens ----------------------------------------------------------------------------
  SceneObject* worlds = BuildWorldScreen(b);
  GarageScreen garageScreen = BuildGarageScreen(b);
  playButton->upgradePanels.assign(garageScreen.panels.begin(), garageScreen.panels.end());
  out.play = garageScreen.play;
  // The store builder reports its two entry buttons through these pointers. Either may stay null:
  // the STORE handler tests its Ref, and the loop over the pills skips a missing entry.
  ui::Button* coinsEntry = nullptr;
  ui::Button* gemsEntry = nullptr;
  SceneObject* storeScreen = BuildStoreScreen(b, &coinsEntry, &gemsEntry);
  // An empty node that gives the loading stage its own place in the list of stage screens. It has
  // no controls, and its slot in `links` keeps the defaults: no way back and no focus candidates.
  SceneObject* loading = kit.Node(b.screens, "LoadingStage", {});
  SceneObject* customizeScreen = BuildCustomizeScreen(b);
  // The position in this list is the stage number, with the main screen as `stage0`. The order
  // therefore has to agree with the stage constants that index `links`, and a new screen needs an
  // entry in both.
  ui::AddStageStates(*animator, {main, worlds, garageScreen.root, storeScreen, loading, customizeScreen});
  // The main screen alone from the first frame, before the animator has run.
  animator->Play("Base Layer.stage0");
  for (SceneObject* s : {worlds, garageScreen.root, storeScreen, loading, customizeScreen})
    s->SetActive(false);
  Ref<ui::Button> gemsRef(gemsEntry);
  // STORE runs the click handlers of the gems entry, so it opens the store exactly as a tap on the
  // gem count does.
  store->onClick.AddPersistentListener([gemsRef] {
    if (gemsRef) gemsRef->onClick.Invoke();
  });

  // --- The wallet, above every screen ----------------------------------------------------------------
  SceneObject* top = kit.Node(out.root, "TopPanel", {});
  top->GetComponent<ui::RectTransform>()->Stretch();
  top->AddComponent<ui::CanvasGroup>();
  // Measured from the right edge, the gear covers 40 to 150, the gems pill 170 to 360 and the
  // coins pill 380 to 760, leaving gaps of 20. Widening one means moving those to its left.
  auto* coins = kit.CurrencyPill(top, "CoinsPill", Icon::Coin, "0", {{1, 0}, {-380, 40}, {380, 84}});
  auto* gems = kit.CurrencyPill(top, "GemsPill", Icon::Gem, "0", {{1, 0}, {-170, 40}, {190, 84}});
  auto* settings =
      kit.IconButton(top, "SettingsButton", Icon::Gear, Tone::Secondary, {{1, 0}, {-40, 27}, {110, 110}});
  auto* wallet = top->AddComponent<TopPanel>();
  // Leaving the store gives the focus back where it was entered: STORE on the main screen, or the coins.
  if (auto* storeButtons = storeScreen->GetComponent<StoreButtons>()) {
    storeButtons->mainMenuBtn = store;
    storeButtons->topPanel = top->GetComponent<ui::CanvasGroup>();
  }
  wallet->coinsText = coins;
  wallet->gemsText = gems;
  // Tapping a count opens the store on its tab.
  for (auto [pill, entry] : {std::pair{coins, coinsEntry}, std::pair{gems, gemsEntry}}) {
    // `coins` and `gems` are the amount texts, so the area to tap is the parent that holds the
    // text.
    SceneObject* pillObject = pill->Object().Parent();
    if (!pillObject || !entry) continue;
    auto* tap = pillObject->AddComponent<ui::Button>();
    tap->targetGraphic = pillObject->GetComponent<ui::Image>();
    if (pill == coins)
      if (auto* storeButtons = storeScreen->GetComponent<StoreButtons>()) storeButtons->topPanelBtn = tap;
    Ref<ui::Button> target(entry);
    tap->onClick.AddPersistentListener([target] {
      if (target) target->onClick.Invoke();
    });
  }

  // --- Where each screen leads back to, and the world load --------------------------------------------
  auto links = std::make_shared<std::array<StageLinks, 6>>();
  // The candidates are read when the focus is wanted, not now. PLAY comes first; when the vehicle
  // is not owned PLAY is hidden, and the unlock button is next in line, then the arrow.
  Ref<SceneObject> playRef2(&play->Object()), unlockRef(&unlock->Object()), nextRef(&next->Object());
  (*links)[kMainStage] = {-1,
                          [playRef2, unlockRef, nextRef] {
                            return Shown({playRef2.get(), unlockRef.get(), nextRef.get()});
                          },
                          main};
  // The world of the next run: its PLAY, or its price while it is locked.
  Ref<SceneObject> worldsRef(worlds);
  (*links)[kWorldStage] = {
      kMainStage,
      [worldsRef] {
        std::vector<SceneObject*> out;
        if (!worldsRef) return out;
        // Without a SceneManagement instance the first world, number 0, is taken as the active
        // one.
        int world = SceneManagement::instance ? static_cast<int>(SceneManagement::instance->activeMap) : 0;
        auto panels = worldsRef->GetComponentsInChildren<WorldPanel>(true);
        for (WorldPanel* p : panels)
          if (p->level == world) {
            out.push_back(p->selectButton.get());
            if (p->unlockButton) out.push_back(&p->unlockButton->Object());
          }
        // The remaining worlds follow as a fallback. With worlds 0, 1 and 2 and world 2 active,
        // the list is select 2, unlock 2, select 0, select 1, select 2. The repeat does no harm,
        // since the first usable entry wins.
        for (WorldPanel* p : panels) out.push_back(p->selectButton.get());
        return out;
      },
      worlds};
  Ref<SceneObject> garagePlay(&garageScreen.play->Object());
  (*links)[kGarageStage] = {kMainStage, [garagePlay] { return Shown({garagePlay.get()}); },
                            garageScreen.root};
  // The store's tab that is on, then its first card.
  Ref<SceneObject> storeRef(storeScreen);
  (*links)[kStoreStage] = {kMainStage,
                           [storeRef] {
                             std::vector<SceneObject*> out;
                             if (!storeRef) return out;
                             for (auto* t : storeRef->GetComponentsInChildren<ui::Toggle>())
                               if (t->IsOn()) out.insert(out.begin(), &t->Object());
                             // The back arrow is left out so that the focus does not start on the
                             // way out of the screen. The tab that is on was put in front, so it
                             // is tried before these buttons.
                             for (auto* b : storeRef->GetComponentsInChildren<ui::Button>())
                               if (b->Object().Name() != "BackButton") out.push_back(&b->Object());
                             return out;
                           },
                           storeScreen};
  Ref<SceneObject> customizeRef(customizeScreen);
  (*links)[kCustomizeStage] = {kGarageStage,
                               [customizeRef] {
                                 std::vector<SceneObject*> out;
                                 if (customizeRef)
                                   for (auto* b : customizeRef->GetComponentsInChildren<ui::Button>())
                                     if (b->Object().Name() != "BackButton") out.push_back(&b->Object());
                                 return out;
                               },
                               customizeScreen};
  auto* stageFocus = out.root->AddComponent<StageFocus>();
  Ref<StageFocus> stageFocusRef(stageFocus);

  Ref<SceneObject> rootRef(out.root);
  // Has two jobs: at the loading stage it starts the run, and at the others it decides where the
  // focus goes. It captures Refs and the shared table because it runs long after the build has
  // finished.
  menu->onStage = [links, sel, menuRef, rootRef, stageFocusRef](int stage) {
    if (stage == kLoadingStage) {
      // Only an owned vehicle is ever driven: a stale screen that got here with another on show goes
      // back to the main screen.
      if (!sel || !sel->CanPlay()) {
        // The stage is changed back from inside its own handler, so the return is needed to keep
        // the load from starting.
        if (menuRef) menuRef->SetStage(kMainStage);
        return;
      }
      // Reaching the loading stage is what starts the world load; buttons only have to set the
      // stage. With no SceneManagement instance nothing is loaded.
      if (auto flow = SceneManagement::instance) flow->Load();
      return;
    }
    if (stage < 0 || stage >= static_cast<int>(links->size()) || !(*links)[stage].first || !stageFocusRef)
      return;
    // A focus the way here chose itself (the wallet, after leaving the store) stays, unless it is on
    // a screen that is going away.
    Ref<SceneObject> now(stageFocusRef->GetEngine().FocusedObject());
    bool chosen = now != nullptr;
    // Only a focus that lies on some other stage's screen is dropped. One on the screen coming up,
    // or outside all of them such as in the wallet, still counts as chosen.
    for (int i = 0; chosen && i < static_cast<int>(links->size()); ++i)
      if (i != stage && (*links)[i].screen && now->IsDescendantOf((*links)[i].screen.get())) chosen = false;
    if (chosen && RemoteOverlay::Usable(now.get())) return;
    auto first = (*links)[stage].first;
    if (!chosen) {
      stageFocusRef->Want(first);
      return;
    }
    // Chosen on the screen that is coming up: it is focused once it is on screen.
    stageFocusRef->Want([now, first] {
      auto out = first();
      if (now) out.insert(out.begin(), now.get());
      return out;
    });
  };
  if (auto* ui = engine.FindSystem<ui::UiSystem>()) {
    // Gives the interface a starting control for the main screen without waiting for a change of
    // stage.
    ui->Events().firstSelected = &play->Object();
    Ref<ConfirmPopup> c(confirm);
    // One press closes one thing, tried from the top layer down: confirm popup, info popup, open
    // overlay, then the screen itself. Each branch returns so that the press is not spent twice.
    // While the menu root is hidden, as during a run, the press is ignored here.
    ui->Events().onBack.AddPersistentListener([links, menuRef, rootRef, c, infoRef] {
      if (!menuRef || !rootRef || !rootRef->ActiveInHierarchy()) return;
      if (c && c->IsShown()) {
        // Pressing the button, rather than hiding the popup directly, runs whatever else is
        // attached to it. The press is used up even if the button is gone, so the screen
        // underneath does not change while the question is up.
        if (c->declineButton) c->declineButton->onClick.Invoke();
        return;
      }
      if (infoRef && infoRef->IsShown()) {
        if (infoRef->okButton) infoRef->okButton->onClick.Invoke();
        return;
      }
      // An open panel over the screen (settings, daily rewards, the wheel, an advert) closes first.
      if (RemoteOverlay::Back(rootRef->GetEngine())) return;
      // The screen's own back button: it knows what leaving means there (the store, a preview).
      int stage = menuRef->Stage();
      // A `back` of -1 ends here, which covers the main screen and the loading stage, so a load
      // that has begun is not abandoned by this key.
      if (stage < 0 || stage >= static_cast<int>(links->size()) || (*links)[stage].back < 0) return;
      // Found by the name that the BackButton helper gives its object. A screen without such a
      // child falls through to the stage in its link.
      if (SceneObject* screen = (*links)[stage].screen.get())
        if (SceneObject* back = screen->FindChild("BackButton"))
          if (auto* button = back->GetComponent<ui::Button>()) {
            button->onClick.Invoke();
            return;
          }
      menuRef->SetStage((*links)[stage].back);
    });
  }
  out.root->AddComponent<MenuComeback>()->menu = menu;

  // --- Entry points for screens that live elsewhere ---------------------------------------------------
  const std::pair<MenuEntry, ui::Button*> entries[] = {
      {MenuEntry::DailyRewards, daily}, {MenuEntry::FortuneWheel, wheel}, {MenuEntry::Settings, settings}};
  for (auto [entry, button] : entries) {
    // Tested once, during the build, so a screen registered afterwards is not picked up until the
    // menu is built again.
    if (!HasMenuEntry(entry)) {
      // `engine` is captured by reference and so has to outlive the button.
      button->onClick.AddPersistentListener([infoRef, &engine] {
        if (infoRef) infoRef->Show(Tr(engine, "comingSoon", "Coming soon!"));
      });
      continue;
    }
    // No click handler is added in this case; the registered builder receives the button and
    // attaches its own.
    BuildMenuEntry(entry, {engine, kit, out.root, overlays, button, nullptr});
  }
  // Needs no test: with no builder registered the call does nothing and the slot stays empty.
  BuildMenuEntry(MenuEntry::Banner, {engine, kit, out.root, overlays, nullptr, banner});
  // The popups above everything, the wallet included; whatever the entry points added sits under them.
  overlays->SetParent(out.root, false);
  // Attaching to the same parent again is done for the order among siblings. It has to stay after
  // the last BuildMenuEntry call, or something added there could end up over the popups.
  confirmParts.root->SetParent(overlays, false);
  infoParts.root->SetParent(overlays, false);
  return out;
}

// Builds the cover on a canvas of its own, apart from the menu, and returns it inactive, so the
// caller has to activate it when a load begins.
SceneObject* BuildLoadingScreen(Engine& engine, kit::UiKit& kit) {
  const UiStyle& st = kit.Style();
  SceneObject* root = kit.Canvas("LoadingScreen", 100);
  auto* bg = kit.Background(root);
  bg->color = Color::Hex(0x3F8CFF);
  bg->gradientEnd = Color::Hex(0x1E3F9A);
  bg->raycastTarget = true;  // nothing behind the cover takes taps
  Hills(kit, root, "Hills", 200, 24, {Color::Hex(0x3C78E0), Color::Hex(0x2F5FC4)}, 120);
  SceneObject* sheet = kit.Node(root, "Sheet", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});
  // A little jeep idles on the crest while its wheels turn with the spinner.
  auto jeep = MakeVehicleArt(kit, sheet, "Jeep", {1660, 880}, LookForVehicle("Jeep", 0));
  jeep.root->SetLocalScale({0.55f, 0.55f, 1});
  auto* logo =
      kit.Label(sheet, "Logo", "RIDGELINE", 120, st.colors.textLight, {{0.5f, 0}, {0, 250}, {1200, 150}});
  logo->style.wrap = false;
  logo->outlineWidth = 6;
  logo->outlineColor = Color::Hex(0x163F8A);
  logo->shadowColor = Color::Hex(0x0B1E40, 0.4f);
  logo->shadowOffset = {0, 9};
  SceneObject* spinner = kit.Node(sheet, "Spinner", {{0.5f, 0.5f}, {0, 60}, {160, 160}});
  // Eight dots stand 45 degrees (0.785398 radians) apart on a circle of radius 62 around (80, 80):
  // dot 0 at (80, 18), dot 2 at (142, 80). From dot 0 to dot 7 the size grows from 22 to 36 and
  // the opacity from 0.25 to 1, which makes the trail of the spinner.
  for (int i = 0; i < 8; ++i) {
    float a = i * 0.785398f;
    float d = 22 + i * 2.0f;
    Disc(kit, spinner, "Dot" + std::to_string(i), Vec2(80 + 62 * std::sin(a), 80 - 62 * std::cos(a)), d,
         Color(1, 1, 1, 0.25f + 0.75f * i / 7.0f), Color(1, 1, 1, 0.25f + 0.75f * i / 7.0f));
  }
  auto* turn = root->AddComponent<LoadingSpinner>();
  turn->spinner = spinner;
  turn->art = jeep;
  auto* text = kit.Label(sheet, "Text", Tr(engine, "loading", "Loading..."), st.type.heading,
                         st.colors.textLight, {{0.5f, 0.5f}, {0, 210}, {600, 70}});
  text->style.wrap = false;
  text->shadowColor = st.colors.textShadow;
  auto* tip = kit.Label(sheet, "Tip",
                        Tr(engine, "loadingTip", "Tip: grab every fuel can on the road to drive further!"),
                        st.type.caption, Color(1, 1, 1, 0.85f), {{0.5f, 1}, {0, -70}, {1400, 50}});
  tip->style.wrap = false;
  root->SetActive(false);
  return root;
}

// Uses unscaled time, so the spinner keeps turning while game time is slowed or stopped. At 360
// degrees a second it makes one turn, or eight steps, each second.
void LoadingSpinner::Update() {
  // Steps of one dot, as a classic spinner turns.
  angle_ += GetEngine().GetTime().unscaledDeltaTime * 360.0f;
  // Rounds down to a multiple of 45, the spacing of the dots, so 100 degrees is shown as 90 and
  // each step lands a dot where its neighbour was.
  float stepped = std::floor(angle_ / 45.0f) * 45.0f;
  if (spinner) spinner->SetLocalRotation(glm::angleAxis(glm::radians(stepped), Vec3(0, 0, 1)));
  // The wheels get the unrounded angle and so roll smoothly while the dots jump.
  if (art.root) art.SpinWheels(angle_);
}

}  // namespace ridgeline::screens
