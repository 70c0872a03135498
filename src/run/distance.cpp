/*
 * Two counters measure a run in different ways, and ScoreCounter compares the final figure with
 * the active world's stored best. The checkpoint counter projects the position onto the chain's
 * segments, while the simple one adds up the movement of each physics step. Neither distance ever
 * goes down.
 */
#include "run/distance.h"

#include "core/data_manager.h"
#include "core/prefs.h"
#include "core/stored_keys.h"
#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "run/ghost.h"

namespace ridgeline {

void CheckpointDistanceCounter::Start() {
  // Any one marker is enough, as its parent is the whole chain. Without one the counter switches
  // itself off and its distance stays 0.
  auto* marker = GetEngine().FindComponent<Checkpoint>();
  if (!marker || !marker->Object().Parent()) {
    SetEnabled(false);
    return;
  }
  checkpoints = marker->Object().Parent();
}

void CheckpointDistanceCounter::Update() {
  if (!checkpoints) return;
  const SceneObject& chain = *checkpoints;
  const size_t n = chain.ChildCount();
  const Vec3 here = Object().Position();
  size_t start = 0;
  float sum = 0.0f;
  bool cached = passedChain_ == &chain && passedCount_ < n;
  // A checkpoint made active again within the cached run voids the cache, and the chain is then
  // summed from its start.
  for (size_t i = 0; cached && i < passedCount_; ++i) cached = !chain.Child(i)->ActiveSelf();
  if (cached) {
    start = passedCount_;
    sum = passedSum_;
  } else {
    passedChain_ = &chain;
    passedCount_ = 0;
    passedSum_ = 0.0f;
  }
  for (size_t i = start; i < n; ++i) {
    SceneObject* current = chain.Child(i);
    // The last checkpoint is paired with itself, giving length 0 and t = 0, so it never counts as
    // passed and stays active.
    SceneObject* next = i + 1 < n ? chain.Child(i + 1) : current;
    Vec3 a = current->Position();
    Vec3 b = next->Position();
    if (!current->ActiveSelf()) {
      sum += glm::length(b - a);
      // Extend the cached run of leading passed checkpoints; the last one stays out so the loop
      // still reaches it.
      if (i == passedCount_ && i + 1 < n) {
        passedCount_ = i + 1;
        passedSum_ = sum;
      }
      continue;
    }
    Vec2 d(b.x - a.x, b.z - a.z);
    float length = glm::length(d);
    Vec2 u = length > 0.00001f ? d / length : Vec2(0.0f);
    // How far along the segment the vehicle is, ignoring height and sideways offset. On a 100 long
    // segment, t = 30 adds 30, t = -10 adds 0, and t = 130 adds 100 and marks the checkpoint
    // passed.
    float t = glm::dot(Vec2(here.x - a.x, here.z - a.z), u);
    bool passed = t - length > 0.0f;
    sum += std::clamp(t, 0.0f, length);
    if (!passed) break;
    current->SetActive(false);
  }
  // Driving back shrinks the sum but not the distance already reached.
  if (sum > distance_) distance_ = sum;
}

void SimpleDistanceCounter::Start() {
  if (!body) body = &Object();
  Vec3 p = body->Position();
  // Without this the first step would count the way from the world's origin.
  previous = Vec2(p.x, p.z);
}

void SimpleDistanceCounter::FixedUpdate() {
  if (!body) return;
  Vec3 p = body->Position();
  Vec2 now(p.x, p.z);
  distance_ += glm::length(now - previous);
  previous = now;
}

void ScoreCounter::Count(int32_t distance) {
  auto dm = DataManager::instance;
  const std::string& world = GetEngine().ActiveSceneName();
  auto* recorder = GetEngine().FindComponent<GhostRecorder>();
  LevelData* level = nullptr;
  if (dm)
    for (auto& l : dm->data.levels)
      if (l.name == world) {
        level = &l;
        break;
      }
  // An equal distance is no record. The ghost is saved along with a new best, so the two belong to
  // the same run.
  if (level && level->score < distance) {
    level->score = distance;
    dm->SaveData();
    if (recorder) recorder->Save();
    log::Info("new record");
    return;
  }
  // Without a new record the ghost is still saved if this world has none yet.
  if (recorder && !Prefs(*this).HasKey(keys::GhostKey(world))) recorder->Save();
}

}  // namespace ridgeline
