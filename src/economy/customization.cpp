/*
 * Drives the customization screen on top of the live save data. A tap goes from the list entry to
 * the manager's Select, then to the list's OnSelect, which previews the item on the registered
 * model, puts it in use if owned, and refreshes the buy button. A purchase goes through
 * OnBuyClick, which changes the save and rebuilds the list from it. Both sides share the manager's
 * activeCategory, and item numbers index the shop list, the saved ownership flags and the model's
 * looks alike.
 */
#include "economy/customization.h"

#include "core/partners.h"
#include "economy/economy_common.h"

namespace ridgeline {

namespace {

// Gives a pointer into the live save tree, so a write through it changes the player's data
// directly and needs only economy::Save to be stored. It is null without save data or when either
// number is out of range, which callers must test.
VehicleData::CustomizationData* Saved(int vehicle, int category) {
  Data* d = economy::LiveData();
  if (!d || vehicle < 0 || vehicle >= static_cast<int>(d->vehicles.size())) return nullptr;
  auto& c = d->vehicles[vehicle].customization;
  return category >= 0 && category < static_cast<int>(c.size()) ? &c[category] : nullptr;
}

// The saved flags may be fewer than the shop's items; an item past their end counts as not owned.
bool Owned(const VehicleData::CustomizationData* saved, int item) {
  return saved && item >= 0 && item < static_cast<int>(saved->item.size()) && saved->item[item];
}

}  // namespace

// --- Manager --------------------------------------------------------------------------------------

void CustomizationManager::Awake() {
  if (instance && instance.get() != this) {
    GetEngine().Destroy(&Object());
    return;
  }
  instance = this;
}

void CustomizationManager::OnDestroy() {
  // A duplicate destroyed by Awake also gets here, and it must not clear the reference to the
  // manager that stays.
  if (instance.get() == this) instance.reset();
}

int CustomizationManager::ActiveVehicle() const {
  return vehicleSelector ? vehicleSelector->activeVehicle : 0;
}

void CustomizationManager::Select(int selected) {
  // Remembered for OnBuyClick, which buys whatever item was selected last.
  activeItem = selected;
  if (customizationList) customizationList->OnSelect(selected);
}

void CustomizationManager::OnBuyClick() {
  if (!customizationList) return;
  Data* d = economy::LiveData();
  VehicleData::CustomizationData* saved = Saved(ActiveVehicle(), activeCategory);
  if (!d || !saved || activeItem < 0) return;
  int32_t cost = customizationList->GetCost(activeItem);
  // Money equal to the cost is enough, the same limit RefreshBuyButton uses to enable the button.
  if (d->player.Money() < cost) return;
  if (Owned(saved, activeItem)) return;  // owned already: nothing to pay for
  d->player.Money(d->player.Money() - cost);
  // The flags grow on demand: buying item 5 with 3 flags stored makes 6, with items 3 and 4 filled
  // in as not owned.
  if (activeItem >= static_cast<int>(saved->item.size())) saved->item.resize(activeItem + 1, false);
  saved->item[activeItem] = true;
  saved->active = activeItem;
  // Rebuilt only after ownership and the active item are written, because the entries' locks, the
  // highlight and the buy button are all read from the save.
  customizationList->GenerateList();
  economy::Save();
  economy::PlaySound("purchase");
}

void CustomizationManager::ChangePaint(int id) {
  int v = ActiveVehicle();
  if (!customizeVehicle || v < 0 || v >= static_cast<int>(vehicleCustomizations.size())) return;
  const auto& paints = vehicleCustomizations[v].paints;
  if (id < 0 || id >= static_cast<int>(paints.size())) return;
  // A texture takes precedence; the two colours are applied only to a paint without one.
  if (paints[id].texture) {
    customizeVehicle->ChangeTexture(paints[id].texture);
  } else {
    customizeVehicle->ChangeColors(paints[id].PrimaryColor, paints[id].SecondaryColor);
  }
}

void CustomizationManager::ChangeWheels(int id) {
  int v = ActiveVehicle();
  // Vehicle 4 keeps its own wheels and weapon, so the three changes other than paint skip it.
  if (v == 4 || !customizeVehicle || v < 0 || v >= static_cast<int>(vehicleCustomizations.size())) return;
  const auto& types = vehicleCustomizations[v].wheelTypes;
  if (id >= 0 && id < static_cast<int>(types.size())) customizeVehicle->ChangeWheels(types[id].wheelObject);
}

void CustomizationManager::ChangeWheelsSize(int id) {
  int v = ActiveVehicle();
  if (v == 4 || !customizeVehicle || v < 0 || v >= static_cast<int>(vehicleCustomizations.size())) return;
  const auto& sizes = vehicleCustomizations[v].wheelSizes;
  if (id >= 0 && id < static_cast<int>(sizes.size())) customizeVehicle->ChangeWheelsSize(sizes[id], id);
}

void CustomizationManager::ChangeWeapon(int id) {
  if (ActiveVehicle() == 4 || !customizeVehicle) return;
  customizeVehicle->ChangeWeapon(id);
}

void CustomizationManager::LoadOwnedCustoms() {
  int v = ActiveVehicle();
  // A category with no saved entry falls back to item 0. The Change methods check the ranges
  // themselves, so a saved number beyond the vehicle's items leaves that part of the model as it
  // is.
  auto active = [v](int c) {
    auto* s = Saved(v, c);
    return s ? s->active : 0;
  };
  ChangePaint(active(0));
  ChangeWheels(active(1));
  ChangeWheelsSize(active(2));
  ChangeWeapon(active(3));
}

// --- List -----------------------------------------------------------------------------------------

int CustomizationList::ActiveCategory() const {
  return CustomizationManager::instance ? CustomizationManager::instance->activeCategory : 0;
}

const std::vector<CustomizationShopList::Item>* CustomizationList::Shop() const {
  int v = vehicleSelector ? vehicleSelector->activeVehicle : 0;
  int c = ActiveCategory();
  if (v < 0 || v >= static_cast<int>(itemList.size())) return nullptr;
  const auto& cats = itemList[v].category;
  return c >= 0 && c < static_cast<int>(cats.size()) ? &cats[c].items : nullptr;
}

void CustomizationList::ChangeCategory(int category) {
  if (CustomizationManager::instance) CustomizationManager::instance->activeCategory = category;
  GenerateList();
}

void CustomizationList::GenerateList() {
  // The old entries go before the checks below, so a vehicle or category without a shop list shows
  // an empty list rather than the previous one.
  ClearList();
  const auto* shop = Shop();
  if (!shop || !content || !listItemObject) return;
  int v = vehicleSelector ? vehicleSelector->activeVehicle : 0;
  int c = ActiveCategory();
  VehicleData::CustomizationData* saved = Saved(v, c);
  for (int index = 0; index < static_cast<int>(shop->size()); ++index) {
    const auto& item = (*shop)[index];
    bool owned = Owned(saved, index);
    bool inUse = saved && index == saved->active;
    // The buy button follows the item in use, so a rebuild with no such item in the list leaves
    // the button and price as they were.
    if (inUse) RefreshBuyButton(owned, item.cost);
    SceneObject* entry = GetEngine().Instantiate(listItemObject, "Item" + std::to_string(index),
                                                 content->Position(), content->Rotation(), content.get());
    auto* listItem = entry->GetComponent<CustomizationListItem>();
    if (!listItem) continue;
    list.push_back(listItem);
    listItem->Set(c, index, item.icon, inUse, !owned, item.cost);
  }
}

void CustomizationList::OnSelect(int selected) {
  for (auto& item : list)
    if (item) item->SetFocus(item->id == selected);
  auto* m = CustomizationManager::instance.get();
  if (m) {
    // The case numbers follow the category order of the shop list: paint, wheel type, wheel size,
    // weapon.
    switch (ActiveCategory()) {
      case 0:
        m->ChangePaint(selected);
        break;
      case 1:
        m->ChangeWheels(selected);
        break;
      case 2:
        m->ChangeWheelsSize(selected);
        break;
      case 3:
        m->ChangeWeapon(selected);
        break;
      default:
        break;
    }
  }
  // Starts as locked so that a number with no entry in the list is never put in use. The answer
  // comes from the entry's own flag, set when the list was built, which is why a purchase has to
  // rebuild the list.
  bool locked = true;
  for (auto& item : list)
    if (item && item->id == selected) locked = item->isLocked;
  int v = vehicleSelector ? vehicleSelector->activeVehicle : 0;
  // A locked item is only previewed on the model; the saved choice stays and LoadOwnedCustoms will
  // bring it back.
  if (!locked)
    if (auto* saved = Saved(v, ActiveCategory())) saved->active = selected;
  RefreshBuyButton(!locked, GetCost(selected));
  economy::Save();
}

int32_t CustomizationList::GetCost(int selected) const {
  const auto* shop = Shop();
  return shop && selected >= 0 && selected < static_cast<int>(shop->size()) ? (*shop)[selected].cost : 0;
}

void CustomizationList::RefreshBuyButton(bool owned, int price) {
  if (buyButton) {
    buyButton->Object().SetActive(!owned);
    Data* d = economy::LiveData();
    // The button is shown for an unowned item even when it is too expensive, but can't be pressed:
    // at a price of 500, 499 coins disable it and 500 enable it.
    buyButton->interactable = d && d->player.Money() >= price;
  }
  if (priceText) priceText->SetText(economy::N0(GetEngine(), price));
}

void CustomizationList::ClearList() {
  list.clear();
  if (!content) return;
  // Counting up through the children works because Destroy leaves them attached until the frame
  // ends; immediate removal would shift the indices and skip entries.
  for (size_t i = 0; i < content->ChildCount(); ++i) {
    SceneObject* child = content->Child(i);
    // Hidden at once as well: the destruction itself waits for the end of the frame.
    child->SetActive(false);
    GetEngine().Destroy(child);
  }
}

// --- Entries and tabs -----------------------------------------------------------------------------

void CustomizationListItem::Set(int category_, int id_, const ItemIcon& iconTexture, bool isFocused,
                                bool isLocked_, int cost) {
  id = id_;
  category = category_;
  isLocked = isLocked_;
  if (swatch) {
    // Exactly one of the two pictures is shown, chosen by the item's swatch flag, so an entry can
    // carry both components.
    swatch->Object().SetActive(iconTexture.swatch);
    swatch->color = iconTexture.color;
    swatch->gradientEnd = iconTexture.accent;
  }
  if (icon) {
    icon->Object().SetActive(!iconTexture.swatch);
    icon->icon = iconTexture.icon;
    icon->color = iconTexture.color;
    icon->Object().SetLocalScale({iconTexture.scale, iconTexture.scale, 1});
  }
  if (focus) focus->SetActive(isFocused);
  if (locked) locked->SetActive(isLocked);
  if (costText) costText->SetText(economy::N0(GetEngine(), cost));
}

void CustomizationListItem::SetFocus(bool isFocused) {
  if (focus) focus->SetActive(isFocused);
}

void CustomizationListItem::Unlock() {
  isLocked = false;
  if (locked) locked->SetActive(false);
}

void CustomizationListItem::OnClick() {
  economy::PlaySound("button");
  // The manager records the item before the list reacts to it, so entries don't call the list
  // directly.
  if (CustomizationManager::instance) CustomizationManager::instance->Select(id);
}

void CustomizationTopPanel::Refresh(int id) {
  // An id that matches no tab turns every highlight off.
  for (size_t i = 0; i < tabFocus.size(); ++i)
    if (tabFocus[i]) tabFocus[i]->SetActive(static_cast<int>(i) == id);
}

}  // namespace ridgeline
