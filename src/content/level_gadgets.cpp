/*
 * Builds the five gadget buttons of a run and connects them to one GadgetsManager. Three buttons
 * stand in a column on the HUD and two hang from the end-of-fuel panel. The manager is given their
 * count labels, the in-use marks, the advert popup and a set of effect callbacks. A click goes
 * through a listener to the manager's handler for that index, while the callbacks look up the
 * world's parts only when they run. The index 0 to 4 ties the table, the lists and the click
 * switch together.
 */
#include "content/level_gadgets.h"

#include "content/screens/menu_parts.h"
#include "economy/gadgets.h"
#include "economy/popups.h"
#include "platform/physics/physics.h"
#include "run/fuel_radar.h"
#include "run/fuel_tank.h"
#include "run/in_game_canvases.h"
#include "run/pickups.h"
#include "shell/remote_overlay.h"
#include "vehicle/nitro.h"

namespace ridgeline::content {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;

namespace {

// The name becomes the scene object's name and, for the first three entries, the stem of the
// in-use mark's name, as in "MagnetButtonActive".
struct GadgetButton {
  const char* name;
  Icon icon;
};

// The order is a contract: an index below 3 means the HUD column, an in-use mark and the secondary
// tone, while 3 and 4 mean the end-of-fuel panel. The click switch counts the same way, so moving
// an entry means changing both.
constexpr GadgetButton kButtons[5] = {{"MagnetButton", Icon::Magnet},
                                      {"CoinsChangerButton", Icon::CoinChanger},
                                      {"RadarButton", Icon::Radar},
                                      {"NitroButton", Icon::Nitro},
                                      {"RestOfFuelButton", Icon::RestOfFuel}};

// A round gadget button with its count in a badge and the advert mark shown when there is none.
ui::Button* Gadget(kit::UiKit& k, SceneObject* parent, int kind, const Place& p, ui::Text** count,
                   SceneObject** advert) {
  const UiStyle& st = k.Style();
  auto* b = k.IconButton(parent, kButtons[kind].name, kButtons[kind].icon,
                         kind < 3 ? Tone::Secondary : Tone::Accent, p);
  // Hangs 12 units outside the button's top right corner. The radius of 29 is half of 58, which
  // makes the square a disc.
  SceneObject* badge = k.Node(&b->Object(), "Badge", {{1, 0}, {12, -12}, {58, 58}});
  auto* bg = badge->AddComponent<ui::Image>();
  bg->color = st.colors.panel;
  bg->cornerRadius = 29;
  bg->shadowBlur = 8;
  bg->shadowOffset = {0, 3};
  bg->shadowColor = st.colors.shadow;
  // The disc covers part of the button, so it must not be a tap target itself.
  bg->raycastTarget = false;
  *count = k.Label(badge, "Count", "0", 32, st.colors.textDark, {{0.5f, 0.5f}, {0, 0}, {58, 58}});
  (*count)->style.wrap = false;
  SceneObject* ad = k.Node(&b->Object(), "AdIcon", {{0, 1}, {-12, 12}, {58, 58}});
  auto* adBg = ad->AddComponent<ui::Image>();
  adBg->color = st.colors.primary;
  adBg->cornerRadius = 29;
  adBg->raycastTarget = false;
  k.IconView(ad, "Icon", Icon::Play, {{0.5f, 0.5f}, {2, 0}, {30, 30}}, Color(1, 1, 1));
  // Hidden at first; the pointer goes back through `advert` so that the screen controller can hold
  // it.
  ad->SetActive(false);
  *advert = ad;
  return b;
}

}  // namespace

// `canvases` may be null, in which case the advert marks are still built but handed to nobody.
GadgetsManager* BuildLevelGadgets(Engine& engine, kit::UiKit& k, SceneObject* hud, SceneObject* endSkills,
                                  SceneObject* overlays, InGameCanvases* canvases) {
  const UiStyle& st = k.Style();
  // Down the right side, under the pause button: the left holds the gauges and the stick.
  SceneObject* column = k.Node(hud, "Gadgets", {{1, 0}, {-40, 180}, {140, 480}});
  auto* manager = column->AddComponent<GadgetsManager>();
  std::vector<SceneObject*> adIcons(5, nullptr);
  std::vector<ui::Button*> buttons;
  for (int i = 0; i < 5; ++i) {
    ui::Text* count = nullptr;
    SceneObject* advert = nullptr;
    // For i = 2 the offset is 320, so the 130-high button ends at 450, inside the column's 480.
    // Buttons 3 and 4 sit 150 to either side of the panel's middle, moved down from its bottom
    // edge by their own height.
    Place p = i < 3 ? Place{{0, 0}, {0, i * 160.0f}, {130, 130}}
                    : Place{{0.5f, 1}, {(i == 3 ? -150.0f : 150.0f), 150}, {150, 150}};
    ui::Button* b = Gadget(k, i < 3 ? column : endSkills, i, p, &count, &advert);
    manager->gadgetsCount.push_back(count);
    manager->buttons.push_back(&b->Object());
    adIcons[i] = advert;
    buttons.push_back(b);
  }
  // What is in use: a row of small marks beside the run's coins.
  SceneObject* inUse = k.Node(hud, "ActiveGadgets", {{1, 0}, {-520, 56}, {200, 56}});
  // Steps of 66 leave 10 between the 56-wide marks; the third ends at 132 + 56 = 188, within the
  // row's 200.
  for (int i = 0; i < 3; ++i) {
    SceneObject* mark =
        k.Node(inUse, std::string(kButtons[i].name) + "Active", {{0, 0}, {i * 66.0f, 0}, {56, 56}});
    auto* bg = mark->AddComponent<ui::Image>();
    bg->color = st.colors.secondary;
    bg->cornerRadius = 28;
    bg->raycastTarget = false;
    k.IconView(mark, "Icon", kButtons[i].icon, {{0.5f, 0.5f}, {0, 0}, {40, 40}}, Color(1, 1, 1));
    mark->SetActive(false);
    manager->activeGadgets.push_back(mark);
  }
  if (canvases)
    for (SceneObject* a : adIcons) canvases->gadgetsAdIcons.push_back(a);

  // The advert offer, over the run (the menu's popups are hidden with the menu).
  auto offer =
      k.MakePopup(overlays, "GadgetOfferPopup", screens::Tr(engine, "gadgetOfferTitle", "Free gadget"), "",
                  screens::Tr(engine, "watch", "WATCH"), screens::Tr(engine, "no", "NO"));
  // The hidden state and the disabled canvas together keep the offer off the screen when the run
  // begins.
  offer.animator->Play("Base Layer.hidden");
  if (auto* c = offer.root->GetComponent<ui::Canvas>()) c->SetEnabled(false);
  auto* popup = offer.root->AddComponent<ConfirmPopup>();
  popup->questionText = offer.message;
  popup->animator = offer.animator;
  popup->acceptButton = offer.accept;
  popup->declineButton = offer.decline;
  Ref<ConfirmPopup> popupRef(popup);
  // Both answers only close the popup here; this listener grants nothing.
  for (ui::Button* b : {offer.accept, offer.decline})
    b->onClick.AddPersistentListener([popupRef] {
      if (popupRef) popupRef->Hide();
    });
  auto* back = offer.root->AddComponent<RemoteOverlay>();
  back->animator = offer.animator;
  // Closing from the remote counts as declining, and the focus starts on the same button.
  back->closeButton = offer.decline;
  back->firstFocus = &offer.decline->Object();
  back->layer = 4;
  manager->advertPopup = popup;
  manager->endSkillsPanel = endSkills;

  // The effects, on the parts of this world: found when used, the vehicle is spawned after the HUD.
  Engine* e = &engine;
  manager->effects.magnet = [e] {
    if (auto* magnet = e->FindComponent<Magnet>())
      if (auto* box = magnet->Object().GetComponent<BoxCollider>()) box->SetEnabled(true);
  };
  manager->effects.coinsChanger = [e] {
    // Works on the coins found at this moment; a coin created later is not raised by this call.
    for (Coin* coin : e->FindComponents<Coin>()) coin->SetToHigherValue();
  };
  manager->effects.radar = [e] {
    // AttachVehicleExtras leaves the radar and the nitro disabled, and these callbacks are what
    // switch them on.
    if (auto* radar = e->FindComponent<FuelRadar>(true)) radar->SetEnabled(true);
  };
  manager->effects.nitro = [e] {
    // Assigns the fuel and does not add to it: an empty tank gets exactly 3, whatever it held
    // before.
    if (auto* tank = e->FindComponent<FuelTank>()) tank->fuel = 3.0f;
    if (auto* nitro = e->FindComponent<Nitro>(true)) nitro->SetEnabled(true);
  };
  manager->effects.restOfFuel = [e] {
    if (auto* tank = e->FindComponent<FuelTank>()) tank->AddRestOfFuel();
  };

  Ref<GadgetsManager> m(manager);
  // The index is captured by value because the loop variable is gone by the time of a click; the
  // default case serves index 4.
  for (int i = 0; i < 5; ++i)
    buttons[i]->onClick.AddPersistentListener([m, i] {
      if (!m) return;
      switch (i) {
        case 0:
          m->OnMagnetClisk();
          break;
        case 1:
          m->OnCoinsChangerClick();
          break;
        case 2:
          m->OnRadarClick();
          break;
        case 3:
          m->OnNitroClick();
          break;
        default:
          m->OnFuelClick();
          break;
      }
    });
  return manager;
}

}  // namespace ridgeline::content
