// The customization screen: the vehicle on its stand, a tab per category at the top, the category's
// items along the bottom, and the buy button for an item not owned yet.
#include <algorithm>

#include "content/screens/menu_build.h"
#include "content/screens/menu_parts.h"
#include "content/style/ui_style.h"
#include "economy/customization.h"
#include "economy/menu_animator.h"
#include "economy/popups.h"
#include "economy/vehicle_selector.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;

namespace {

// Shared by the tile, the row's step and the height of the scroll view's content. A tile sits 10
// units down, so 10 + 220 leaves another 10 free in the 240-unit row. The 1240 by 250 view is
// sized by hand and has to be changed along with the tile height.
constexpr Vec2 kItem{190, 220};
constexpr float kItemGap = 22;

// Lays the list's live entries out in a row and sizes the row to them (entries being destroyed are
// skipped: they go at the end of the frame).
class ItemRow : public Component {
 public:
  ItemRow() { ReceiveHooks(kHookLateUpdate); }
  Ref<ui::RectTransform> content;
  // Works from the children as they are at that moment, so the list need not report tiles added,
  // hidden or destroyed. With three live tiles the positions are 0, 212 and 424, x ends at 636 and
  // the row becomes 614 wide.
  void LateUpdate() override {
    if (!content) return;
    SceneObject& row = content->Object();
    float x = 0;
    for (size_t i = 0; i < row.ChildCount(); ++i) {
      SceneObject* c = row.Child(i);
      // A tile awaiting destruction is still a child; counting it would leave a hole at the front
      // of a freshly rebuilt list.
      if (!c->ActiveSelf() || c->DestroyPending()) continue;
      if (auto* rt = c->GetComponent<ui::RectTransform>()) rt->anchoredPosition = {x, 10};
      x += kItem.x + kItemGap;
    }
    // The last tile has no gap after it. An empty row would come to -22, hence the clamp to zero.
    // The height stays as the scroll view set it.
    content->sizeDelta = {std::max(0.0f, x - kItemGap), content->sizeDelta.y};
  }
};

// One entry of the list, built when the list is generated.
void BuildItem(SceneObject& root) {
  // The list's listItemObject hands over just the root, so the engine is taken from it and a kit
  // is made for each tile.
  Engine& engine = root.GetEngine();
  kit::UiKit kit(engine, GameStyle());
  const UiStyle& st = kit.Style();
  root.AddComponent<ui::RectTransform>()->Place({0, 0}, {0, 10}, kItem);
  auto* face = root.AddComponent<ui::Image>();
  face->color = st.colors.panel;
  face->gradient = true;
  face->gradientEnd = st.colors.panelAlt;
  face->cornerRadius = 28;
  face->shadowBlur = 14;
  face->shadowOffset = {0, 6};
  face->shadowColor = st.colors.shadow;
  auto* button = root.AddComponent<ui::Button>();
  button->targetGraphic = face;
  // The swatch and the icon below take the same place, and nothing here hides either; both are
  // handed to CustomizationListItem. The radius of 56 is half the side of 112, which makes the
  // swatch a circle.
  SceneObject* swatchObj = kit.Node(&root, "Swatch", {{0.5f, 0}, {0, 22}, {112, 112}});
  auto* swatch = swatchObj->AddComponent<ui::Image>();
  swatch->gradient = true;
  swatch->gradientHorizontal = true;
  swatch->cornerRadius = 56;
  swatch->outlineWidth = 5;
  swatch->outlineColor = Color(1, 1, 1, 0.9f);
  // The decorations take no taps, which leaves the whole tile to the face, the button's target
  // graphic.
  swatch->raycastTarget = false;
  auto* icon = kit.IconView(&root, "Icon", Icon::Gear, {{0.5f, 0}, {0, 22}, {112, 112}});
  auto* cost =
      PriceTag(kit, &root, "Cost", Icon::Coin, 36, {{0.5f, 1}, {0, -22}, {150, 40}}, st.colors.textDark);
  SceneObject* lock = kit.Node(&root, "Locked", {{1, 0}, {-10, 10}, {54, 54}});
  auto* lockBg = lock->AddComponent<ui::Image>();
  lockBg->color = Color::Hex(0x1F2B45, 0.85f);
  lockBg->cornerRadius = 27;
  lockBg->raycastTarget = false;
  kit.IconView(lock, "Icon", Icon::Lock, {{0.5f, 0.5f}, {0, 0}, {32, 32}}, st.colors.focus);
  // A clear fill with an outline draws just a ring. This one reaches 8 units past the tile and the
  // focus ring 18, so a tile that is both in use and focused shows the two apart.
  SceneObject* focus = kit.Node(&root, "InUse", {});
  focus->GetComponent<ui::RectTransform>()->Stretch(-8, -8, -8, -8);
  auto* ring = focus->AddComponent<ui::Image>();
  ring->color = Color(0, 0, 0, 0);
  ring->outlineWidth = 8;
  ring->outlineColor = st.colors.primary;
  ring->cornerRadius = 34;
  ring->raycastTarget = false;
  // The remote's focus ring sits outside the in-use ring.
  SceneObject* focusRing = kit.Node(&root, "Focus", {});
  focusRing->GetComponent<ui::RectTransform>()->Stretch(-18, -18, -18, -18);
  auto* fr = focusRing->AddComponent<ui::Image>();
  fr->color = Color(0, 0, 0, 0);
  fr->outlineWidth = 7;
  fr->outlineColor = st.colors.focus;
  fr->cornerRadius = 42;
  fr->raycastTarget = false;
  button->focusGraphic = fr;

  auto* item = root.AddComponent<CustomizationListItem>();
  item->swatch = swatch;
  item->icon = icon;
  item->focus = focus;
  item->locked = lock;
  item->costText = cost;
  Ref<CustomizationListItem> self(item);
  button->onClick.AddPersistentListener([self] {
    if (self) self->OnClick();
  });
}

}  // namespace

