#pragma once
// `ridgeline drive`: one run in a world, optionally driven by a simple autopilot, reported as one JSON
// line when it ends.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/ref.h"

namespace ridgeline {
class Engine;
class InputSystem;
class FuelTank;
class RovanPlayer;
class RocketButton;
class RigidBody;
class SceneObject;
namespace content {
class FuelSpot;
struct GeneratedWorld;
}  // namespace content
}  // namespace ridgeline

namespace ridgeline::app {

// What a drive saw frame by frame, for tuning tools (the report line stays the player's view).
struct DriveStats {
  long frames = 0;
  long inAirFrames = 0;          // no tyre and not the body touching anything
  long fullyGroundedFrames = 0;  // every tyre touching
};

struct DriveOptions {
  std::string world = "Forest";
  int vehicle = 0;
  bool autodrive = false;
  double maxSeconds = 600.0;    // simulated seconds in the world before the run is cut short
  bool unlocked = false;        // drive a vehicle or world the player does not own (tests and tuning)
  DriveStats* stats = nullptr;  // filled while the run lasts when set
};

class DriveRun {
 public:
  explicit DriveRun(DriveOptions options) : options_(std::move(options)) {}
  // The seed the game's draws started from, for the report.
  void SetSeed(uint32_t seed) { seed_ = seed; }
  // Once per frame before the frame. Returns true when the run is over and the report was printed,
  // or when the run was refused (Refusal() says why; nothing was printed or stored).
  bool Tick(Engine& engine, InputSystem* input, std::ostream& out);
  const std::string& Refusal() const { return refusal_; }
  // The world never started (its file was broken): the run was not driven.
  bool WorldFailed() const { return worldFailed_; }

 private:
  void Begin(Engine& engine);
  void Autopilot(Engine& engine, InputSystem& input);
  // `fuelAt`: road metres to a can the vehicle is heading for; a site beyond it waits until it is taken.
  Vec3 SteerAround(Vec3 pos, Vec3 target, float speed, float fuelAt) const;
  // Metres right of the road's centre line at a world point (0 without the world's road).
  float RoadLateral(Vec3 p) const;
  Vec3 TowardFuel(Vec3 pos, Vec3 forward, Vec3 target, float* fuelAt) const;
  // Seconds until a body leaving `pos` at `velocity` comes down on the road (a long guess off it).
  float FlightTime(Vec3 pos, Vec3 velocity, float gravity) const;
  // Nothing to steer round, jump or pick up within `metres` of road ahead, and the road level.
  bool ClearStretch(Vec3 pos, float metres) const;
  // A can not yet taken lies between `from` and `to` metres of road past `here` (needs the world).
  bool CanWithin(float here, float from, float to) const;
  // Throttle and steering that bring the body upright, in the air.
  void Level(RovanPlayer& car, float& throttle, float& steer) const;
  void Report(Engine& engine, std::ostream& out, bool ended);

  DriveOptions options_;
  uint32_t seed_ = 0;
  bool requested_ = false, started_ = false, finished_ = false, worldFailed_ = false;
  std::string refusal_;
  float stuckFor_ = 0.0f, backingUp_ = 0.0f, backingSteer_ = 0.0f;  // the autopilot's way out of a jam
  float progressMark_ = 0.0f;                                       // road distance last reached
  double progressSince_ = -1.0;                                     // when, or -1 before the first step
  double startTime_ = 0.0;
  long startSteps_ = 0;
  int bestBefore_ = 0;
  std::string ghostBefore_;
  bool ghostSpawned_ = false;
  std::chrono::steady_clock::time_point wallStart_;
  // Found once when the world starts: looking them up every frame would walk the whole world.
  Ref<FuelTank> tank_;
  Ref<RovanPlayer> car_;
  Ref<SceneObject> checkpoints_;
  Ref<RocketButton> fire_;
  double lastShot_ = -1e9;
  // In the air: when the vehicle left the ground, the pitch turned since, the flip under way (+1 front,
  // -1 back, 0 none) with the quickest spin-up the air control gave it, and a lean for a barrel roll.
  double airSince_ = -1.0;
  float flipTurned_ = 0.0f, lastPitch_ = 0.0f;
  float flipEnd_ = 385.0f;  // degrees turned when the flip is round
  float flipDirection_ = 0.0f, spinAt_ = 0.0f, pushed_ = 0.0f, spinRate_ = 0.0f;
  float leanDirection_ = 0.0f;
  bool leaned_ = false;
  int jumpsTaken_ = 0;
  float jumpDelay_ = 1.0f;  // the air control's wait before it spins the body
  // A drift on a clear stretch: seconds of full lock left, and when the last one ended.
  float driftLeft_ = 0.0f, driftSteer_ = 0.0f;
  double lastDrift_ = -1e9, landedAt_ = -1e9;
  struct Obstacle {
    Ref<SceneObject> object;
    Ref<RigidBody> body;  // loose pieces roll: where they will be matters, not where they are
    Vec3 size;            // box the piece fills (a falling rock: its diameter every way)
    bool low;             // a fixed log: a bump to drive over when no line passes it
    bool round;
  };
  std::vector<Obstacle> obstacles_;  // the layouts' pieces and the rocks that fall onto the road
  std::vector<Ref<content::FuelSpot>> cans_;
  std::shared_ptr<const content::GeneratedWorld> world_;  // the road's centre line, its jumps
  float halfWidth_ = 1.0f;                                // the vehicle's, to its tyres' colliders
};

}  // namespace ridgeline::app
