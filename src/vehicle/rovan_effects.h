#pragma once
// The vehicle's engine and tyre feedback. `RovanEffects`: the engine sound's pitch follows how fast the
// wheels spin against their top speed, a screech fades in while any tyre skids, and each slipping tyre
// lays a skid trail and throws smoke, mud or sand by the surface it rolls on. `RovanBasicEffects` is the
// single-surface set the ground detector keeps one of per ground kind.

#include <optional>
#include <vector>

#include "platform/render/render.h"
#include "platform/scene/component.h"

namespace ridgeline {

class AudioEmitter;
class RovanPlayer;
class RovanWheel;

// One wheel's state as the skid tests see it.
struct SkidReading {
  float spin = 0.0f;     // surface speed of the tyre's spin
  float forward = 0.0f;  // ground speed along the tyre
  float lateral = 0.0f;  // ground speed across it
  bool touching = true;  // touched the ground in the last physics step
  int floorType = 0;     // the tyre's floor class; -1 for an unknown material
};

struct SkidThresholds {
  float minVelocity = 1.0f;
  float spinVelocityDifference = 1.5f;
  float minLateralDelta = 0.5f;
};

// The wheel-spin or side-slide test on a tyre touching the ground; `needSurface` also refuses an
// unknown floor.
bool Skids(const SkidReading& w, const SkidThresholds& t, bool needSurface);

class RovanEffects : public Component {
 public:
  RovanEffects() { ReceiveHooks(kHookUpdate); }
  Ref<RovanPlayer> playerObject;
  Ref<AudioEmitter> audioEngine;
  float minEnginePitch = 0.25f;  // the tank sets 0 when the fuel runs out
  float maxEnginePitch = 1.0f;
  float enginePitchInterpolation = 10.0f;  // blend rate per second; 0 is immediate
  Ref<AudioEmitter> audioScreeching;
  float screechingVolumeInterpolation = 5.0f;
  // Skid trails by floor class: 0 asphalt, 1 dirt, 2 sand, 3 snow, 4 regolith.
  TrailSettings skidAsphalt, skidDirt, skidSand, skidSnow, skidRegolith;
  std::optional<ParticleSettings> smokeTemplate;      // asphalt
  std::optional<ParticleSettings> sandSmokeTemplate;  // sand spray above 5 m/s
  std::optional<ParticleSettings> mudTemplate;        // dirt
  std::optional<ParticleSettings> dustTemplate;       // regolith
  SkidThresholds thresholds;
  std::vector<Ref<RovanWheel>> wheels;  // looked up at start when empty
  Ref<SceneObject> objectRoot;
  std::vector<Ref<TrailRenderer>> skidMarkObjects;
  std::vector<Ref<ParticleEmitter>> smokeObjects, sandSmokeObjects, mudObjects, dustObjects;
  int32_t trailsLaid = 0;  // skid trails started, for tests

  RovanPlayer* getPlayer();
  void ResetPitch() { minEnginePitch = minEnginePitchCopy_; }
  float EnginePitch() const { return enginePitch_; }
  float ScreechLevel() const { return audioScreechingVolume_; }

  void Start() override;
  void OnEnable() override;
  void Update() override;
  // One frame for wheel i with its reading; `contact` is the tyre's lowest point.
  void UpdateWheel(size_t i, const SkidReading& w, const Vec3& contact, float& screech);

 private:
  float minEnginePitchCopy_ = 0.25f;
  float audioScreechingVolume_ = 0.0f;
  float audioScreechingInitialVolume_ = 1.0f;
  float audioEngineDelta_ = 0.0f;
  float enginePitch_ = 0.25f;
  bool started_ = false;
};

class RovanBasicEffects : public Component {
 public:
  RovanBasicEffects() { ReceiveHooks(kHookUpdate); }
  Ref<RovanPlayer> playerObject;
  Ref<AudioEmitter> audioEngine;
  float minEnginePitch = 0.25f;
  float maxEnginePitch = 1.0f;
  float enginePitchInterpolation = 10.0f;
  Ref<AudioEmitter> audioScreeching;
  float screechingVolumeInterpolation = 5.0f;
  std::optional<TrailSettings> skidMarkTemplate;  // none: no trail
  std::optional<ParticleSettings> smokeTemplate;  // marked DriftingSmoke; any surface while skidding
  SkidThresholds thresholds;
  std::vector<Ref<RovanWheel>> wheels;
  Ref<SceneObject> objectRoot;
  std::vector<Ref<TrailRenderer>> skidMarkObjects;
  std::vector<Ref<ParticleEmitter>> smokeObjects;

  RovanPlayer* getPlayer();
  const std::vector<Ref<RovanWheel>>& getWheels();
  float ScreechLevel() const { return audioScreechingVolume_; }

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  float audioScreechingVolume_ = 0.0f;
  float audioScreechingInitialVolume_ = 1.0f;
  float audioEngineDelta_ = 0.0f;
};

}  // namespace ridgeline
