// Customization: tapping, previewing and buying items, and what each category does to a model.
#include "economy/customization.h"

#include <gmock/gmock.h>

#include "economy/economy_fixture.h"

namespace ridgeline {
namespace {

// Builds a manager, a shop list and a four-wheeled model in code, then drives them through the
// manager's and list's own calls. A tap goes through Select, which dresses the model and either
// puts an owned item in use or offers it for sale. OnBuyClick then pays for the item last tapped,
// so a tap must come first. Results are read in three places: the live tree, the tree parsed back
// from the store, and the model's materials, meshes and recorded wheel settings. The selector's
// active vehicle decides whose items are meant.
class Customization : public test::EconomyTest {
 protected:
  Customization() {
    selector = engine.CreateObject("Selector")->AddComponent<VehicleSelection>();
    engine.HoldWake();
    manager = engine.CreateObject("Manager")->AddComponent<CustomizationManager>();
    engine.ReleaseWake();
    manager->vehicleSelector = selector;
    // Paints 0 and 1 carry colours and no texture, paint 2 a texture and default colours. The
    // paint test relies on this split to see which half of a material a change touches.
    VehicleCustomization looks;
    looks.paints = {{Color(1, 0, 0), Color(0, 1, 0), nullptr},
                    {Color(0, 0, 1), Color(1, 1, 0), nullptr},
                    {Color(), Color(), texture}};
    wheelA = std::make_shared<Mesh>(meshes::Box(Vec3(1)));
    wheelB = std::make_shared<Mesh>(meshes::Box(Vec3(2)));
    looks.wheelTypes = {{wheelA}, {wheelB}};
    looks.wheelSizes = {{1.0f, 0.4f, Vec3(0)}, {1.3f, 0.52f, Vec3(0.1f, 0.02f, 0.0f)}};
    looks.weapons = {false, true};
    // The six vehicles get copies of the same looks, but the copies share the mesh pointers, so
    // comparing a wheel with wheelA or wheelB works for any vehicle.
    manager->vehicleCustomizations.assign(6, looks);

    list = Object("List")->AddComponent<CustomizationList>();
    CustomizationShopList shop;
    shop.category.resize(4);
    // In each category item i costs i * 500, so the three items cost 0, 500 and 1000. The coin
    // amounts in the tests are chosen around these prices.
    for (int c = 0; c < 4; ++c)
      for (int i = 0; i < 3; ++i) shop.category[c].items.push_back({ItemIcon{}, i * 500});
    list->itemList.assign(6, shop);
    list->content = Object("Content");
    list->buyButton = Button("Buy");
    list->priceText = Label("Price");
    list->vehicleSelector = selector;
    // Stands in for an entry's layout: the list runs it on a fresh root, which must leave with its
    // focus, lock and cost parts bound.
    list->listItemObject = [](SceneObject& root) {
      root.AddComponent<ui::RectTransform>();
      auto* item = root.AddComponent<CustomizationListItem>();
      for (const char* n : {"Focus", "Lock"}) {
        SceneObject* o = root.GetEngine().CreateObject(n, &root);
        (std::string(n) == "Focus" ? item->focus : item->locked) = o;
      }
      SceneObject* cost = root.GetEngine().CreateObject("Cost", &root);
      item->costText = cost->AddComponent<ui::Text>();
    };
    manager->customizationList = list;

    model = engine.CreateObject("Model");
    // Waking is held until the materials, wheels, weapons and setWheel are bound, because the
    // model puts on the saved items as it starts.
    engine.HoldWake();
    look = model->AddComponent<CustomizeVehicle>();
    look->mainMaterial = std::make_shared<Material>();
    look->accentMaterial = std::make_shared<Material>();
    for (int i = 0; i < 4; ++i) {
      SceneObject* w = engine.CreateObject("Wheel" + std::to_string(i), model);
      look->wheelsTransform.push_back(w);
      look->wheelsMesh.push_back(w->AddComponent<MeshRenderer>(wheelA, std::make_shared<Material>()));
    }
    look->wheelCount = 4;
    // Records what the model asks for per wheel. The index goes straight into arrays of four, so
    // it must stay below wheelCount.
    look->setWheel = [this](size_t i, const Vec3& offset, float radius) {
      offsets[i] = offset;
      radii[i] = radius;
    };
    for (int i = 0; i < 2; ++i)
      look->weapons.push_back(engine.CreateObject("Weapon" + std::to_string(i), model));
    engine.ReleaseWake();
    Frames();
  }
  // A reference into the live tree: writing through it changes the game's data at once but stores
  // nothing.
  VehicleData::CustomizationData& Item(int category, int vehicle = 0) {
    return Live().vehicles[vehicle].customization[category];
  }
  // Entries that are hidden or waiting to be destroyed may still be children of the content, so
  // they are left out of the count.
  int Entries() const {
    int n = 0;
    for (size_t i = 0; i < list->content->ChildCount(); ++i)
      n += list->content->Child(i)->ActiveSelf() && !list->content->Child(i)->DestroyPending() ? 1 : 0;
    return n;
  }

