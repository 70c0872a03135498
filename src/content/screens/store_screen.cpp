// The store: gadgets for the next run, bought with gems, and gems exchanged for coins.
#include "content/screens/menu_build.h"
#include "content/screens/menu_parts.h"
#include "economy/coin_exchange.h"
#include "economy/gadgets.h"
#include "economy/menu_animator.h"
#include "economy/menu_navigation.h"
#include "economy/popups.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;

namespace {

struct GadgetLook {
  const char* name;
  const char* nameKey;
  const char* fallbackName;
  const char* infoKey;
  const char* fallbackInfo;
  Icon icon;
};

// The position is the gadget's id: BuildStoreScreen passes it to OnBuyButton and adds the count
// labels in the same order.
constexpr GadgetLook kGadgets[5] = {
    {"Magnet", "gadgetMagnet", "MAGNET", "gadgetMagnetInfo", "Pulls in every coin near you", Icon::Magnet},
    {"CoinsChanger", "gadgetCoinsChanger", "COIN CHANGER", "gadgetCoinsChangerInfo",
     "Coins may turn into bigger ones", Icon::CoinChanger},
    {"Radar", "gadgetRadar", "FUEL RADAR", "gadgetRadarInfo", "Points to the nearest fuel can", Icon::Radar},
    {"Nitro", "gadgetNitro", "NITRO", "gadgetNitroInfo", "A last boost when the tank runs dry", Icon::Nitro},
    {"RestOfFuel", "gadgetRestOfFuel", "SPARE FUEL", "gadgetRestOfFuelInfo",
     "A quarter tank when you run out", Icon::RestOfFuel},
};

}  // namespace

