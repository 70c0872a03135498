#pragma once
// The ghost race: every run is recorded one pose per physics step; the best run of a world is stored and
// replayed next time by a ghost model moved straight to each recorded pose.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/engine.h"

namespace ridgeline {

struct GhostVector3 {
  float x = 0, y = 0, z = 0;
  template <typename V>
  void Visit(V& v) {
    v("x", x);
    v("y", y);
    v("z", z);
  }
};

struct GhostQuaternion {
  float x = 0, y = 0, z = 0, w = 1;
  template <typename V>
  void Visit(V& v) {
    v("x", x);
    v("y", y);
    v("z", z);
    v("w", w);
  }
};

struct Ghost {
  int32_t carID = 0;
  std::vector<GhostVector3> position;
  std::vector<GhostQuaternion> rotation;  // index-aligned with position
  template <typename V>
  void Visit(V& v) {
    v("carID", carID);
    v("position", position);
    v("rotation", rotation);
  }
};

// Text of a ghost as stored, and back. Reading fails (false) on text that is not a ghost, past the
// reader's limits (nesting, kMaxGhostBytes), on lists whose lengths differ or on poses out of any range.
inline constexpr size_t kMaxGhostBytes = size_t{64} << 20;  // a run of over two hours
std::string WriteGhost(const Ghost& ghost);
bool ReadGhost(const std::string& text, Ghost& out, std::string* error);

// The world name the ghost key uses: the scene flow's chosen world.
std::string ActiveWorldName();

class GhostRecorder : public Component {
 public:
  GhostRecorder() { ReceiveHooks(kHookFixedUpdate); }
  int32_t ID = 0;
  Ghost ghost;
  bool isRecording = false;

  void FixedUpdate() override;
  void Save();
};

class GhostPlayer : public Component {
 public:
  GhostPlayer() { ReceiveHooks(kHookFixedUpdate); }
  Ghost ghost;
  int32_t lastFrame = 0;
  int32_t i = 0;
  void FixedUpdate() override;
};

class GhostSpawner : public Component {
 public:
  Ref<SceneObject> spawnPoint;
  std::vector<ObjectTemplate> ghostVehicles;  // indexed by the ghost's carID

  void Awake() override { TrySpawnGhost(); }
  void TrySpawnGhost();
  const Ref<SceneObject>& Spawned() const { return spawned_; }

 private:
  Ref<SceneObject> spawned_;
};

}  // namespace ridgeline
