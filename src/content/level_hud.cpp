/*
 * Builds the whole level interface under one canvas and wires it to an InGameCanvases controller,
 * which is returned. The driving HUD, the end-of-fuel banner, the pause panel and the game-over
 * card are created in turn, and their labels and buttons are stored in the controller. A small
 * component then refreshes the coin total each update and handles Escape. Click listeners come
 * last and pass control to that component for pausing, or to the controller for restarting and
 * leaving. The pause panel is hidden by deactivating its object, the game-over screen by disabling
 * its own canvas.
 */
#include "content/level_hud.h"

#include "content/level_gadgets.h"
#include "content/run/run_hud.h"
#include "content/screens/daily_rewards_screen.h"
#include "content/style/ui_style.h"
#include "content/text/game_text.h"
#include "content/ui_kit.h"
#include "core/counters.h"
#include "platform/input/input.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "rewards/daily_rewards_manager.h"
#include "rewards/daily_rewards_screens.h"
#include "run/fuel_tank.h"
#include "run/in_game_canvases.h"
#include "shell/remote_overlay.h"

namespace ridgeline::content {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;
using ui::TextAlign;

namespace {

// The run's coins in the corner pill, and Escape for pause and resume.
class HudLive : public Component {
 public:
  // Asks for the update hook, which the override below depends on.
  HudLive() { ReceiveHooks(kHookUpdate); }
  Ref<InGameCanvases> canvases;
  Ref<ui::Text> coins;
  Ref<SceneObject> pausePanel;
  // Starts at -1 so that even a first total of 0 counts as a change and gets written.
  int shown = -1;

  void Update() override {
    if (!canvases) return;
    // Both parts are counters that could together pass the int range, so they are not joined with
    // a plain +.
    int total = SaturatingAdd(canvases->collectedMoney, canvases->stuntsMoney);
    // The text is formatted and set only when the total changes, not on each frame.
    if (coins && total != shown) {
      shown = total;
      auto* s = GetEngine().GetServices();
      coins->SetText(s && s->localization ? s->localization->FormatN0(total) : std::to_string(total));
    }
    // The order of the tests below matters. Back acts on an open popup, so it may run only once
    // Escape is known to be down and the device is not a TV. Game over is tested after it, so a
    // popup above the results can still take the key.
    auto* input = GetEngine().FindSystem<InputSystem>();
    // On a TV the back key belongs to the TV manager, which pauses with the remote's focus. A popup
    // over the run (the gadget offer, the day's reward) takes it first.
    if (input && input->GetKeyDown(Key::Escape) && !TvPointerSwitch::IsAndroidTV &&
        !RemoteOverlay::Back(GetEngine()) && !canvases->GameOverShown())
      TogglePause();
  }

  // The panel's active flag is the only record of being paused, so the panel and the controller
  // must change together. The pause button, the resume button and Escape all come through here,
  // which keeps them in step.
  void TogglePause() {
    if (!pausePanel) return;
    bool paused = pausePanel->ActiveSelf();
    if (paused) {
      canvases->UnPause();
      pausePanel->SetActive(false);
    } else {
      canvases->Pause();
      pausePanel->SetActive(true);
    }
  }
};

// Makes a full-size dimmed layer and returns its root, to which the caller adds the card.
SceneObject* Overlay(kit::UiKit& k, Engine& e, SceneObject* parent, const std::string& name) {
  SceneObject* root = e.CreateObject(name, parent);
  root->AddComponent<ui::RectTransform>()->Stretch();
  auto* dim = root->AddComponent<ui::Image>();  // blocks taps on the level behind it
  dim->color = k.Style().colors.overlay;
  return root;
}

}  // namespace

InGameCanvases* BuildLevelHud(Engine& engine, float consumptionNeedleSpeed) {
  const UiStyle& st = GameStyle();
  kit::UiKit k(engine, st);
  SceneObject* root = k.Canvas("LevelHud", 10);
  // The controller is created before the parts it refers to, so each can be stored in it as soon
  // as it is built.
  auto* canvases = root->AddComponent<InGameCanvases>();
  SceneObject* hud = k.Node(root, "Hud", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});
  // Stretching replaces the fixed 1920 by 1080 size, so children anchored to a corner follow the
  // edges of the real canvas.
  hud->GetComponent<ui::RectTransform>()->Stretch();

  // Fuel: a dial whose needle sweeps half a turn, and the burn-rate needle beside it.
  auto* gauge = k.Panel(hud, "FuelGauge", {{0, 0}, {30, 26}, {420, 150}});
  k.IconView(&gauge->Object(), "FuelIcon", Icon::FuelCan, {{0, 0.5f}, {24, 0}, {84, 84}}, st.colors.danger);
  auto* dial = k.Node(&gauge->Object(), "FuelDial", {{0, 0.5f}, {124, 6}, {260, 100}});
  auto* track = k.ProgressBar(dial, "FuelBar", 1.0f, {{0.5f, 0.5f}, {0, 0}, {260, 44}});
  auto* level = k.Label(&gauge->Object(), "FuelLabel", GameText(engine, "hudFuel"), st.type.caption,
                        st.colors.textMuted, {{0, 1}, {124, -10}, {260, 34}}, TextAlign::Left);
  (void)level;
  // The indicator lives on the root and is pointed at the bar's object inside the gauge.
  auto* fuelIndicator = root->AddComponent<FuelIndicator>();
  fuelIndicator->fuelImage = &track->Object();
  fuelIndicator->playSound = true;

