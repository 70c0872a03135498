#pragma once
// The customization screen: a tab per category (paint, wheel type, wheel size, weapon), the items of
// the category on screen as a list with prices and locks, and the buy button. Tapping an item previews
// it on the model; an owned one is put in use at once (and saved); buying puts it in use.

#include <memory>
#include <vector>

#include "economy/customize_vehicle.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class VehicleSelection;
class CustomizationList;

// The picture of one item: an icon in one or two colours, or a two-colour swatch, drawn at a scale.
struct ItemIcon {
  bool swatch = false;
  ui::Icon icon = ui::Icon::Star;
  ui::Color color, accent;
  float scale = 1.0f;
};

struct CustomizationShopList {
  struct Item {
    ItemIcon icon;
    int32_t cost = 0;
  };
  struct Category {
    std::string name;
    std::vector<Item> items;
  };
  std::vector<Category> category;  // paint, wheel type, wheel size, weapon
};

class CustomizationManager : public Component {
 public:
  static inline Ref<CustomizationManager> instance;
  std::vector<VehicleCustomization> vehicleCustomizations;
  Ref<VehicleSelection> vehicleSelector;
  Ref<CustomizationList> customizationList;
  Ref<CustomizeVehicle> customizeVehicle;
  int32_t activeCategory = 0;
  int32_t activeItem = 0;

  void Awake() override;
  void OnDestroy() override;
  int ActiveVehicle() const;

  void Select(int selected);
  void OnBuyClick();
  void ChangePaint(int id);
  void ChangeWheels(int id);
  void ChangeWheelsSize(int id);
  void ChangeWeapon(int id);
  void LoadOwnedCustoms();
};

class CustomizationListItem : public Component {
 public:
  int32_t id = 0;
  int32_t category = 0;
  bool isLocked = false;
  Ref<ui::Image> swatch;    // a swatch item's two colours
  Ref<ui::IconImage> icon;  // an icon item
  Ref<SceneObject> focus;   // highlight of the tapped or in-use item
  Ref<SceneObject> locked;  // lock marker
  Ref<ui::Text> costText;

  void Set(int category, int id, const ItemIcon& iconTexture, bool isFocused, bool isLocked, int cost);
  void SetFocus(bool isFocused);
  void Unlock();
  void OnClick();
};

class CustomizationList : public Component {
 public:
  std::vector<CustomizationShopList> itemList;  // per vehicle
  ObjectTemplate listItemObject;                // builds one entry (with a CustomizationListItem)
  Ref<SceneObject> content;
  Ref<ui::Button> buyButton;
  Ref<ui::Text> priceText;
  Ref<VehicleSelection> vehicleSelector;
  std::vector<Ref<CustomizationListItem>> list;

  int ActiveCategory() const;
  void ChangeCategory(int category);
  void GenerateList();
  void OnSelect(int selected);
  int32_t GetCost(int selected) const;
  void RefreshBuyButton(bool owned, int price);
  void ClearList();

 private:
  const std::vector<CustomizationShopList::Item>* Shop() const;
};

class CustomizationTopPanel : public Component {
 public:
  std::vector<Ref<SceneObject>> tabFocus;
  void Refresh(int id);
};

}  // namespace ridgeline