  std::shared_ptr<Texture> texture = std::make_shared<Texture>(1, 1, std::vector<uint32_t>{0xffffffffu});
  std::shared_ptr<Mesh> wheelA, wheelB;
  VehicleSelection* selector;
  CustomizationManager* manager;
  CustomizationList* list;
  SceneObject* model;
  CustomizeVehicle* look;
  Vec3 offsets[4];
  float radii[4] = {};
};

TEST_F(Customization, AModelRegistersAndWearsTheSavedItems) {
  // The fixture never assigns customizeVehicle; the model has put itself there.
  EXPECT_EQ(manager->customizeVehicle.get(), look);
  EXPECT_EQ(look->mainMaterial->GetColor("_Color"), Color(1, 0, 0));
  EXPECT_EQ(look->accentMaterial->GetColor("_Color"), Color(0, 1, 0));
  EXPECT_TRUE(look->weapons[0]->ActiveSelf());
  EXPECT_FALSE(look->weapons[1]->ActiveSelf());
}

TEST_F(Customization, TappingAnOwnedItemPutsItInUseAndStoresIt) {
  // Items 0 and 1 are owned and 2 is not, so tapping 1 takes the path that needs no purchase.
  Item(0).item = {true, true, false};
  list->ChangeCategory(0);
  manager->Select(1);
  EXPECT_EQ(Item(0).active, 1);
  EXPECT_EQ(Stored().vehicles[0].customization[0].active, 1);
  EXPECT_FALSE(list->buyButton->Object().ActiveSelf());
  EXPECT_EQ(look->mainMaterial->GetColor("_Color"), Color(0, 0, 1));
}

TEST_F(Customization, TappingALockedItemPreviewsItAndOffersIt) {
  list->ChangeCategory(1);
  // One coin short of item 1's 500: the buy button must appear, yet refuse a press.
  Live().player.Money(499);
  manager->Select(1);
  EXPECT_EQ(look->wheelsMesh[0]->GetMesh(), wheelB) << "previewed on the model";
  EXPECT_EQ(Item(1).active, 0) << "the item in use stays";
  EXPECT_TRUE(list->buyButton->Object().ActiveSelf());
  EXPECT_FALSE(list->buyButton->interactable);
  EXPECT_EQ(list->priceText->GetText(), "500");
  EXPECT_TRUE(test::EconomyTest::Saved()) << "stored, unchanged";
  // Leaving the screen takes the preview off.
  manager->LoadOwnedCustoms();
  EXPECT_EQ(look->wheelsMesh[0]->GetMesh(), wheelA);
}

TEST_F(Customization, BuyingWithExactlyThePriceOwnsItAndPutsItInUse) {
  list->ChangeCategory(2);
  manager->Select(2);
  Live().player.Money(1000);
  // The coins were set after the tap, so the button is evaluated again with item 2's price before
  // the purchase.
  list->RefreshBuyButton(false, 1000);
  manager->OnBuyClick();
  Data stored = Stored();
  EXPECT_EQ(stored.player.Money(), 0);
  EXPECT_TRUE(stored.vehicles[0].customization[2].item[2]);
  EXPECT_EQ(stored.vehicles[0].customization[2].active, 2);
  EXPECT_FALSE(list->buyButton->Object().ActiveSelf());
  // The purchase rebuilds the entries; a frame lets the old ones go before they are counted.
  Frames();
  ASSERT_EQ(Entries(), 3);
  EXPECT_TRUE(list->list[2]->focus->ActiveSelf());
  EXPECT_FALSE(list->list[2]->locked->ActiveSelf());
  // Not enough coins: the press is ignored.
  manager->Select(1);
  manager->OnBuyClick();
  // The first purchase took the wallet from 1000 to 0, and item 1 costs 500.
  EXPECT_FALSE(Item(2).item[1]);
}

TEST_F(Customization, SwitchingCategoryRebuildsTheList) {
  // Two items here against three in category 0, so a leftover entry would show in the count.
  list->itemList[0].category[3].items.resize(2);
  list->ChangeCategory(0);
  Frames();
  EXPECT_EQ(Entries(), 3);
  list->ChangeCategory(3);
  Frames();
  EXPECT_EQ(Entries(), 2) << "no entry of the previous category is left";
  EXPECT_EQ(list->list.size(), 2u);
}

TEST_F(Customization, TextureAndColourPaintsLeaveEachOtherAlone) {
  manager->ChangePaint(2);
  EXPECT_EQ(look->mainMaterial->GetTexture("_MainTex"), texture);
  EXPECT_EQ(look->mainMaterial->GetColor("_Color"), Color(1, 0, 0)) << "the colours stay";
  manager->ChangePaint(1);
  EXPECT_EQ(look->mainMaterial->GetColor("_Color"), Color(0, 0, 1));
  EXPECT_EQ(look->mainMaterial->GetTexture("_MainTex"), texture) << "the texture stays";
}

TEST_F(Customization, AWheelSizeMirrorsItsOffsetSideBySide) {
  manager->ChangeWheelsSize(1);
  // Size 1 has the offset x 0.1. Even wheels take it negated and odd ones as it is, while y stays
  // 0.02 on both sides.
  const float xs[4] = {-0.1f, 0.1f, -0.1f, 0.1f};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(offsets[i].x, xs[i]);
    EXPECT_FLOAT_EQ(offsets[i].y, 0.02f);
    EXPECT_FLOAT_EQ(radii[i], 0.52f);
    EXPECT_FLOAT_EQ(look->wheelsTransform[i]->LocalScale().x, 1.3f);
  }
}

TEST_F(Customization, TheTankTakesPaintOnly) {
  // Vehicle 4 has the same looks as the others, so a wheel or weapon change that got through would
  // be visible. The 0.4 radius checked below is size 0's, set when the model started.
  selector->activeVehicle = 4;
  manager->ChangeWheels(1);
  manager->ChangeWheelsSize(1);
  manager->ChangeWeapon(1);
  EXPECT_EQ(look->wheelsMesh[0]->GetMesh(), wheelA);
  EXPECT_FLOAT_EQ(radii[0], 0.4f);
  EXPECT_FALSE(look->weapons[1]->ActiveSelf());
  manager->ChangePaint(1);
  EXPECT_EQ(look->mainMaterial->GetColor("_Color"), Color(0, 0, 1));
}

}  // namespace
}  // namespace ridgeline