  // Distance, large and centred.
  canvases->distanceUnit = GameText(engine, "metresShort");
  // The unit has to be set before this call, because DistanceText formats the starting label for
  // zero.
  auto* distance = k.Label(hud, "DistanceText", canvases->DistanceText(0.0f), st.type.title,
                           st.colors.textLight, {{0.5f, 0}, {0, 24}, {600, 96}});
  distance->shadowColor = st.colors.textShadow;
  distance->shadowOffset = {0, 5};
  distance->outlineWidth = 3;
  distance->outlineColor = Color::Hex(0x1F5FA8);
  canvases->distanceText = distance;

  auto* coins = k.CurrencyPill(hud, "RunCoins", Icon::Coin, "0", {{1, 0}, {-190, 44}, {300, 72}});
  auto* pauseButton =
      k.IconButton(hud, "PauseButton", Icon::Pause, Tone::Secondary, {{1, 0}, {-40, 30}, {110, 110}});
  pauseButton->navigation.mode = ui::NavigationMode::None;  // Escape pauses; the arrows drive

  // End of fuel: the banner that stays while the grace period runs (gadget offers join it later).
  SceneObject* endSkills = k.Node(root, "EndSkills", {{0.5f, 0.3f}, {0, 0}, {760, 150}});
  auto* banner = endSkills->AddComponent<ui::Image>();
  banner->color = st.colors.danger;
  banner->gradient = true;
  banner->gradientEnd = st.colors.dangerDark;
  banner->cornerRadius = st.shape.radiusLarge;
  k.IconView(endSkills, "EmptyIcon", Icon::FuelCan, {{0, 0.5f}, {40, 0}, {90, 90}}, st.colors.textLight);
  k.Label(endSkills, "OutOfFuel", GameText(engine, "outOfFuel"), st.type.title, st.colors.textLight,
          {{0.5f, 0.5f}, {50, 0}, {560, 110}});
  canvases->endSkills = endSkills;
  // The two fuel offers become children of the end panel, so hiding it on the next line hides them
  // too, and showing it brings them along.
  BuildLevelGadgets(engine, k, hud, endSkills, root, canvases);
  endSkills->SetActive(false);

  // Pause.
  SceneObject* pause = Overlay(k, engine, root, "PausePanel");
  // The three buttons start at 170, 310 and 450. A style button height of 140 or more would make
  // them touch, and one above 170 would run past the card's 620.
  auto* pauseCard = k.Panel(pause, "Card", {{0.5f, 0.5f}, {0, 0}, {720, 620}});
  k.Label(&pauseCard->Object(), "Title", GameText(engine, "paused"), st.type.title, st.colors.textDark,
          {{0.5f, 0}, {0, 40}, {600, 100}});
  auto* resume = k.Button(&pauseCard->Object(), "ResumeButton", GameText(engine, "resume"), Tone::Primary,
                          {{0.5f, 0}, {0, 170}, {460, st.shape.buttonHeight}}, Icon::Play);
  auto* restartPause =
      k.Button(&pauseCard->Object(), "RestartButtonPause", GameText(engine, "restart"), Tone::Accent,
               {{0.5f, 0}, {0, 310}, {460, st.shape.buttonHeight}}, Icon::Restart);
  auto* homePause =
      k.Button(&pauseCard->Object(), "PauseHomeButton", GameText(engine, "toMenu"), Tone::Secondary,
               {{0.5f, 0}, {0, 450}, {460, st.shape.buttonHeight}}, Icon::Home);
  // Inactive also means "not paused" to TogglePause, so the first press pauses.
  pause->SetActive(false);
  canvases->pauseHomeButton = homePause;
  canvases->restartButtonPause = restartPause;

