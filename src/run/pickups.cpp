/*
 * Catches coins and fuel cans for the vehicle and flies them in. ItemCollector's OnTriggerEnter
 * tells items apart by tag, pays or refuels at once, and passes the item to AbsorbItem, which
 * reparents and lists it. Update then moves the listed items towards targetCoinPos, destroys them
 * on arrival and trims the list from the front. MagnetRelay sends its own box's hits down the same
 * path. Coins set their own height above the ground at Start and can climb a ladder of values.
 */
#include "run/pickups.h"

#include <algorithm>
#include <cmath>

#include "core/counters.h"
#include "core/data_manager.h"
#include "core/partners.h"
#include "core/prefs.h"
#include "core/stored_keys.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"
#include "platform/services/device.h"
#include "platform/services/services.h"
#include "rewards/daily_rewards_manager.h"
#include "run/fuel_tank.h"
#include "run/in_game_canvases.h"

namespace ridgeline {

Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  // A point at the origin has no direction to turn from, so the blend is a straight line.
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  Vec3 da = a / la, db = b / lb;
  float cosAngle = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
  float angle = std::acos(cosAngle);
  Vec3 dir;
  // Nearly parallel directions would divide by a sine close to zero below.
  if (angle < 1e-4f) {
    dir = glm::normalize(da + (db - da) * t);
  } else {
    // From (2,0,0) to (0,4,0) at t = 0.5 the angle is 90 degrees and both weights are 0.707; the
    // length blends to 3, giving about (2.12, 2.12, 0).
    float s = std::sin(angle);
    dir = (std::sin((1 - t) * angle) / s) * da + (std::sin(t * angle) / s) * db;
  }
  return dir * (la + (lb - la) * t);
}

void Coin::Start() {
  Vec3 p = Object().Position();
  float ground = 0.0f;  // no ground below: the world's zero level
  if (auto* physics = PhysicsSystem::Of(*this)) {
    RaycastHit hit;
    // The ray starts 1000 above the coin, so a coin placed below the surface still finds it.
    // Triggers are ignored, so only solid colliders count as ground.
    if (physics->Raycast(p + Vec3(0, 1000.0f, 0), Vec3(0, -1, 0), std::numeric_limits<float>::infinity(),
                         &hit, QueryTriggers::Ignore))
      ground = hit.point.y;
  }
  Object().SetPosition(Vec3(p.x, ground + distanceToGround, p.z));
}

void Coin::SetToHigherValue() {
  if (GetEngine().Random().Range(0, 3) != 0) return;
  auto step = std::find(ladder.begin(), ladder.end(), value);
  if (step == ladder.end() || step + 1 == ladder.end()) return;
  // On the ladder 10, 50, 100, 500 a coin of 50 sits at index 1, so look is 2 and the value
  // becomes 100. If materials has no entry there, the value still rises and the look stays.
  size_t look = static_cast<size_t>(step - ladder.begin()) + 1;
  value = ladder[look];
  if (mesh && look < materials.size() && materials[look]) mesh->SetSharedMaterial(materials[look]);
}

void ItemCollector::Start() {
  audioManager = SoundPlayer::current;
  dataManager = DataManager::instance;
  fuelTank = GetEngine().FindComponent<FuelTank>();
  inGameCanvases = GetEngine().FindComponent<InGameCanvases>();
  vibration = Prefs(*this).GetInt(keys::VIBRATION, 0) == 1;
}

int32_t ItemCollector::Payout(int32_t value) const {
  auto* rewards = DailyRewardsManager::Instance.get();
  if (!rewards || !dataManager || !rewards->HasMultiplier()) return value;
  // Nearest whole number, halves to the even neighbour.
  double paid = std::nearbyint(static_cast<double>(dataManager->data.multiplierData.reward.x) * value);
  // A multiplier from a damaged save must not make a coin worth more than a count can hold.
  if (!std::isfinite(paid)) return value;
  return static_cast<int32_t>(std::clamp(paid, 0.0, static_cast<double>(INT32_MAX)));
}

void ItemCollector::OnTriggerEnter(Collider& other) {
  SceneObject& item = other.Object();
  if (item.DestroyPending()) return;
  Device* device = GetEngine().GetServices() ? GetEngine().GetServices()->device : nullptr;
  if (item.CompareTag("coin")) {
    // The same coin touching both the collector and the magnet box is caught once.
    if (item.Parent() == &Object()) return;
    if (audioManager) audioManager->PlayCoin();
    auto* coin = item.GetComponent<Coin>();
    // An item tagged as a coin but without a Coin component counts as 10.
    int32_t v = Payout(coin ? coin->value : 10);
    if (dataManager) dataManager->data.player.AddMoney(v);
    if (inGameCanvases) inGameCanvases->collectedMoney = SaturatingAdd(inGameCanvases->collectedMoney, v);
    if (vibration && device) device->Vibrate(50);
  } else if (item.CompareTag("fuel")) {
    if (item.Parent() == &Object()) return;
    if (audioManager) audioManager->Play("fuelCollect");
    if (fuelTank) fuelTank->Refuel();
    if (vibration && device) device->Vibrate(100);
  } else {
    // Anything else that touches the trigger must leave here, or AbsorbItem would pull it into the
    // vehicle.
    return;
  }
  AbsorbItem(item);
}

// items and coinStartPos grow together here and shrink together in Update, so their indices stay
// aligned.
void ItemCollector::AbsorbItem(SceneObject& item) {
  items.emplace_back(&item);
  // A caught item stops colliding: it is now part of the vehicle, flying in.
  for (auto* c : item.GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
  item.SetParent(&Object(), true);
  // Read after reparenting, so it is in the collector's frame, as targetCoinPos is. An item below
  // the collector's origin starts its flight at a height of 0.1, while coinStartPos keeps the
  // unraised position.
  Vec3 local = item.LocalPosition();
  coinStartPos.push_back(local);
  if (local.y < 0.0f) item.SetLocalPosition(Vec3(local.x, 0.1f, local.z));
}

void ItemCollector::Update() {
  float dt = GetEngine().GetTime().deltaTime;
  for (i = 0; i < static_cast<int>(items.size()); ++i) {
    SceneObject* item = items[i].get();
    if (!item || item->DestroyPending()) continue;
    // Each frame covers a share of the remaining way: speed 6 and a 0.02 s frame give 12 percent.
    // The item slows as it nears the target, hence the arrival distance of 0.3 below.
    Vec3 p = SlerpVector(item->LocalPosition(), targetCoinPos, speed * dt);
    item->SetLocalPosition(p);
    if (glm::length(p - targetCoinPos) < 0.3f) {
      if (audioManager) audioManager->Play("itemCollect");
      GetEngine().Destroy(item);
    }
  }
  // At most one entry goes per frame, and only from the front. Items that arrive out of order stay
  // listed as dead entries, which the loop above skips.
  if (!items.empty() && (!items.front() || items.front()->DestroyPending())) {
    items.erase(items.begin());
    coinStartPos.erase(coinStartPos.begin());
  }
}

void MagnetRelay::OnTriggerEnter(Collider& other) {
  // This is a direct call that would reach a switched-off collector too, so its state is tested
  // first.
  if (collector && collector->IsActiveAndEnabled()) collector->OnTriggerEnter(other);
}

}  // namespace ridgeline
