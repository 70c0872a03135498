/*
 * Enabling shows the arrow and rebuilds the list of objects tagged "fuel"; each frame then scans
 * that list and turns the arrow. Objects tagged later are not found until the next enable.
 */
#include "run/fuel_radar.h"

#include <limits>

#include "platform/base/math.h"
#include "platform/base/transform.h"
#include "platform/scene/engine.h"

namespace ridgeline {

namespace {
// The rotation whose forward (+Z) is `forward`, keeping `up` upward.
Quat LookRotation(const Vec3& forward, const Vec3& up) {
  // `forward` must have length 1. If it is parallel to `up`, as with a can straight overhead, the
  // cross product vanishes and the world's X axis stands in.
  Vec3 right = glm::cross(up, forward);
  if (glm::length(right) < 1e-5f) right = glm::cross(Vec3(1, 0, 0), forward);
  right = glm::normalize(right);
  const Vec3 trueUp = glm::cross(forward, right);
  return glm::quat_cast(glm::mat3(right, trueUp, forward));
}

// Depth first through the whole subtree, without asking whether an object is active.
void CollectTagged(SceneObject& o, const std::string& tag, std::vector<Ref<SceneObject>>& out) {
  if (o.CompareTag(tag)) out.emplace_back(&o);
  for (size_t i = 0; i < o.ChildCount(); ++i) CollectTagged(*o.Child(i), tag, out);
}
}  // namespace

void FuelRadar::OnEnable() {
  if (radarObject) radarObject->SetActive(true);
  fuels.clear();
  GetEngine().ForEachRoot([this](SceneObject& root) {
    CollectTagged(root, "fuel", fuels);
    return true;
  });
}

void FuelRadar::Update() {
  if (!radarObject) return;
  const Vec3 from = radarObject->Position();
  float best = std::numeric_limits<float>::infinity();
  SceneObject* nearest = nullptr;
  for (auto& f : fuels) {
    if (!f) continue;
    float d = glm::length(f->Position() - from);
    if (d < best) {
      best = d;
      nearest = f.get();
    }
  }
  // Also cleared when no can is left; the arrow then keeps its last direction.
  nearestFuel = nearest;
  if (!nearest) return;
  Vec3 to = nearest->Position() - from;
  // Normalizing a vector of almost no length would give an unusable rotation.
  if (glm::length(to) < 1e-4f) return;
  radarObject->SetRotation(LookRotation(glm::normalize(to), Vec3(0, 1, 0)));
}

}  // namespace ridgeline
