// The garage: the vehicle on show on its stand at the left, its four upgrade tracks on a card at the
// right, and the ways on: customization, and PLAY to the worlds.
#include <algorithm>

#include "content/screens/menu_build.h"
#include "content/screens/menu_parts.h"
#include "economy/menu_animator.h"
#include "economy/popups.h"
#include "economy/upgrade_panel.h"
#include "economy/vehicle_selector.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;

namespace {

// Bar length in canvas units. The tick scale and the places of the level text and step buttons are
// worked out from it, so they follow a change.
constexpr float kBarWidth = 470;

// One tick line at the right end of a tile; the bar repeats it once per level (UpgradePanel sets the
// tiling from the track's number of levels).
ui::Sprite TickSprite(Engine& engine) {
  // Without a UI system the result is an empty sprite, and the rows are still built.
  auto* ui = engine.FindSystem<ui::UiSystem>();
  if (!ui) return {};
  const int w = 64, h = 4;
  // Zeroed bytes leave the tile transparent, so the bar's track and fill show between the ticks.
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 0);
  for (int y = 0; y < h; ++y)
    for (int x = w - 4; x < w; ++x) {
      // Four bytes per pixel, row by row: x = 60, y = 0 starts at byte 240. Only the last 4 of 64
      // columns are filled, a sixteenth of a tile, so with ten tiles of 47 units each tick is
      // about 2.9 units wide.
      size_t i = static_cast<size_t>((y * w + x) * 4);
      rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
      rgba[i + 3] = 230;
    }
  ui::Sprite s = ui->MakeSprite(ui->CreateTexture(w, h, std::move(rgba)));
  // One tile is the whole bar at a multiplier of UpgradePanel::sliderLinesMultiplier.
  s.pixelsPerUnit = static_cast<float>(w) / (kBarWidth * UpgradePanel::sliderLinesMultiplier);
  return s;
}

// The look of one upgrade row. `key` and `fallback` give its title through Tr, and `color` is
// shaded for the badge, the level text and the bar's fill.
struct TrackLook {
  const char* key;
  const char* fallback;
  Icon icon;
  Color color;
};

}  // namespace

