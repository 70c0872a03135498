#pragma once
// Coins and fuel cans along the road, and the vehicle's collector that catches them: a caught item pays
// at once, then flies into the collector and vanishes on arrival.

#include <memory>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

class MeshRenderer;
class Material;
class FuelTank;
class InGameCanvases;
class DataManager;
class SoundPlayer;

class Coin : public Component {
 public:
  int32_t value = 10;
  float distanceToGround = 1.0f;
  Ref<MeshRenderer> mesh;
  std::vector<int32_t> ladder;                       // the coin values, lowest first (content's)
  std::vector<std::shared_ptr<Material>> materials;  // the look of each step of the ladder

  // Settles the coin at its height above the ground below it.
  void Start() override;
  // The coin changer: one chance in three to go up one step of the ladder (10 → 50 → 100 → 500); a
  // coin on the top step, or worth no step, stays.
  void SetToHigherValue();
};

// The magnet's large catching box; disabled until the gadget switches it on.
class Magnet : public Component {};

class ItemCollector : public Component {
 public:
  ItemCollector() { ReceiveHooks(kHookUpdate); }

  Ref<SoundPlayer> audioManager;
  Ref<FuelTank> fuelTank;
  Ref<DataManager> dataManager;
  Ref<InGameCanvases> inGameCanvases;
  std::vector<Ref<SceneObject>> items;
  std::vector<Vec3> coinStartPos;
  float speed = 6.0f;
  Vec3 targetCoinPos{0.0f, 0.8f, 0.0f};
  int i = 0;
  bool vibration = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void AbsorbItem(SceneObject& item);
  // What a coin of `value` pays now (the daily multiplier, halves to even).
  int32_t Payout(int32_t value) const;
};

// Forwards the magnet box's catches to the vehicle's collector.
class MagnetRelay : public Component {
 public:
  Ref<ItemCollector> collector;
  void OnTriggerEnter(Collider& other) override;
};

// Spherical interpolation of two points seen from the origin: direction and length blend separately.
Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t);

}  // namespace ridgeline
