#include "app/drive_run.h"

#include <cmath>
#include <ostream>

#include "content/worlds/generated_world.h"
#include "content/worlds/world_scene.h"
#include "core/data_manager.h"
#include "core/prefs.h"
#include "core/scene_management.h"
#include "core/stored_keys.h"
#include "platform/input/input.h"
#include "platform/json/json.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "run/distance.h"
#include "run/fuel_tank.h"
#include "run/ghost.h"
#include "run/in_game_canvases.h"
#include "run/rockets.h"
#include "run/stages.h"
#include "run/tricks.h"
#include "vehicle/jump_controller.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_player.h"
#include "vehicle/rovan_wheel.h"

namespace ridgeline::app {

namespace {

// Stunts by kind, as the detectors counted them.
struct TrickCounts {
  int32_t front_flip = 0;
  int32_t back_flip = 0;
  int32_t barrel_roll = 0;
  int32_t drift = 0;
  int32_t air_time = 0;
  template <typename V>
  void Visit(V& v) {
    v("front_flip", front_flip);
    v("back_flip", back_flip);
    v("barrel_roll", barrel_roll);
    v("drift", drift);
    v("air_time", air_time);
  }
};

struct DriveReport {
  std::string world;
  int32_t vehicle = 0;
  double distance = 0;
  bool score_stored = false;
  bool new_record = false;
  int32_t coins_collected = 0;
  int32_t stunt_coins = 0;
  bool ghost_stored = false;
  bool ghost_spawned = false;
  double sim_seconds = 0;
  double wall_seconds = 0;
  int64_t physics_steps = 0;
  bool ended_by_fuel = false;
  int64_t seed = 0;
  TrickCounts tricks;
  int32_t stages_passed = 0;
  int32_t rockets_fired = 0;
  template <typename V>
  void Visit(V& v) {
    v("world", world);
    v("vehicle", vehicle);
    v("distance", distance);
    v("score_stored", score_stored);
    v("new_record", new_record);
    v("coins_collected", coins_collected);
    v("stunt_coins", stunt_coins);
    v("ghost_stored", ghost_stored);
    v("ghost_spawned", ghost_spawned);
    v("sim_seconds", sim_seconds);
    v("wall_seconds", wall_seconds);
    v("physics_steps", physics_steps);
    v("ended_by_fuel", ended_by_fuel);
    v("seed", seed);
    v("tricks", tricks);
    v("stages_passed", stages_passed);
    v("rockets_fired", rockets_fired);
  }
};

float Heading(Vec3 v) { return std::atan2(v.x, v.z) * kRad2Deg; }

float Wrap180(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

}  // namespace

bool DriveRun::Tick(Engine& engine, InputSystem* input, std::ostream& out) {
  if (finished_) return true;
  auto flow = SceneManagement::instance;
  if (!requested_) {
    // From the menu, or from the blank scene behind it after an earlier run (the soak's next world).
    const std::string& scene = engine.ActiveSceneName();
    if (!flow || engine.LoadInProgress() || (scene != "Menu" && scene != "Empty")) return false;
    requested_ = true;
    // Content the player does not own is never played, so a tuning run cannot leave a score or coins
    // behind for it unless asked for.
    auto dm = DataManager::instance;
    std::string locked = dm ? SceneManagement::LockedContent(
                                  dm->data, SceneManagement::WorldIndex(options_.world), options_.vehicle)
                            : "";
    if (!locked.empty() && !options_.unlocked) {
      refusal_ = locked + ": unlock it in the menu first, or pass --unlocked to drive it anyway";
      finished_ = true;
      return true;
    }
    flow->SetActiveMap(SceneManagement::WorldIndex(options_.world));
    flow->vehicle = options_.vehicle;
    flow->Load(options_.world);
    return false;
  }
  if (!started_) {
    if (engine.LoadInProgress() || engine.ActiveSceneName() != options_.world) {
      // A world that failed to load sends the player back to the menu: report and stop.
      if (!engine.LoadInProgress() && engine.ActiveSceneName() == "Empty") {
        worldFailed_ = true;
        Report(engine, out, false);
        return true;
      }
      return false;
    }
    Begin(engine);
  }
  FuelTank* tank = tank_.get();
  double sim = engine.GetTime().time - startTime_;
  bool ended = tank && tank->IsGameOver;
  if (ended || sim >= options_.maxSeconds) {
    Report(engine, out, ended);
    return true;
  }
  if (DriveStats* stats = options_.stats)
    if (RovanPlayer* car = car_.get()) {
      ++stats->frames;
      stats->inAirFrames += car->inAir();
      stats->fullyGroundedFrames += car->isFullyGrounded();
    }
  if (options_.autodrive && input) Autopilot(engine, *input);
  return false;
}

void DriveRun::Begin(Engine& engine) {
  started_ = true;
  startTime_ = engine.GetTime().time;
  startSteps_ = engine.GetTime().fixedStepCount;
  wallStart_ = std::chrono::steady_clock::now();
  if (auto dm = DataManager::instance) {
    int w = SceneManagement::WorldIndex(options_.world);
    if (w >= 0 && w < static_cast<int>(dm->data.levels.size())) bestBefore_ = dm->data.levels[w].score;
  }
  ghostBefore_ = Prefs(engine).GetString(keys::GhostKey(options_.world), "");
  tank_ = engine.FindComponent<FuelTank>(true);
  car_ = engine.FindComponent<RovanPlayer>();
  if (auto* marker = engine.FindComponent<Checkpoint>(true)) checkpoints_ = marker->Object().Parent();
  fire_ = engine.FindComponent<RocketButton>(true);
  if (auto* jump = engine.FindComponent<JumpController>(true)) jumpDelay_ = jump->delayInAir;
  obstacles_.clear();
  for (auto* piece : engine.FindComponents<content::ObstaclePieceSpot>(true))
    obstacles_.push_back({&piece->Object(), piece->Object().GetComponent<RigidBody>(), piece->size,
                          piece->kind == "log", piece->kind == "rock"});
  for (auto* rock : engine.FindComponents<content::FallingRockSpot>(true))
    obstacles_.push_back(
        {&rock->Object(), rock->Object().GetComponent<RigidBody>(), Vec3(2.0f * rock->radius), false, true});
  world_.reset();
  if (auto* info = engine.FindComponent<content::WorldInfo>(true)) world_ = info->world;
  halfWidth_ = -1.0f;
  progressSince_ = -1.0;
  cans_.clear();
  for (auto* can : engine.FindComponents<content::FuelSpot>(true)) cans_.emplace_back(can);
  auto* spawner = engine.FindComponent<GhostSpawner>(true);
  ghostSpawned_ = spawner && spawner->Spawned();
}

// Full throttle along the road: steer for the next checkpoint, ease off when the nose climbs too far
// or the vehicle leans over, and hold still in the air.
void DriveRun::Autopilot(Engine& engine, InputSystem& input) {
  RovanPlayer* car = car_.get();
  if (!car || !car->getCarBody()) return;
  Vec3 pos = car->getPosition();
  Vec3 forward = Forward(car->getRotation());
  if (halfWidth_ < 0.0f && !car->wheels.empty()) {
    // The wheels are found when the vehicle starts, after the world does. A tyre collides as a ball of
    // its radius (the collider follows wheelRadius), wider than the tyre looks: the monster truck's
    // reach 0.37 m past its treads.
    halfWidth_ = 0.5f;
    const Quat toLocal = glm::inverse(car->getRotation());
    for (const auto& ref : car->wheels)
      if (RovanWheel* wheel = ref.get())
        halfWidth_ = std::max(
            halfWidth_, std::fabs((toLocal * (wheel->Object().Position() - pos)).x) + wheel->wheelRadius);
  }
  const PhysicsSystem* physics = PhysicsSystem::Of(*car);
  const float gravity = physics ? std::fabs(physics->Gravity().y) : 9.81f;
  RigidBody* body = car->getPhysicsBody();
  // How far the way it is going turns from the way it points, and where along the road it is.
  const float slip = body ? Wrap180(Heading(body->Velocity()) - Heading(forward)) : 0.0f;
  const float along = world_ ? world_->DistanceAtZ(pos.z) : 0.0f;
  float steer = 0.0f;
  // Aim along the road's centre line some way ahead of the vehicle: the checkpoints alone turned it
  // round when a swerve slipped past one of them.
  bool aimed = false;
  Vec3 target(0.0f);
  if (world_ && !world_->road.empty()) {
    target = world_->RoadAt(std::min(along + 30.0f, world_->roadLength)).center;
    aimed = true;
  } else if (checkpoints_) {
    SceneObject& chain = *checkpoints_;
    // Two checkpoints ahead of the first one not yet passed: smoother than the nearest.
    size_t n = chain.ChildCount(), next = n;
    for (size_t i = 0; i < n; ++i)
      if (chain.Child(i)->ActiveSelf()) {
        next = i;
        break;
      }
    if (next < n) {
      target = chain.Child(std::min(next + 2, n - 1))->Position();
      aimed = true;
    }
  }
  if (aimed) {
    float fuelAt = 1e9f;
    const Vec3 fuel = TowardFuel(pos, forward, target, &fuelAt);
    const bool canNear = glm::length(fuel - target) > 0.5f && glm::length(fuel - pos) < 25.0f;
    target = SteerAround(pos, fuel, car->getVelocity(), fuelAt);
    float error = Wrap180(Heading(target - pos) - Heading(forward));
    // A can close ahead is picked up or missed within a second: a firmer hand then, short of a slide (a
    // landing off a kicker can put the vehicle a lane off it 20 m before); not on the Moon's light grip.
    const bool forCan = canNear && glm::length(target - fuel) < 0.5f && gravity > 6.0f;
    // Gentler at speed: full lock at 17 m/s spun the light vehicles out on landings. Tracks turn by
    // running one side slower, which bites less the faster they go: on Earth the tank needs more of it
    // (on the Moon's light grip more sets it weaving).
    const float v = std::fabs(car->getForwardVelocity());
    const bool tracks = car->id == 4 && physics && gravity > 6.0f;  // the steering-driven one
    steer = std::clamp(error / (tracks ? 6.0f + 0.4f * v : 15.0f + 1.2f * v), -1.0f, 1.0f);
    if (forCan) steer = std::clamp(1.6f * steer, -0.5f, 0.5f);
    // Sliding sideways (a landing on low grip): steer the nose back along the way it is going first,
    // with half the lock (more sets a vehicle whose rear wheels steer too spinning the other way).
    if (body) {
      const Vec3 going = body->Velocity();
      if (glm::length(Vec3(going.x, 0.0f, going.z)) > 4.0f && std::fabs(slip) > 15.0f)
        steer = std::clamp(slip / 40.0f, -0.5f, 0.5f);
    }
  }
  // A level stretch with nothing on it invites a drift: most of the lock across the road for a
  // moment, toward the side with room, then the aim above takes it back.
  const float dt = engine.GetTime().deltaTime;
  // Only where the grip lets go evenly: the bike falls over, the tracks spin, the Moon's light grip
  // lets a car go round.
  const bool drifter = car->wheels.size() >= 4 && car->id != 4;
  // A slide scrubs speed: not while the tank is getting low, when the next can is what counts.
  const FuelTank* tank = tank_.get();
  const bool plenty = tank && tank->fuel > 0.7f * tank->maxFuel;
  if (driftLeft_ > 0.0f) {
    driftLeft_ -= dt;
    // Past a slip a player could catch, or 1.5 m off the centre line, the aim above steers: from 3 m
    // the slide carried the jeep on to the verge and spun it round.
    if (std::fabs(slip) > 12.0f || std::fabs(car->getRollAngle()) > 20.0f ||
        std::fabs(RoadLateral(pos)) > 1.5f)
      driftLeft_ = 0.0f;
    if (driftLeft_ > 0.0f && car->isGrounded()) steer = driftSteer_;
    if (driftLeft_ <= 0.0f) lastDrift_ = engine.GetTime().time;
  } else if (plenty && drifter && aimed && !car->inAir() && car->getForwardVelocity() > 11.0f &&
             car->getForwardVelocity() < 17.0f && world_ && along > 100.0f &&
             engine.GetTime().time - lastDrift_ > 15.0 && airSince_ < 0.0 &&
             engine.GetTime().time - landedAt_ > 1.5 && gravity > 6.0f &&
             std::fabs(RoadLateral(pos)) < 2.0f &&
             std::fabs(Wrap180(Heading(target - pos) - Heading(forward))) < 8.0f &&
             ClearStretch(pos, 60.0f)) {
    const float lateral = RoadLateral(pos);
    driftSteer_ = lateral > 0.0f ? -0.7f : 0.7f;  // right of the centre: across to the left
    driftLeft_ = 1.1f;
  }
  float pitch = car->getPitchAngle();  // negative: nose up
  float roll = car->getRollAngle();
  float throttle = 1.0f;
  if (pitch < -35.0f) throttle = 0.25f;  // about to loop over backwards
  if (pitch < -55.0f) throttle = -0.4f;
  if (std::fabs(roll) > 30.0f) {
    throttle = std::min(throttle, 0.4f);
    steer = std::clamp(roll > 0 ? -1.0f : 1.0f, -1.0f, 1.0f);  // turn into the lean to catch it
  }
  const double now = engine.GetTime().time;
  if (car->inAir()) {
    if (airSince_ < 0) {
      // Take-off: a flight long enough for a full turn and back onto the wheels gets a flip, front or
      // back by turns, starting where the seed and the vehicle say; a shorter one a lean past 40
      // degrees and back, a barrel roll.
      airSince_ = now;
      flipTurned_ = 0.0f;
      flipDirection_ = leanDirection_ = 0.0f;
      spinAt_ = pushed_ = spinRate_ = 0.0f;
      leaned_ = false;
      const float flight = body ? FlightTime(body->Position(), body->Velocity(), gravity) : 0.0f;
      // A can just past the landing matters more: a vehicle still settling from a stunt misses it.
      const bool canAhead =
          world_ && body && CanWithin(along, 0.0f, glm::length(body->Velocity()) * flight + 70.0f);
      // Where the road bends under a long flight the landing may come on the verge: no stunt then.
      bool centred = false;
      if (body) {
        const Vec3 v = body->Velocity();
        centred = std::fabs(RoadLateral(pos + Vec3(v.x, 0.0f, v.z) * flight)) < 2.0f;
      }
      const bool sideways = std::fabs(roll) > 10.0f || std::fabs(pitch) > 35.0f || canAhead || !centred;
      const int turn = jumpsTaken_ + static_cast<int>(seed_) + options_.vehicle;
      // Two wheels under a body that keeps itself upright about its length: a turn over the top
      // rolls it off line, so the bike keeps to air time and leans.
      // An empty tank takes the air control with it, halfway round.
      const FuelTank* fuel = tank_.get();
      const bool flipper = car->wheels.size() >= 3 && fuel && fuel->fuel > 0.15f * fuel->maxFuel;
      // The rally car leaves the lips fastest: its flips off flights under 1.75 s came down on the roof
      // on the Desert's tall kickers.
      const float flipFrom = gravity < 6.0f ? 1.7f : (car->id == 3 ? 1.75f : 1.45f);
      if (flipper && !sideways && flight >= flipFrom) {
        flipDirection_ = turn % 2 == 0 ? 1.0f : -1.0f;
        // A front flip comes round past the lip's nose-up angle, onto the downslope beyond; a back flip
        // only just past the full turn the trick counts, on the rear wheels: 25 degrees past it, as the
        // front flips go, it came down on the tail.
        flipEnd_ = flipDirection_ > 0.0f ? 385.0f : 365.0f;
        ++jumpsTaken_;
      } else if (!sideways && flight >= 1.0f && gravity > 6.0f) {
        leanDirection_ = turn % 2 == 0 ? 1.0f : -1.0f;
        ++jumpsTaken_;
      }
    }
    flipTurned_ += std::fabs(pitch - lastPitch_);
    // Level: the steering also sets where the wheels point on landing, so while the body sits near
    // level the wheels stay straight (turned, a fast landing yaws the vehicle into a slide).
    const float roadSteer = steer;
    Level(*car, throttle, steer);
    if (std::fabs(roll) < 10.0f) steer = 0.0f;
    // The Moon's air control only nudges: a nudge against a nose gone far up or down, no more.
    if (gravity < 6.0f) {
      throttle = pitch < -20.0f ? -0.5f : (pitch > 25.0f ? 0.6f : 0.0f);
      steer = roadSteer;
    }
    const float t = static_cast<float>(now - airSince_);
    if (flipDirection_ != 0.0f && flipTurned_ < 60.0f && body && car->getCarBody() &&
        t > jumpDelay_ + 0.15f) {
      // Coming down sooner than the guess at take-off (a landing higher up, a slower lip): early in
      // the turn, going back is safer; later, stopping the spin takes longer than finishing it. The
      // turn left takes the spin up to what the body can reach at the rate seen so far, then that.
      constexpr float kTopSpin = 7.0f;
      const float spin = std::max(flipDirection_ * car->getCarBody()->getForwardAngularVelocity().x, 0.0f);
      const float rate = std::max(spinRate_, 10.0f);
      const float left = (360.0f - flipTurned_) * kDeg2Rad;
      const float rise = std::max(kTopSpin - spin, 0.0f) / rate;
      const float onRise = (spin + kTopSpin) * 0.5f * rise;
      const float needed = left <= onRise ? left / std::max(0.5f * (spin + kTopSpin), 1.0f)
                                          : rise + (left - onRise) / kTopSpin;
      if (FlightTime(body->Position(), body->Velocity(), gravity) < needed) flipDirection_ = 0.0f;
    }
    if (flipDirection_ != 0.0f && flipTurned_ < flipEnd_ && car->getCarBody()) {
      // Full stick until the spin-up seen so far could still stop the turn where it is round, then
      // against it: it comes round wheels-down with the spin nearly gone.
      const float spin = flipDirection_ * car->getCarBody()->getForwardAngularVelocity().x;
      float stick = 1.0f;
      if (t > jumpDelay_) {
        if (pushed_ > 0.1f) spinRate_ = std::max(spinRate_, (spin - spinAt_) / pushed_);
        const float left = (flipEnd_ - flipTurned_) * kDeg2Rad;
        // Early on the kicker's own pitch hides what the stick can do: never reckon with less than
        // the weakest spin-up of the vehicles (about 13 rad/s² on Earth, 8 on the Moon).
        const float rate = std::max(spinRate_, gravity < 6.0f ? 8.0f : 13.0f);
        if (pushed_ < 0.1f || spin < std::sqrt(2.0f * rate * left))
          pushed_ += engine.GetTime().deltaTime;
        else
          stick = -1.0f;
      } else {
        spinAt_ = spin;
      }
      throttle = flipDirection_ * stick;
      // Upside down the leveller would roll the body about: the wheel stays straight until it is round.
      steer = 0.0f;
    } else if (flipDirection_ != 0.0f) {
      flipDirection_ = 0.0f;
    }
    // A lean is over past 42 degrees, or when the ground is close: it must be level again by then.
    if (leanDirection_ != 0.0f && !leaned_) {
      if (std::fabs(roll) > 42.0f || (body && FlightTime(body->Position(), body->Velocity(), gravity) < 0.7f))
        leaned_ = true;
      else
        steer = leanDirection_;
    }
    // Braked round a back flip, or spun down by the motor's drag, slow tyres meeting the ground at
    // speed skid the vehicle to a stop (17 to 1 m/s off the Desert's kicker). Gas just before the
    // touchdown spins them up: only coming down square, as gas under a yawed or leaning body slid the
    // car out on landing, and for no longer than 0.15 s (from 0.3 s on the air control lifted the
    // nose onto the tail).
    if (flipDirection_ == 0.0f && body && std::fabs(pitch) < 25.0f && std::fabs(roll) < 10.0f &&
        std::fabs(slip) < 10.0f && FlightTime(body->Position(), body->Velocity(), gravity) < 0.15f) {
      const float speed = car->getForwardVelocity();
      bool slow = false;
      for (const auto& ref : car->wheels)
        if (RovanWheel* wheel = ref.get(); wheel && wheel->motorEnabled)
          slow = slow || wheel->getForwardSpinVelocity() < 0.6f * speed;
      if (slow && speed > 8.0f) throttle = 1.0f;
    }
  } else {
    // Still settling from a flight: a drift now (it once came 0.3 s after a flip) slid on up the bank.
    if (airSince_ >= 0) landedAt_ = now;
    airSince_ = -1.0;
    flipDirection_ = leanDirection_ = 0.0f;
  }
  lastPitch_ = pitch;
  // Fire when the weapon is ready, every few seconds.
  if (RocketButton* fire = fire_.get(); fire && fire->canShoot && now - lastShot_ >= 3.0 &&
                                        RocketButton::Armed(fire->weaponID, fire->activeVehicle)) {
    fire->Shoot();
    lastShot_ = now;
  }
  // Grip and the pull back to the ground both scale with gravity: a player lifts off sooner on the
  // Moon, where full speed spins a car out on its first landing (13.4 m/s there). On Earth 19 m/s:
  // at 21 the rally car, the one vehicle that gets there, came down from flips cut short and met rocks
  // rolled down behind cans with no time to turn.
  // In the air the stick turns the body, not the wheels.
  if (physics && !car->inAir()) {
    const float cap = (gravity > 6.0f ? 6.1f : 6.7f) * std::sqrt(gravity);
    // The throttle that holds the cap: the motor's target spin is the throttle times the top speed.
    const float top = car->getWheelsMaxSpeed();
    if (top > cap && car->getForwardVelocity() > cap) throttle = std::min(throttle, cap / top);
    // Tracks hardly turn once a slope runs them past their own pace: ease off, the motor holds them back.
    if (car->id == 4 && car->getForwardVelocity() > 15.0f) throttle = std::min(throttle, 0.5f);
  }
  // Stuck against a rock or a crate, or nose up on a bank with the throttle eased: back off, turning
  // the nose away, and go again, as a player would, instead of waiting until the tank is dry.
  auto backOut = [&] {
    backingUp_ = 1.5f;
    backingSteer_ = steer >= 0.0f ? -1.0f : 1.0f;
  };
  if (backingUp_ > 0.0f) {
    backingUp_ -= dt;
    throttle = -1.0f;
    steer = backingSteer_;
  } else if (throttle > 0.0f && !car->inAir() && std::fabs(car->getForwardVelocity()) < 1.5f) {
    stuckFor_ += dt;
    if (stuckFor_ > 1.5f) {
      stuckFor_ = 0.0f;
      backOut();
    }
  } else {
    stuckFor_ = 0.0f;
  }
  // Rocking on a bank, up it and rolling back and up again, never sits still long enough for that:
  // no headway along the road for 3 s on the ground, and slow, is a jam too (it once burnt 30 s of
  // fuel so). Not a turn round at speed, which loses ground too.
  if (car->inAir() || progressSince_ < 0.0 || along > progressMark_ + 2.0f) {
    progressMark_ = along;
    progressSince_ = now;
  } else if (backingUp_ <= 0.0f && now - progressSince_ > 3.0 &&
             std::fabs(car->getForwardVelocity()) < 4.0f) {
    backOut();
    progressSince_ = now + backingUp_;  // then as long again going forward
  }
  input.InjectAxis("Vertical", throttle);
  input.InjectAxis("Horizontal", steer);
}

float DriveRun::FlightTime(Vec3 pos, Vec3 velocity, float gravity) const {
  if (!world_ || world_->road.empty()) return 0.0f;
  // The body rides this high over the road when the wheels touch.
  constexpr float kRideHeight = 0.7f;
  for (float t = 0.05f; t < 6.0f; t += 0.05f) {
    const Vec3 p = pos + velocity * t + Vec3(0.0f, -0.5f * gravity * t * t, 0.0f);
    if (p.y - kRideHeight <= world_->RoadAt(world_->DistanceAtZ(p.z)).center.y) return t;
  }
  return 6.0f;
}

bool DriveRun::ClearStretch(Vec3 pos, float metres) const {
  if (!world_ || world_->road.empty()) return false;
  const float here = world_->DistanceAtZ(pos.z);
  if (here + metres > world_->roadLength) return false;
  for (const auto& j : world_->jumps)
    if (j.zEnd > pos.z - 5.0f && j.zStart < pos.z + metres) return false;
  const float y0 = world_->RoadAt(here).center.y;
  for (float d = 10.0f; d <= metres; d += 10.0f)
    if (std::fabs(world_->RoadAt(here + d).center.y - y0) > 0.06f * d) return false;
  for (const Obstacle& o : obstacles_)
    if (SceneObject* piece = o.object.get(); piece && piece->ActiveInHierarchy()) {
      const float along = world_->DistanceAtZ(piece->Position().z) - here;
      if (along > -5.0f && along < metres) return false;
    }
  return !CanWithin(here, -2.0f, metres);
}

bool DriveRun::CanWithin(float here, float from, float to) const {
  for (const auto& ref : cans_)
    if (content::FuelSpot* can = ref.get(); can && can->Object().ActiveInHierarchy()) {
      const float along = world_->DistanceAtZ(can->Object().Position().z) - here;
      if (along > from && along < to) return true;
    }
  return false;
}

// Turns the body's up axis back toward the sky: in the air throttle pitches the nose down and
// steering rolls the body the way it steers.
void DriveRun::Level(RovanPlayer& car, float& throttle, float& steer) const {
  RovanBody* body = car.getCarBody();
  if (!body) return;
  const Quat toBody = glm::inverse(body->getRotation());
  const Vec3 up = Up(body->getRotation());
  Vec3 axis = glm::cross(up, Vec3(0, 1, 0));
  const float angle = std::atan2(glm::length(axis), up.y);
  axis = glm::length(axis) > 1e-4f ? glm::normalize(toBody * axis) : Vec3(1, 0, 0);
  const Vec3 want = axis * std::min(4.0f * angle, 5.0f);
  const Vec3 spin = body->getForwardAngularVelocity();
  throttle = std::clamp(0.3f * (want.x - spin.x), -1.0f, 1.0f);
  steer = std::clamp(-0.3f * (want.z - spin.z), -1.0f, 1.0f);
}

// A fuel can close ahead on the road is worth the detour: the run ends where the tank runs dry.
Vec3 DriveRun::TowardFuel(Vec3 pos, Vec3 forward, Vec3 target, float* fuelAt) const {
  if (world_ && !world_->road.empty()) {
    // Along the road, not the vehicle's nose: a vehicle turned across the road still sees the can.
    const float here = world_->DistanceAtZ(pos.z);
    for (const auto& ref : cans_) {
      content::FuelSpot* can = ref.get();
      if (!can || !can->Object().ActiveInHierarchy()) continue;
      const float along = world_->DistanceAtZ(can->Object().Position().z) - here;
      if (along > 2.0f && along < 40.0f) {
        *fuelAt = along;
        return can->Object().Position();
      }
    }
    return target;
  }
  Vec3 ahead(forward.x, 0.0f, forward.z);
  if (glm::length(ahead) < 0.1f) return target;
  ahead = glm::normalize(ahead);
  for (const auto& ref : cans_) {
    content::FuelSpot* can = ref.get();
    if (!can || !can->Object().ActiveInHierarchy()) continue;
    Vec3 d = can->Object().Position() - pos;
    d.y = 0.0f;
    float along = glm::dot(d, ahead);
    if (along > 3.0f && along < 40.0f && std::fabs(glm::dot(d, Vec3(ahead.z, 0.0f, -ahead.x))) < 6.0f) {
      *fuelAt = along;
      return can->Object().Position();
    }
  }
  return target;
}

float DriveRun::RoadLateral(Vec3 p) const {
  if (!world_ || world_->road.empty()) return 0.0f;
  const auto& road = world_->road;
  const size_t i = static_cast<size_t>(std::clamp(p.z, 0.0f, static_cast<float>(road.size() - 1)));
  const content::RoadSample& s = road[i];
  Vec3 right(s.forward.z, 0.0f, -s.forward.x);
  if (glm::length(right) < 1e-3f) return 0.0f;
  return glm::dot(p - s.center, glm::normalize(right));
}

// The point to aim for instead of `target` when an obstacle site lies ahead: the lane across the
// road that clears every piece of the site with room for the vehicle, the nearest to where the
// vehicle already is; a lone log nothing passes is driven over.
Vec3 DriveRun::SteerAround(Vec3 pos, Vec3 target, float speed, float fuelAt) const {
  if (!world_ || world_->road.empty() || halfWidth_ < 0.0f) return target;
  const content::RoadSample& here =
      world_->road[static_cast<size_t>(std::clamp(pos.z, 0.0f, static_cast<float>(world_->road.size() - 1)))];
  Vec3 ahead(here.forward.x, 0.0f, here.forward.z);
  if (glm::length(ahead) < 0.1f) return target;
  ahead = glm::normalize(ahead);
  const Vec3 side(ahead.z, 0.0f, -ahead.x);
  const float lookAhead = 14.0f + 1.6f * std::max(speed, 0.0f);
  struct Block {
    float along, lateral, half;
    bool low;
  };
  Block blocks[24];
  int count = 0;
  float nearest = lookAhead;
  for (const Obstacle& obstacle : obstacles_) {
    SceneObject* o = obstacle.object.get();
    if (!o || count == 24 || !o->ActiveInHierarchy()) continue;
    const Vec3 at = o->Position();
    const float along = glm::dot(at - pos, ahead);
    // Pieces beside the vehicle still hold it in its lane until they are behind it.
    if (along < -2.5f || along > lookAhead) continue;
    // A rock still hanging over the road is no obstacle yet.
    if (at.y - world_->RoadAt(world_->DistanceAtZ(at.z)).center.y > 2.5f) continue;
    float half = 0.5f * obstacle.size.x;
    if (!obstacle.round) {
      const Quat r = o->Rotation();
      half = 0.5f * (obstacle.size.x * std::fabs(glm::dot(r * Vec3(1, 0, 0), side)) +
                     obstacle.size.z * std::fabs(glm::dot(r * Vec3(0, 0, 1), side)));
    }
    float lateral = RoadLateral(at);
    if (RigidBody* body = obstacle.body.get()) {
      // Rolling across: judge the gap where the piece will be when the vehicle gets there.
      const float drift = glm::dot(body->Velocity(), side);
      const float t = std::clamp(along / std::max(speed, 4.0f), 0.0f, 2.5f);
      lateral += drift * t;
      half += 0.25f * std::fabs(drift) * t;
    }
    blocks[count++] = {along, lateral, half, obstacle.low};
    nearest = std::min(nearest, along);
  }
  // Worlds keep a site well clear of a can: take the can first (running past it on the way into the
  // site's lane ended runs dry), then turn into the lane, when there is time to turn after it. A
  // piece just past the can (a rock rolled down onto the road) gets the lane past it nearest the can.
  if (count == 0 || fuelAt + 0.8f * std::max(speed, 0.0f) < nearest) return target;
  const bool canFirst = fuelAt < nearest;
  // One site at a time: its pieces lie within a few metres of each other.
  const float window = std::max(nearest, 0.0f) + 12.0f;
  const float room = world_->roadWidth * 0.5f + world_->shoulderWidth * 0.6f - halfWidth_;
  const float carLateral = RoadLateral(pos);
  const float from = canFirst ? RoadLateral(target) : carLateral;
  // The lane with the most room to spare, the nearest to where the vehicle is (or to the can it goes
  // for) among those that clear; when none clears, the widest gap (a light crate gives way to a
  // vehicle that brushes it). A lane clears with 0.1 m to spare each side of the tyres' balls: more
  // kept the monster truck out of the gap beside a rock with a can just past it.
  auto laneFor = [&](bool skipLow, float& lane) {
    float bestCost = 1e9f, bestRoom = -1e9f;
    bool found = false;
    for (float l = -room; l <= room; l += 0.25f) {
      float spare = 1e9f;
      for (int i = 0; i < count; ++i) {
        if (blocks[i].along > window || (skipLow && blocks[i].low)) continue;
        spare = std::min(spare, std::fabs(l - blocks[i].lateral) - blocks[i].half - halfWidth_);
      }
      const float cost = std::fabs(l - from) + 0.25f * std::fabs(l);
      if (spare > 0.1f) {
        if (!found || cost < bestCost) {
          lane = l;
          bestCost = cost;
        }
        found = true;
      } else if (!found && spare > bestRoom) {
        bestRoom = spare;
        lane = l;
      }
    }
    return found;
  };
  float lane = 0.0f;
  if (!laneFor(false, lane)) {
    float overLogs = lane;
    if (laneFor(true, overLogs)) lane = overLogs;
  }
  // Far from the lane: aim at it close ahead, so the vehicle is in it before the site; in it: aim down
  // it past the site's first piece, so the vehicle runs straight through the gap.
  const float aimAlong = std::fabs(lane - carLateral) > 0.5f ? std::clamp(0.5f * nearest, 5.0f, 12.0f)
                                                             : std::max(nearest, 0.0f) + 8.0f;
  const content::RoadSample aim = world_->RoadAt(world_->DistanceAtZ(pos.z + aimAlong * ahead.z));
  Vec3 right(aim.forward.z, 0.0f, -aim.forward.x);
  right = glm::length(right) > 1e-3f ? glm::normalize(right) : side;
  return aim.center + right * lane;
}

void DriveRun::Report(Engine& engine, std::ostream& out, bool ended) {
  finished_ = true;
  DriveReport r;
  r.world = options_.world;
  r.vehicle = options_.vehicle;
  r.ended_by_fuel = ended;
  r.seed = seed_;
  if (auto* hud = engine.FindComponent<InGameCanvases>(true)) {
    r.distance = hud->GetDistance();
    r.coins_collected = hud->collectedMoney;
    r.stunt_coins = hud->stuntsMoney;
  }
  if (auto dm = DataManager::instance) {
    int w = SceneManagement::WorldIndex(options_.world);
    if (w >= 0 && w < static_cast<int>(dm->data.levels.size())) {
      int best = dm->data.levels[w].score;
      r.new_record = best > bestBefore_;
      // Stored means the saved text carries it, not only the tree in memory.
      Data saved;
      std::string text = Prefs(engine).GetString(keys::DATA, "");
      r.score_stored = r.new_record && !text.empty() && json::Read(text, saved).ok &&
                       w < static_cast<int>(saved.levels.size()) && saved.levels[w].score == best;
    }
  }
  if (auto* flips = engine.FindComponent<FlipTrick>(true)) {
    r.tricks.front_flip = flips->frontFlips;
    r.tricks.back_flip = flips->backFlips;
  }
  if (auto* rolls = engine.FindComponent<BarrelRollTrick>(true)) r.tricks.barrel_roll = rolls->rolls;
  if (auto* drifts = engine.FindComponent<DriftTrick>(true)) r.tricks.drift = drifts->drifts;
  if (auto* air = engine.FindComponent<InAirTrick>(true)) r.tricks.air_time = air->jumps;
  if (auto* stages = engine.FindComponent<StageDetector>(true)) r.stages_passed = stages->stagesPassed;
  if (auto* launcher = engine.FindComponent<RocketSpawner>(true))
    r.rockets_fired = launcher->rocketsFired + launcher->bombsDropped;
  std::string ghostAfter = Prefs(engine).GetString(keys::GhostKey(options_.world), "");
  r.ghost_stored = !ghostAfter.empty() && ghostAfter != ghostBefore_;
  r.ghost_spawned = ghostSpawned_;
  if (started_) {
    r.sim_seconds = engine.GetTime().time - startTime_;
    r.physics_steps = engine.GetTime().fixedStepCount - startSteps_;
    r.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
  }
  out << json::Write(r) << std::endl;
}

}  // namespace ridgeline::app