// Builds the rows first, each with its own UpgradePanel, then the buttons at the bottom, and last
// gives the panels the PLAY button. The caller gets the root, the panels in track order and that
// button.
GarageScreen BuildGarageScreen(MenuBuild& b) {
  kit::UiKit& kit = b.kit;
  const UiStyle& st = kit.Style();
  GarageScreen out;
  SceneObject* screen = MenuScreenRoot(kit, b.screens, "GarageScreen", false);
  out.root = screen;
  ScreenTitle(kit, screen, Tr(b.engine, "garage", "GARAGE"));
  Ref<MenuAnimator> menu(b.menu);
  BackButton(kit, screen, [menu] {
    if (menu) menu->SetStage(kMainStage);
  });
  auto* name = kit.Label(screen, "VehicleName", "", 52, st.colors.textLight, {{0, 0}, {200, 132}, {700, 70}},
                         ui::TextAlign::Left);
  name->style.wrap = false;
  name->outlineWidth = 4;
  name->outlineColor = Color::Hex(0x1C4F9C);
  // The label starts blank and joins the texts the selector already holds. Without a selector it
  // stays blank.
  if (b.selector) b.selector->texts.push_back(name);

  auto* card = Card(kit, screen, "UpgradesCard", {{1, 0.5f}, {-40, -30}, {1000, 720}});
  card->color = Color::Hex(0x1F2B45, 0.55f);
  card->gradientEnd = Color::Hex(0x1F2B45, 0.7f);
  SceneObject* cardObj = &card->Object();
  // Made once, before the loop, so the four bars share one texture.
  ui::Sprite ticks = TickSprite(b.engine);
  // A track's position here is also its panel id, its row name's index and the number its prices
  // are fetched with, so a reordering has to be made in all of them.
  const TrackLook looks[4] = {
      {"upgradeEngine", "ENGINE", Icon::Nitro, Color::Hex(0xFF7043)},
      {"upgradeFuel", "FUEL", Icon::FuelCan, Color::Hex(0xFFB300)},
      {"upgradeSuspension", "SUSPENSION", Icon::ArrowUp, Color::Hex(0x42A5F5)},
      {"upgradeTires", "TIRES", Icon::Gear, Color::Hex(0x66BB6A)},
  };
  const char* rowNames[4] = {"EngineUpgrade", "FuelUpgrade", "SuspensionUpgrade", "TiresUpgrade"};
  ui::Button* play = nullptr;
  for (int i = 0; i < 4; ++i) {
    // Rows are 172 apart and 156 tall, leaving gaps of 16. The last runs from 538 to 694 inside
    // the card's 720, so a fifth row would need a taller card.
    SceneObject* row = kit.Node(cardObj, rowNames[i], {{0.5f, 0}, {0, 22 + i * 172.0f}, {940, 156}});
    auto* rowBg = row->AddComponent<ui::Image>();
    // Dark rows: the level label draws its slash and maximum in white.
    rowBg->color = Color::Hex(0x34466B);
    rowBg->gradient = true;
    rowBg->gradientEnd = Color::Hex(0x26355A);
    rowBg->cornerRadius = 28;
    rowBg->raycastTarget = false;
    SceneObject* badge = kit.Node(row, "Badge", {{0, 0.5f}, {18, 0}, {110, 110}});
    auto* badgeImg = badge->AddComponent<ui::Image>();
    badgeImg->color = looks[i].color.Shade(0.12f);
    badgeImg->gradient = true;
    badgeImg->gradientEnd = looks[i].color.Shade(-0.08f);
    badgeImg->cornerRadius = 55;
    badgeImg->raycastTarget = false;
    kit.IconView(badge, "Icon", looks[i].icon, {{0.5f, 0.5f}, {0, 0}, {68, 68}}, Color(1, 1, 1));
    auto* title = kit.Label(row, "Name", Tr(b.engine, looks[i].key, looks[i].fallback), 36,
                            st.colors.textLight, {{0, 0}, {146, 16}, {360, 48}}, ui::TextAlign::Left);
    title->style.wrap = false;
    // Right-aligned in a box that ends at 146 + 470 = 616, level with the bar's right end.
    auto* value = kit.Label(row, "Level", "0 / 0", 34, looks[i].color.Shade(0.25f),
                            {{0, 0}, {146 + kBarWidth - 170, 16}, {170, 48}}, ui::TextAlign::Right);
    value->style.wrap = false;
    // The level bar: a slider the player reads but does not drag; the buttons move it.
    auto* slider = kit.Slider(row, "LevelBar", 0, 4, 0, {{0, 0}, {146, 80}, {kBarWidth, 44}});
    // This stops dragging, and the next flag keeps the bar from turning grey because of it.
    slider->interactable = false;
    slider->greyWhenDisabled = false;
    slider->wholeNumbers = true;
    // Handle, fill and track are each tested, so a slider without one of them still works.
    if (SceneObject* handle = slider->handleRect ? &slider->handleRect->Object() : nullptr)
      handle->SetActive(false);
    if (slider->fillRect)
      if (auto* fill = slider->fillRect->Object().GetComponent<ui::Image>()) {
        fill->color = looks[i].color.Shade(0.1f);
        fill->gradientEnd = looks[i].color.Shade(-0.1f);
      }
    if (SceneObject* track = slider->Object().FindChild("Track"))
      if (auto* img = track->GetComponent<ui::Image>()) {
        img->color = Color::Hex(0x17223D);
        img->gradient = false;
      }
    SceneObject* lines = kit.Node(&slider->Object(), "Ticks", {});
    lines->GetComponent<ui::RectTransform>()->Stretch(0, 6, 0, 6);
    auto* tick = lines->AddComponent<ui::Image>();
    tick->sprite = ticks;
    tick->type = ui::ImageType::Tiled;
    tick->color = Color(1, 1, 1, 0.9f);
    tick->raycastTarget = false;

    auto* down = kit.IconButton(row, "StepDown", Icon::ArrowDown, Tone::Neutral,
                                {{0, 0.5f}, {146 + kBarWidth + 24, 0}, {96, 96}});
    auto* up = kit.IconButton(row, "StepUp", Icon::ArrowUp, Tone::Neutral,
                              {{0, 0.5f}, {146 + kBarWidth + 132, 0}, {96, 96}});
    auto* buy =
        kit.Button(row, "BuyButton", "0", Tone::Primary, {{1, 0.5f}, {-18, 0}, {210, 112}}, Icon::Coin);
    if (auto* l = ButtonLabel(buy)) l->style.bestFit = true;
    // Lies exactly over the buy button and starts inactive; the two should not be active together.
    auto* advert = kit.Button(row, "WatchAdButton", Tr(b.engine, "watchAdFree", "FREE"), Tone::Accent,
                              {{1, 0.5f}, {-18, 0}, {210, 112}}, Icon::Play);
    advert->Object().SetActive(false);

    auto* panel = row->AddComponent<UpgradePanel>();
    panel->id = i;
    panel->confirmPopup = b.confirm;
    panel->slider = slider;
    panel->sliderLines = tick;
    panel->buttonUp = &up->Object();
    panel->buttonDown = &down->Object();
    panel->buttonUpgrade = buy;
    panel->buttonWatchAd = advert;
    panel->priceText = ButtonLabel(buy);
    panel->sliderValueText = value;
    panel->priceUpgrades = b.content.shop.UpgradeTrack(i);
    panel->vehicleUpgrades = b.content.upgradeSizes;
    panel->vehicleSelector = b.selector;
    // Each row makes its own handle and copies it into its four listeners, so a button acts on its
    // own track and does nothing if the handle is empty.
    Ref<UpgradePanel> p(panel);
    buy->onClick.AddPersistentListener([p] {
      if (p) p->OnUpgradeButton();
    });
    advert->onClick.AddPersistentListener([p] {
      if (p) p->OnAdWatchButton();
    });
    up->onClick.AddPersistentListener([p] {
      if (p) p->OnNextButton();
    });
    down->onClick.AddPersistentListener([p] {
      if (p) p->OnPreviousButton();
    });
    out.panels.push_back(panel);
  }

  auto* customize = kit.Button(screen, "GarageCustomizeButton", Tr(b.engine, "customize", "CUSTOMIZE"),
                               Tone::Neutral, {{0, 1}, {50, -40}, {420, 130}}, Icon::Star);
  customize->onClick.AddPersistentListener([menu] {
    if (menu) menu->SetStage(kCustomizeStage);
  });
  play = kit.Button(screen, "VehicleUpgradePlayBtn", Tr(b.engine, "play", "PLAY"), Tone::Primary,
                    {{1, 1}, {-40, -30}, {460, 170}}, Icon::Play);
  if (auto* l = ButtonLabel(play)) l->style.fontSize = 68;
  play->onClick.AddPersistentListener([menu] {
    if (menu) menu->SetStage(kWorldStage);
  });
  out.play = play;
  // A second pass, because PLAY is created after the rows.
  for (UpgradePanel* p : out.panels) p->fallbackButton = &play->Object();

  // Every track redraws when the garage comes up, for the vehicle on show.
  auto* shown = screen->AddComponent<ShownHook>();
  // The hook keeps its own handles instead of the raw pointers in `out`, and tests each before
  // Refresh, so an empty one is skipped and the others still redraw.
  std::vector<Ref<UpgradePanel>> panels(out.panels.begin(), out.panels.end());
  shown->onShown = [panels] {
    for (auto& p : panels)
      if (p) p->Refresh();
  };
  return out;
}

}  // namespace ridgeline::screens
