#pragma once
// The vehicle's weapon: a fire control on the HUD, the launcher on the vehicle, and the rocket that
// explodes on its first contact and throws every body near it away.

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/engine.h"

namespace ridgeline {

class RocketSpawner;
class RigidBody;

// Removes its object after `seconds` (launched rockets, bombs and their effects).
class RemoveAfter : public Component {
 public:
  float seconds = 5.0f;
  void Start() override;
};

// Weapon items of the customization's weapon category.
enum class WeaponItem : int32_t { None = 0, Bomb = 1, Rocket = 2 };

// The fire control on the level HUD; also the gamepad's first button and the fire keys.
class RocketButton : public Component {
 public:
  // The vehicle that always fires rockets, whatever its weapon.
  static constexpr int32_t kArmedVehicle = 4;
  RocketButton() { ReceiveHooks(kHookUpdate); }
  Ref<RocketSpawner> rocketSpawner;  // set by the launcher itself
  Ref<SceneObject> button1, button2;
  bool canShoot = false;
  float timer = 0.0f;
  float shootDelay = 0.5f;  // the reload cycle; 1 s for bombs
  int32_t weaponID = 0;
  int32_t activeVehicle = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void Shoot();
  // Whether the fire buttons show for this weapon on this vehicle.
  static bool Armed(int32_t weaponID, int32_t vehicle) { return weaponID != 0 || vehicle == kArmedVehicle; }
};

// On the vehicle: launches rockets and drops bombs from its launch point.
class RocketSpawner : public Component {
 public:
  Ref<SceneObject> spawnPoint;
  ObjectTemplate rocketObject;    // carries a RigidBody, a collider and a RocketController
  ObjectTemplate shootParticles;  // muzzle flash
  ObjectTemplate bombObject;
  int32_t rocketsFired = 0, bombsDropped = 0;  // in this run

  void Start() override;
  void Shoot();
  void ShootBomb();

 private:
  SceneObject* Launch(const ObjectTemplate& what, const char* name);
};

class RocketController : public Component {
 public:
  Ref<RigidBody> rb;
  float speed = 30.0f;     // forward impulse
  float speedUP = 4.0f;    // upward impulse, half of it applied
  float radius = 5.0f;     // blast radius, m
  float expForce = 50.0f;  // blast strength at the centre
  ObjectTemplate explosionParticles;
  bool exploded = false;

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  // Pushes every rigid body within `radius` away from the rocket (the launching vehicle too).
  void KnockBack();
};

}  // namespace ridgeline
