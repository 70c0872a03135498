/*
 * Applies paint, wheels and weapon to one vehicle model. The look arrives either through the
 * customization manager, which calls the Change methods on the model registered with it, or from
 * ApplySaved, which reads the save and the model's own items without a manager. Both ways end in
 * the same Change methods.
 */
#include "economy/customize_vehicle.h"

#include "economy/customization.h"
#include "economy/economy_common.h"

namespace ridgeline {

void CustomizeVehicle::Awake() {
  customizationManager = CustomizationManager::instance;
  // Registration has to come first: LoadOwnedCustoms works through the manager's customizeVehicle
  // and would otherwise reach another model or none.
  if (customizationManager) customizationManager->customizeVehicle = this;
  // The menu applies the items of the vehicle on show; a model of another vehicle (or one made
  // without the menu) applies its own.
  if (customizationManager && customizationManager->ActiveVehicle() == vehicle) {
    customizationManager->LoadOwnedCustoms();
  } else {
    ApplySaved();
  }
}

void CustomizeVehicle::OnEnable() {
  // A model shown again takes the previews back from whichever model registered last.
  if (customizationManager) customizationManager->customizeVehicle = this;
}

void CustomizeVehicle::ChangeColors(const Color& main, const Color& accent) {
  if (mainMaterial) mainMaterial->SetColor("_Color", main);
  if (accentMaterial) accentMaterial->SetColor("_Color", accent);
}

void CustomizeVehicle::ChangeTexture(const std::shared_ptr<Texture>& texture) {
  if (mainMaterial) mainMaterial->SetTexture("_MainTex", texture);
}

void CustomizeVehicle::ChangeWheels(const std::shared_ptr<Mesh>& mesh) {
  // A wheel type without a mesh keeps the current wheels.
  if (!mesh) return;
  for (auto& holder : wheelsMesh)
    if (holder) holder->SetMesh(mesh);
}

void CustomizeVehicle::ChangeWheelsSize(const VehicleCustomization::WheelSize& wheelSize, int /*id*/) {
  // The visible wheels are scaled before the physics check, so a preview without physics still
  // changes size.
  for (auto& t : wheelsTransform)
    if (t) t->SetLocalScale({wheelSize.scale, wheelSize.scale, wheelSize.scale});
  if (!setWheel) return;
  // The wheel list alternates the sides, the left (negative x) first.
  for (size_t i = 0; i < wheelCount; ++i) {
    // An x offset of 0.1 becomes -0.1 for wheels 0 and 2 and 0.1 for wheels 1 and 3.
    float sign = i % 2 == 0 ? -1.0f : 1.0f;
    setWheel(i, {wheelSize.offset.x * sign, wheelSize.offset.y, wheelSize.offset.z}, wheelSize.colliderSize);
  }
}

void CustomizeVehicle::ChangeWeapon(int id) {
  // Shows at most one weapon; an id outside the list hides them all.
  for (size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i]) weapons[i]->SetActive(static_cast<int>(i) == id);
}

void CustomizeVehicle::ApplySaved() {
  Data* d = economy::LiveData();
  if (!items || !d || vehicle < 0 || vehicle >= static_cast<int>(d->vehicles.size())) return;
  const auto& saved = d->vehicles[vehicle].customization;
  // A category missing from the save counts as item 0, and an item outside the model's list is
  // skipped by the range checks below.
  auto active = [&](size_t c) { return c < saved.size() ? saved[c].active : 0; };
  if (int p = active(0); p >= 0 && p < static_cast<int>(items->paints.size())) {
    const auto& paint = items->paints[p];
    if (paint.texture) {
      ChangeTexture(paint.texture);
    } else {
      ChangeColors(paint.PrimaryColor, paint.SecondaryColor);
    }
  }
  if (vehicle == 4) return;  // the tank's wheels and weapon are its own
  if (int w = active(1); w >= 0 && w < static_cast<int>(items->wheelTypes.size()))
    ChangeWheels(items->wheelTypes[w].wheelObject);
  if (int s = active(2); s >= 0 && s < static_cast<int>(items->wheelSizes.size()))
    ChangeWheelsSize(items->wheelSizes[s], s);
  ChangeWeapon(active(3));
}

}  // namespace ridgeline
