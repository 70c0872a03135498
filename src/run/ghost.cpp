/*
 * Turns a drive into stored text and back into a moving model. GhostRecorder appends one position
 * and one rotation per physics step while isRecording is set, and Save writes them as JSON under a
 * preference key made from the world name. GhostSpawner later reads that key, checks the text,
 * instantiates the model chosen by carID and hands the poses to a GhostPlayer, which applies one
 * per physics step.
 */
#include "run/ghost.h"

#include <cmath>

#include "core/prefs.h"
#include "core/scene_management.h"
#include "core/stored_keys.h"
#include "platform/base/log.h"
#include "platform/json/json.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {

std::string WriteGhost(const Ghost& ghost) { return json::Write(ghost); }

namespace {
// Far beyond any road (the longest is 20 km): a pose past it is damage, not a drive.
constexpr float kFarthest = 1e6f;
bool Reasonable(float v) { return std::isfinite(v) && std::fabs(v) <= kFarthest; }
}  // namespace

bool ReadGhost(const std::string& text, Ghost& out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Everything is parsed into a local, so out keeps its old contents on every failure path.
  Ghost g;
  json::ParseLimits limits;
  limits.maxBytes = kMaxGhostBytes;
  auto r = json::Read(text, g, limits);
  if (!r.ok) return fail(r.error);
  // Playback reads both lists with one index, bounded by the position list; a shorter rotation
  // list would be read past its end.
  if (g.position.size() != g.rotation.size()) return fail("position and rotation lists differ in length");
  for (size_t i = 0; i < g.position.size(); ++i) {
    const auto& p = g.position[i];
    if (!Reasonable(p.x) || !Reasonable(p.y) || !Reasonable(p.z))
      return fail("position[" + std::to_string(i) + "] is out of range");
    auto& q = g.rotation[i];
    if (!Reasonable(q.x) || !Reasonable(q.y) || !Reasonable(q.z) || !Reasonable(q.w))
      return fail("rotation[" + std::to_string(i) + "] is out of range");
    // A zero rotation has no direction; it is shown unrotated rather than as a pose of NaNs.
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f) q = GhostQuaternion{};
  }
  out = std::move(g);
  return true;
}

// Saving and spawning both build their key from this name, so they must agree on it; with no scene
// flow both fall back to Forest.
std::string ActiveWorldName() {
  auto flow = SceneManagement::instance;
  return SceneManagement::SceneName(flow ? flow->activeMap : SceneManagement::MapsSceneName::Forest);
}

void GhostRecorder::FixedUpdate() {
  if (!isRecording) return;
  Vec3 p = Object().Position();
  Quat q = Object().Rotation();
  ghost.position.push_back({p.x, p.y, p.z});
  ghost.rotation.push_back({q.x, q.y, q.z, q.w});
}

void GhostRecorder::Save() {
  isRecording = false;
  ghost.carID = ID;
  Prefs(*this).SetString(keys::GhostKey(ActiveWorldName()), WriteGhost(ghost));
}

// With three poses, i takes 0, 1 and 2, then the model holds the last one. Quat takes w first,
// unlike the stored x, y, z, w order, and stored values need not be of unit length, so they are
// normalized.
void GhostPlayer::FixedUpdate() {
  if (i >= lastFrame || i >= static_cast<int32_t>(ghost.position.size())) return;
  const auto& p = ghost.position[i];
  const auto& r = ghost.rotation[i];
  Object().SetPositionAndRotation(Vec3(p.x, p.y, p.z), glm::normalize(Quat(r.w, r.x, r.y, r.z)));
  ++i;
}

void GhostSpawner::TrySpawnGhost() {
  std::string key = keys::GhostKey(ActiveWorldName());
  std::string text = Prefs(*this).GetString(key, "");
  if (text.empty()) return;
  Ghost ghost;
  std::string error;
  // A damaged recording or one made with a model this build lacks shows no ghost rather than failing.
  if (!ReadGhost(text, ghost, &error)) {
    log::Warning("the stored ghost under \"", key, "\" is unreadable (", error, "); no ghost this run");
    return;
  }
  // A negative carID is refused before it can be used as an index.
  if (ghost.carID < 0 || ghost.carID >= static_cast<int32_t>(ghostVehicles.size()) ||
      !ghostVehicles[ghost.carID]) {
    log::Warning("the stored ghost under \"", key, "\" uses ghost model ", ghost.carID,
                 ", which does not exist");
    return;
  }
  Vec3 pos = spawnPoint ? spawnPoint->Position() : Object().Position();
  Quat rot = spawnPoint ? spawnPoint->Rotation() : Object().Rotation();
  auto& engine = GetEngine();
  engine.HoldWake();
  SceneObject* model = engine.Instantiate(ghostVehicles[ghost.carID], "Ghost", pos, rot);
  auto* player = model->GetComponentInChildren<GhostPlayer>(true);
  if (!player) player = model->AddComponent<GhostPlayer>();
  // The count is taken before the move below, after which the local lists can no longer be relied
  // on.
  player->lastFrame = static_cast<int32_t>(ghost.position.size());
  player->ghost = std::move(ghost);
  engine.ReleaseWake();
  spawned_ = model;
}

}  // namespace ridgeline
