#pragma once
// The look of one vehicle model, in the menu and in a run: the main and accent paint, the wheels'
// mesh and size, and which weapon model is shown. Every model registers with the customization
// manager when it is created or shown again, so the manager's previews reach the model on screen.

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/render.h"
#include "platform/scene/component.h"

namespace ridgeline {

class CustomizationManager;

// What each item of a vehicle's four categories does to its model (item i of the shop list).
struct VehicleCustomization {
  struct Paint {
    Color PrimaryColor, SecondaryColor;
    std::shared_ptr<Texture> texture;  // when set, the paint is this texture and the colours stay
  };
  struct WheelType {
    std::shared_ptr<Mesh> wheelObject;
  };
  struct WheelSize {
    float scale = 1.0f;
    float colliderSize = 0.4f;  // the wheel's radius for the physics
    Vec3 offset{0.0f};          // the suspension's extra offset; x mirrored on the left side
  };
  std::vector<Paint> paints;
  std::vector<WheelType> wheelTypes;
  std::vector<WheelSize> wheelSizes;
  std::vector<bool> weapons;
};

class CustomizeVehicle : public Component {
 public:
  std::shared_ptr<Material> mainMaterial, accentMaterial;
  std::vector<Ref<MeshRenderer>> wheelsMesh;
  std::vector<Ref<SceneObject>> wheelsTransform;
  // The physics wheels, in the vehicle's wheel order (left side first): writes a wheel's suspension
  // offset and radius. Empty on a model without physics (the menu's preview).
  size_t wheelCount = 0;
  std::function<void(size_t wheel, const Vec3& suspensionOffset, float radius)> setWheel;
  std::vector<Ref<SceneObject>> weapons;
  Ref<CustomizationManager> customizationManager;
  // The vehicle this model is, and its items, for applying the saved look without a manager (a run
  // started without the menu).
  int vehicle = 0;
  std::shared_ptr<const VehicleCustomization> items;

  void Awake() override;
  void OnEnable() override;

  void ChangeColors(const Color& main, const Color& accent);
  void ChangeTexture(const std::shared_ptr<Texture>& texture);
  void ChangeWheels(const std::shared_ptr<Mesh>& mesh);
  void ChangeWheelsSize(const VehicleCustomization::WheelSize& wheelSize, int id);
  void ChangeWeapon(int id);
  // The saved items of `vehicle`, from `items`.
  void ApplySaved();
};

}  // namespace ridgeline