SceneObject* BuildCustomizeScreen(MenuBuild& b) {
  kit::UiKit& kit = b.kit;
  const UiStyle& st = kit.Style();
  Engine& engine = b.engine;
  SceneObject* screen = MenuScreenRoot(kit, b.screens, "CustomizeScreen", false);
  ScreenTitle(kit, screen, Tr(engine, "customize", "CUSTOMIZE"));
  auto* name = kit.Label(screen, "VehicleName", "", 52, st.colors.textLight, {{0, 0}, {200, 132}, {700, 70}},
                         ui::TextAlign::Left);
  name->style.wrap = false;
  name->outlineWidth = 4;
  name->outlineColor = Color::Hex(0x1C4F9C);
  // The selector can be null here, and the test for the note further down allows for that too. The
  // manager and the list receive the pointer as it is.
  if (b.selector) b.selector->texts.push_back(name);

  // On the always-active screens root: the models register with it while this screen is hidden.
  auto* manager = b.screens->AddComponent<CustomizationManager>();
  manager->vehicleCustomizations = b.content.looks;
  manager->vehicleSelector = b.selector;

  // The tabs.
  SceneObject* tabs = kit.Node(screen, "CategoryTabs", {{1, 0}, {-40, 170}, {4 * 230.0f + 3 * 16, 104}});
  auto* top = tabs->AddComponent<CustomizationTopPanel>();
  struct Tab {
    const char* name;
    const char* key;
    const char* fallback;
  };
  // The order is the category number: a tab's index goes to ChangeCategory and Refresh, and is its
  // place in tabFocus. Paint has to stay at 0, which the note's test and the opening tab rely on.
  const Tab tabDefs[4] = {{"PaintTab", "paint", "PAINT"},
                          {"WheelsTab", "wheelType", "WHEELS"},
                          {"SizeTab", "wheelSize", "SIZE"},
                          {"WeaponTab", "weapon", "WEAPON"}};
  std::vector<ui::Button*> tabButtons;
  // Tabs step by 246, the width of 230 plus a gap of 16. The fourth spans 738 to 968, which is
  // exactly the panel's width, so a fifth tab needs a wider panel as well.
  for (int i = 0; i < 4; ++i) {
    auto* tab = kit.Button(tabs, tabDefs[i].name, Tr(engine, tabDefs[i].key, tabDefs[i].fallback),
                           Tone::Neutral, {{0, 0.5f}, {i * 246.0f, 0}, {230, 100}});
    SceneObject* on = kit.Node(&tab->Object(), "Selected", {});
    on->GetComponent<ui::RectTransform>()->Stretch(-6, -6, -6, -6);
    auto* ring = on->AddComponent<ui::Image>();
    ring->color = Color(0, 0, 0, 0);
    ring->outlineWidth = 7;
    ring->outlineColor = st.colors.secondary;
    ring->cornerRadius = 32;
    ring->raycastTarget = false;
    top->tabFocus.push_back(on);
    tabButtons.push_back(tab);
  }
  auto* note =
      kit.Label(screen, "PaintOnly", Tr(engine, "paintOnly", "This vehicle keeps its own wheels and weapon"),
                st.type.caption, st.colors.textLight, {{1, 0}, {-40, 290}, {900, 44}}, ui::TextAlign::Right);
  note->outlineWidth = 3;
  note->outlineColor = Color::Hex(0x1C4F9C);
  note->Object().SetActive(false);

  // The items.
  SceneObject* shelf = &Card(kit, screen, "ItemShelf", {{0.5f, 1}, {-250, -30}, {1300, 290}})->Object();
  // The content starts one tile wide. ItemRow then replaces the width as tiles come and go, and
  // leaves the height alone.
  ui::ScrollView* view = kit.ScrollView(shelf, "Items", {{0.5f, 0.5f}, {0, 0}, {1240, 250}},
                                        {kItem.x, kItem.y + 20}, true, false);
  // Cleared so that the shelf's card shows behind the tiles.
  if (auto* bg = view->Object().GetComponent<ui::Image>()) bg->color = Color(0, 0, 0, 0);
  auto* row = screen->AddComponent<ItemRow>();
  row->content = view->content;
  auto* list = screen->AddComponent<CustomizationList>();
  list->itemList = b.content.shopLists;
  list->listItemObject = BuildItem;
  list->content = &view->content->Object();
  list->vehicleSelector = b.selector;
  manager->customizationList = list;
  // The "0" stands in for a price: the list is given the button and its label below, and the
  // button starts hidden.
  auto* buy =
      kit.Button(screen, "BuyItemButton", "0", Tone::Primary, {{1, 1}, {-40, -110}, {420, 130}}, Icon::Coin);
  auto* buyHint = kit.Label(&buy->Object(), "Hint", Tr(engine, "buy", "BUY"), st.type.caption,
                            st.colors.textLight, {{0.5f, 0}, {0, -44}, {420, 40}});
  buyHint->outlineWidth = 3;
  buyHint->outlineColor = Color::Hex(0x1C4F9C);
  list->buyButton = buy;
  list->priceText = ButtonLabel(buy);
  buy->Object().SetActive(false);
  Ref<CustomizationManager> m(manager);
  buy->onClick.AddPersistentListener([m] {
    if (m) m->OnBuyClick();
  });

  // The lambda below is copied into four tab listeners and the shown hook, which outlive this
  // function, so it captures Refs and tests each before use.
  Ref<CustomizationList> listRef(list);
  Ref<CustomizationTopPanel> topRef(top);
  Ref<SceneObject> noteRef(&note->Object());
  Ref<VehicleSelector> sel(b.selector);
  // The one path for changing category, keeping the list, the tab rings and the note in step. The
  // note shows for vehicle index 4 on any tab but paint: WHEELS shows it, PAINT hides it, and so
  // does a missing selector.
  auto choose = [listRef, topRef, noteRef, sel](int category) {
    if (listRef) listRef->ChangeCategory(category);
    if (topRef) topRef->Refresh(category);
    if (noteRef) noteRef->SetActive(sel && sel->activeVehicle == 4 && category != 0);
  };
  for (int i = 0; i < 4; ++i) tabButtons[i]->onClick.AddPersistentListener([choose, i] { choose(i); });
  auto* shown = screen->AddComponent<ShownHook>();
  // Opens on paint when the screen is shown, whichever tab was left selected before.
  shown->onShown = [choose] { choose(0); };

  // Back to the garage; a previewed item not owned comes off the model.
  Ref<MenuAnimator> menu(b.menu);
  BackButton(kit, screen, [menu, m] {
    if (m) m->LoadOwnedCustoms();
    if (menu) menu->SetStage(kGarageStage);
  });
  return screen;
}

}  // namespace ridgeline::screens
