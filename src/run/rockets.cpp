/*
 * Fires rockets and bombs from the vehicle and blows them up on contact. Outside the menu,
 * RocketSpawner registers itself with the HUD's RocketButton, which takes the weapon from the
 * saved customization, paces the shots and calls Shoot or ShootBomb. Launch creates the projectile
 * at spawnPoint with a limited lifetime. RocketController gives it its impulses at Start, and at
 * the first collision spawns the explosion, pushes nearby bodies away and destroys the projectile.
 */
#include "run/rockets.h"

#include <algorithm>
#include <set>

#include "core/data_manager.h"
#include "core/partners.h"
#include "core/scene_management.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "run/in_game_canvases.h"

namespace ridgeline {

namespace {
Routine RemoveLater(Engine& engine, Ref<SceneObject> object, float seconds) {
  co_await WaitSeconds{seconds};
  // The object may be gone before its time is up, as when a rocket explodes, so the reference is
  // tested after the wait.
  if (object) engine.Destroy(object.get());
}
}  // namespace

void RemoveAfter::Start() { StartRoutine(RemoveLater(GetEngine(), Ref<SceneObject>(&Object()), seconds)); }

void RocketButton::Awake() {
  shootDelay = 0.5f;
  activeVehicle = SceneManagement::instance ? SceneManagement::instance->vehicle : 0;
}

// Relies on activeVehicle from Awake. weaponID stays 0 when there is no data manager, when the
// vehicle index is out of range or when the vehicle has fewer than four customization categories.
void RocketButton::Start() {
  weaponID = 0;
  if (auto dm = DataManager::instance) {
    const auto& vehicles = dm->data.vehicles;
    if (activeVehicle >= 0 && activeVehicle < static_cast<int32_t>(vehicles.size())) {
      const auto& categories = vehicles[static_cast<size_t>(activeVehicle)].customization;
      if (categories.size() > 3) weaponID = categories[3].active;
    }
  }
  const bool shown = Armed(weaponID, activeVehicle);
  for (auto* b : {button1.get(), button2.get()})
    if (b) b->SetActive(shown);
  // Bombs wait twice as long as the 0.5 s set in Awake.
  if (weaponID == static_cast<int32_t>(WeaponItem::Bomb)) shootDelay = 1.0f;
}

void RocketButton::Shoot() {
  if (!canShoot) return;
  RocketSpawner* launcher = rocketSpawner.get();
  if (weaponID == static_cast<int32_t>(WeaponItem::Bomb) && launcher) launcher->ShootBomb();
  // The two tests are independent: on kArmedVehicle with the bomb chosen, one press drops a bomb
  // and also fires a rocket. The shot is used up even when no launcher has registered.
  if ((weaponID == static_cast<int32_t>(WeaponItem::Rocket) || activeVehicle == kArmedVehicle) && launcher)
    launcher->Shoot();
  canShoot = false;
}

void RocketButton::Update() {
  if (auto* in = GetEngine().FindSystem<InputSystem>();
      in && (in->GetGamepadButtonDown(kGamepadSouth) || in->GetKeyDown(Key::Space) || in->GetKeyDown(Key::F)))
    Shoot();
  // The timer runs whether or not a shot was fired, so each shootDelay window allows one shot.
  // With a 0.5 s delay, a shot 0.4 s into the window can be followed by another 0.1 s later.
  timer += GetEngine().GetTime().deltaTime;
  if (timer >= shootDelay) {
    timer = 0.0f;
    canShoot = true;
  }
}

void RocketSpawner::Start() {
  auto flow = SceneManagement::instance;
  if (flow && flow->isMenu) return;
  if (auto* hud = GetEngine().FindComponent<InGameCanvases>(true); hud && hud->rocketButtons)
    hud->rocketButtons->rocketSpawner = this;
}

// Returns null when the template or the spawn point is not set; the callers count only launches
// that produced an object.
SceneObject* RocketSpawner::Launch(const ObjectTemplate& what, const char* name) {
  if (!what || !spawnPoint) return nullptr;
  Engine& e = GetEngine();
  SceneObject* o = e.Instantiate(what, name, spawnPoint->Position(), spawnPoint->Rotation());
  // Removes a projectile that never hits anything.
  o->AddComponent<RemoveAfter>()->seconds = 5.0f;
  // It leaves from inside the vehicle's outline: the launching vehicle is not what it hits first.
  if (auto* physics = PhysicsSystem::Of(*this)) {
    SceneObject* vehicle = &Object();
    auto own = vehicle->GetComponentsInChildren<Collider>(true);
    // Ignoring works on pairs, so every projectile collider is matched with every vehicle
    // collider: 2 and 6 make 12 pairs. The vehicle's colliders are looked up from this component's
    // own object downwards.
    for (Collider* mine : o->GetComponentsInChildren<Collider>(true))
      for (Collider* v : own) physics->IgnoreCollision(*mine, *v);
  }
  return o;
}

void RocketSpawner::Shoot() {
  if (SoundPlayer::current) SoundPlayer::current->Play("shoot");
  if (Launch(rocketObject, "Rocket")) ++rocketsFired;
  if (shootParticles && spawnPoint) {
    SceneObject* flash = GetEngine().Instantiate(shootParticles, "Muzzle flash", spawnPoint->Position(),
                                                 spawnPoint->Rotation());
    flash->AddComponent<RemoveAfter>()->seconds = 5.0f;
  }
}

void RocketSpawner::ShootBomb() {
  if (SoundPlayer::current) SoundPlayer::current->Play("bomb");
  if (Launch(bombObject, "Bomb")) ++bombsDropped;
}

void RocketController::Start() {
  if (!rb) rb = Object().GetComponent<RigidBody>();
  if (!rb) return;
  const Quat q = Object().Rotation();
  rb->AddForce(Forward(q) * speed, ForceMode::Impulse);
  // The upward kick is half of speedUP: a value of 4 gives an impulse of 2. Both impulses follow
  // the projectile's own rotation, so a tilted launcher tilts the whole path.
  rb->AddForce(Up(q) * (0.5f * speedUP), ForceMode::Impulse);
}

void RocketController::OnCollisionEnter(const Collision&) {
  // Further contacts can be reported before the destruction takes effect; the flag keeps it to one
  // explosion.
  if (exploded) return;
  exploded = true;
  Engine& e = GetEngine();
  if (explosionParticles) {
    SceneObject* boom =
        e.Instantiate(explosionParticles, "Explosion", Object().Position(), Object().Rotation());
    boom->AddComponent<RemoveAfter>()->seconds = 5.0f;
  }
  // Comes before Destroy because it still needs this object's position and body.
  KnockBack();
  e.Destroy(&Object());
}

void RocketController::KnockBack() {
  auto* physics = PhysicsSystem::Of(*this);
  if (!physics) return;
  const Vec3 centre = Object().Position();
  // A body with several colliders is pushed once.
  std::set<RigidBody*> pushed;
  for (Collider* c : physics->OverlapSphere(centre, radius, QueryTriggers::Ignore)) {
    RigidBody* body = c->AttachedRigidbody();
    // Colliders without a body, the projectile itself and kinematic bodies are passed over, so a
    // FallingRock that is still held stays in place. The insert comes last and fails for a body
    // already pushed.
    if (!body || body == rb.get() || body->IsKinematic() || !pushed.insert(body).second) continue;
    body->AddExplosionForce(expForce, centre, radius);
  }
}

}  // namespace ridgeline