// Builds both store pages under one screen and returns it. `coinsEntry` and `gemsEntry` are
// written without a test, so both must be valid; they receive buttons whose onClick opens the
// store at the exchange and at the gadgets.
SceneObject* BuildStoreScreen(MenuBuild& b, ui::Button** coinsEntry, ui::Button** gemsEntry) {
  kit::UiKit& kit = b.kit;
  const UiStyle& st = kit.Style();
  Engine& engine = b.engine;
  SceneObject* screen = MenuScreenRoot(kit, b.screens, "StoreScreen", true);
  ScreenTitle(kit, screen, Tr(engine, "store", "STORE"));
  Ref<MenuAnimator> menu(b.menu);

  // Tabs.
  SceneObject* tabs = kit.Node(screen, "Tabs", {{0.5f, 0}, {0, 170}, {760, 100}});
  auto* group = tabs->AddComponent<ui::ToggleGroup>();
  auto* gadgetsTab =
      kit.Tab(tabs, "GadgetsTab", Tr(engine, "gadgets", "GADGETS"), group, {{0, 0.5f}, {0, 0}, {370, 96}});
  auto* coinsTab = kit.Tab(tabs, "CoinsTab", Tr(engine, "exchange", "GEMS TO COINS"), group,
                           {{1, 0.5f}, {0, 0}, {370, 96}});
  // Set before the page listeners exist, so this only marks the tab. The matching start of the
  // pages, gadgets shown and coins hidden, is made by hand further down.
  gadgetsTab->SetIsOn(true);

  // Gadgets: five cards, each with what it does, how many are owned and a buy button.
  SceneObject* gadgetPage = kit.Node(screen, "GadgetsPage", {{0.5f, 0}, {0, 300}, {1800, 620}});
  auto* gadgetStore = gadgetPage->AddComponent<GadgetsStore>();
  // The cost also labels the buy buttons, so it has to be set before the loop.
  gadgetStore->cost = b.content.shop.gadgetGems;
  Ref<GadgetsStore> storeRef(gadgetStore);
  for (int i = 0; i < 5; ++i) {
    const GadgetLook& g = kGadgets[i];
    // Cards of 340 at steps of 360: the last spans 1450 to 1790 of the 1800-wide page, so a sixth
    // would not fit.
    auto* card = Card(kit, gadgetPage, g.name, {{0, 0}, {i * 360.0f + 10, 0}, {340, 600}});
    SceneObject* c = &card->Object();
    SceneObject* medal = kit.Node(c, "Medal", {{0.5f, 0}, {0, 30}, {170, 170}});
    auto* medalImg = medal->AddComponent<ui::Image>();
    medalImg->color = Color::Hex(0xE8F1FF);
    medalImg->gradient = true;
    medalImg->gradientEnd = Color::Hex(0xC9DCF7);
    medalImg->cornerRadius = 85;
    medalImg->raycastTarget = false;
    kit.IconView(medal, "Icon", g.icon, {{0.5f, 0.5f}, {0, 0}, {118, 118}}, st.colors.secondaryDark);
    auto* title = kit.Label(c, "Name", Tr(engine, g.nameKey, g.fallbackName), 34, st.colors.textDark,
                            {{0.5f, 0}, {0, 214}, {310, 50}});
    title->style.wrap = false;
    title->style.bestFit = true;
    kit.Label(c, "Info", Tr(engine, g.infoKey, g.fallbackInfo), st.type.caption, st.colors.textMuted,
              {{0.5f, 0}, {0, 268}, {290, 110}}, ui::TextAlign::Center, false);
    auto* owned = kit.Label(c, "Owned", Tr(engine, "owned", "OWNED"), st.type.caption, st.colors.textMuted,
                            {{0.5f, 0}, {-85, 386}, {160, 40}}, ui::TextAlign::Right);
    owned->style.wrap = false;
    auto* count = kit.Label(c, "Count", "0", 40, st.colors.textDark, {{0.5f, 0}, {55, 380}, {100, 50}},
                            ui::TextAlign::Left);
    count->style.wrap = false;
    // Added in card order, so entry i is the label of the gadget bought with id i.
    gadgetStore->gadgetsCount.push_back(count);
    auto* buy = kit.Button(c, "BuyButton", std::to_string(gadgetStore->cost), Tone::Secondary,
                           {{0.5f, 1}, {0, -30}, {260, 116}}, Icon::Gem);
    buy->onClick.AddPersistentListener([storeRef, i] {
      if (storeRef) storeRef->OnBuyButton(i);
    });
  }

  // Exchange: three offers.
  SceneObject* coinPage = kit.Node(screen, "CoinsPage", {{0.5f, 0}, {0, 300}, {1500, 620}});
  auto* exchange = coinPage->AddComponent<CoinExchange>();
  exchange->confirmPopup = b.confirm;
  exchange->coinsToggle = coinsTab;
  // Copied in before the loop below, which asks OfferFor for ids 0, 1 and 2.
  for (const auto& o : b.content.shop.coinExchange) exchange->offers.push_back({o.gems, o.coins});
  Ref<CoinExchange> exchangeRef(exchange);
  const int offers[3] = {0, 1, 2};
  const char* offerNames[3] = {"SmallOffer", "MediumOffer", "LargeOffer"};
  for (int k = 0; k < 3; ++k) {
    CoinExchange::Offer offer = exchange->OfferFor(offers[k]);
    auto* card = Card(kit, coinPage, offerNames[k], {{0, 0}, {k * 500.0f + 20, 0}, {460, 600}});
    SceneObject* c = &card->Object();
    // A pile of coins that grows with the offer.
    SceneObject* pile = kit.Node(c, "Coins", {{0.5f, 0}, {0, 40}, {300, 200}});
    // Runs to k * 2 + 1 inclusive, so the offers show 2, 4 and 6 coins.
    for (int j = 0; j <= k * 2 + 1; ++j) {
      // Rows of three: j % 3 picks the column and j / 3, a whole-number division, the row. The
      // second row is shifted half a step and raised by 50. For j = 4, x = 150 + 0 + 35 = 185 and
      // y = 120 - 50 = 70; subtracting 60 turns the centre into the corner of a 120-unit icon.
      float x = 150 + (j % 3 - 1) * 70.0f + (j / 3) * 35.0f, y = 120 - (j / 3) * 50.0f;
      kit.IconView(pile, "Coin" + std::to_string(j), Icon::Coin, {{0, 0}, {x - 60, y - 60}, {120, 120}});
    }
    auto* amount =
        PriceTag(kit, c, "Receive", Icon::Coin, 60, {{0.5f, 0}, {0, 290}, {330, 70}}, st.colors.textDark);
    amount->SetText(FormatCount(engine, offer.coins));
    auto* buy = kit.Button(c, "ExchangeButton", std::to_string(offer.cost), Tone::Secondary,
                           {{0.5f, 1}, {0, -40}, {300, 120}}, Icon::Gem);
    int id = offers[k];
    buy->onClick.AddPersistentListener([exchangeRef, id] {
      if (exchangeRef) exchangeRef->OnBuyCoins(id);
    });
  }
  coinPage->SetActive(false);
  Ref<SceneObject> gp(gadgetPage), cp(coinPage);
  // Each tab acts only on turning on, and then sets both pages, so the order in which the two
  // toggles report a change does not matter.
  gadgetsTab->onValueChanged.AddPersistentListener([gp, cp](bool on) {
    if (!on || !gp || !cp) return;
    gp->SetActive(true);
    cp->SetActive(false);
  });
  coinsTab->onValueChanged.AddPersistentListener([gp, cp](bool on) {
    if (!on || !gp || !cp) return;
    gp->SetActive(false);
    cp->SetActive(true);
  });

  // Entered from the main screen or from the wallet; leaving goes back there.
  auto* storeButtons = screen->AddComponent<StoreButtons>();
  // The main screen has to be built before the store for this lookup to find it; otherwise the
  // field stays null.
  storeButtons->mainMenu = b.screens->FindChild("MainScreen")
                               ? b.screens->FindChild("MainScreen")->GetComponent<ui::CanvasGroup>()
                               : nullptr;
  Ref<StoreButtons> sb(storeButtons);
  // One shared number for the back button and both entries: the listeners outlive this function,
  // so a plain local captured by reference would not do. It starts at the main stage in case back
  // is pressed with no entry recorded.
  auto cameFrom = std::make_shared<int>(kMainStage);
  BackButton(kit, screen, [menu, sb, cameFrom] {
    if (sb) sb->Leave();
    if (menu) menu->SetStage(*cameFrom);
  });
  auto enter = [menu, sb, cameFrom](ui::Toggle* tab) {
    Ref<ui::Toggle> t(tab);
    return [menu, sb, cameFrom, t] {
      if (!menu) return;
      int from = menu->Stage();
      // The stage is read before it is changed. Entering again while the store is open must not
      // record the store itself, or back would lead nowhere: main, store, store again still
      // returns to main.
      if (from != kStoreStage) *cameFrom = from;
      if (sb) sb->Enter(from == kMainStage);
      // A change of tab notifies the listeners above, which bring up the right page before the
      // stage changes.
      if (t) t->SetIsOn(true);
      menu->SetStage(kStoreStage);
    };
  };
  // Two hidden buttons carry the entries, so the wallet and the main screen reach the store the same way.
  auto* toGadgets = kit.Button(screen, "EnterGadgets", "", Tone::Neutral, {{0, 0}, {0, 0}, {1, 1}});
  auto* toCoins = kit.Button(screen, "EnterCoins", "", Tone::Neutral, {{0, 0}, {0, 0}, {1, 1}});
  // Inactive, so they are neither drawn nor pressed on screen; they only carry the onClick
  // listeners added below.
  toGadgets->Object().SetActive(false);
  toCoins->Object().SetActive(false);
  toGadgets->onClick.AddPersistentListener(enter(gadgetsTab));
  toCoins->onClick.AddPersistentListener(enter(coinsTab));
  *gemsEntry = toGadgets;
  *coinsEntry = toCoins;
  return screen;
}

}  // namespace ridgeline::screens