  // Game over: results and the ways on.
  SceneObject* over = Overlay(k, engine, root, "GameOverPanel");
  auto* overCanvas = over->AddComponent<ui::Canvas>();
  // Higher than the 10 given to the root canvas, to put the results above the HUD.
  overCanvas->sortOrder = 20;
  auto* card = k.Panel(over, "Card", {{0.5f, 0.5f}, {0, 0}, {900, 760}});
  SceneObject* c = &card->Object();
  k.Label(c, "Title", GameText(engine, "gameOverTitle"), st.type.heading, st.colors.textMuted,
          {{0.5f, 0}, {0, 30}, {800, 70}});
  // The number ends where the unit begins, however many digits it has.
  auto* endDistance = k.Label(c, "EndDistanceText", "0", st.type.display, st.colors.textDark,
                              {{0.5f, 0}, {-255, 100}, {600, 130}}, TextAlign::Right);
  // Measured from the card's middle, the number's box ends at -255 + 300 = 45 and this one begins
  // at 115 - 55 = 60, which leaves a gap of 15.
  k.Label(c, "Metres", GameText(engine, "metresShort"), st.type.heading, st.colors.textMuted,
          {{0.5f, 0}, {115, 140}, {110, 70}}, TextAlign::Left);
  // The row order fixes the meaning of values[0] to values[2], which are handed to the controller
  // further down as collected, stunt and total money.
  struct Row {
    const char* name;
    const char* label;  // its text key
    float y;
  } rows[] = {{"CollectedMoneyText", "coins", 270},
              {"StuntsMoneyText", "stunts", 350},
              {"AllMoneyText", "total", 430}};
  ui::Text* values[3];
  // Index 2 is the total, so it alone gets the larger type and the accent colour.
  for (int i = 0; i < 3; ++i) {
    k.Label(c, std::string(rows[i].name) + "Label", GameText(engine, rows[i].label), st.type.body,
            st.colors.textMuted, {{0, 0}, {120, rows[i].y}, {300, 60}}, TextAlign::Left, i == 2);
    // The 6 added to the row's offset centres the 48-high coin in the 60-high row. Its left edge
    // is 168 from the card's side and the amount ends at 190, so they stay 22 apart.
    k.IconView(c, std::string(rows[i].name) + "Coin", Icon::Coin, {{1, 0}, {-120, rows[i].y + 6}, {48, 48}});
    values[i] = k.Label(c, rows[i].name, "0", i == 2 ? st.type.heading : st.type.body,
                        i == 2 ? st.colors.accentDark : st.colors.textDark,
                        {{1, 0}, {-190, rows[i].y}, {360, 60}}, TextAlign::Right);
  }
  // Both buttons are 380 wide and centred 220 from the middle, which leaves 60 between them and 40
  // to each side of the 900-wide card.
  auto* restart = k.Button(c, "RestartButton", GameText(engine, "restart"), Tone::Accent,
                           {{0.5f, 1}, {-220, -50}, {380, st.shape.buttonHeight}}, Icon::Restart);
  auto* back = k.Button(c, "BackToMenuBtn", GameText(engine, "toMenu"), Tone::Primary,
                        {{0.5f, 1}, {220, -50}, {380, st.shape.buttonHeight}}, Icon::Home);
  // The day's gifts: the strip slides up by the run's distance; the popup shows what a collection paid.
  int gifts =
      DailyRewardsManager::Instance ? static_cast<int>(DailyRewardsManager::Instance->rewards.size()) : 0;
  // The strip starts at 496, just under the total row that ends at 430 + 60 = 490. Without a
  // rewards manager the gift count is 0, and both builders are still called.
  canvases->reminder =
      &screens::BuildRewardReminder(engine, k, c, {{0.5f, 0}, {0, 496}, {800, 78}}, gifts)->Object();
  screens::BuildRewardCollector(engine, k, over, gifts, &back->Object());
  // Only the canvas is switched off and the object stays active. The controller is given this
  // canvas, not the panel object, so showing the results means enabling it.
  overCanvas->SetEnabled(false);
  canvases->gameOverPanel = overCanvas;
  canvases->endDistanceText = endDistance;
  canvases->collectedMoneyText = values[0];
  canvases->stuntsMoneyText = values[1];
  canvases->allMoneyText = values[2];
  canvases->restartButton = &restart->Object();
  canvases->backToMenuBtn = &back->Object();

  // Needs the finished controller by reference; the needle speed is passed straight on.
  BuildRunHud(k, hud, *canvases, consumptionNeedleSpeed);

  auto* live = root->AddComponent<HudLive>();
  // Until this is set, Update returns at once, so a half-filled component does nothing.
  live->canvases = canvases;
  live->coins = coins;
  live->pausePanel = pause;

  // Listeners keep these references and test them before use, so a click that comes after its
  // target is gone has no effect.
  Ref<InGameCanvases> ctl(canvases);
  Ref<HudLive> liveRef(live);
  pauseButton->onClick.AddPersistentListener([liveRef] {
    if (liveRef) liveRef->TogglePause();
  });
  resume->onClick.AddPersistentListener([liveRef] {
    if (liveRef) liveRef->TogglePause();
  });
  // The pause screen's ways out put time back first, as resuming does.
  restartPause->onClick.AddPersistentListener([ctl] {
    if (!ctl) return;
    ctl->GetEngine().GetTime().timeScale = 1.0f;
    ctl->Restart();
  });
  homePause->onClick.AddPersistentListener([ctl] {
    if (!ctl) return;
    // The time scale belongs to the engine and not to this interface, so a paused value left in
    // place could outlast the level.
    ctl->GetEngine().GetTime().timeScale = 1.0f;
    ctl->PauseHomeButton();
  });
  // The game-over buttons go straight to the controller and do not touch the time scale.
  restart->onClick.AddPersistentListener([ctl] {
    if (ctl) ctl->Restart();
  });
  back->onClick.AddPersistentListener([ctl] {
    if (ctl) ctl->LoadMenu();
  });
  return canvases;
}

}  // namespace ridgeline::content
