/*
 * Each frame the tank turns input, speed and slope into a burn rate and drains the fuel by it.
 * Once empty it cuts the drive, tells the canvases once, and after gameOverTime ends the run and
 * passes the distance on to be scored. Refuel and AddRestOfFuel rearm that sequence. The two
 * indicators only read the tank: one shows its fill, the other its burn relative to maxBurn.
 */
#include "run/fuel_tank.h"

#include <algorithm>
#include <cmath>

#include "core/partners.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/ui/ui.h"
#include "run/distance.h"
#include "run/in_game_canvases.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_effects.h"
#include "vehicle/rovan_input.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

namespace {
// The vehicle whose steering drives it too (the tank).
constexpr int kSteeringDrivenId = 4;
}  // namespace

void FuelTank::Start() {
  auto& e = GetEngine();
  input = e.FindComponent<RovanInput>();
  player = e.FindComponent<RovanPlayer>();
  effects = e.FindComponent<RovanEffects>();
  inGameCanvases = e.FindComponent<InGameCanvases>();
  checkpointDistanceCounter = e.FindComponent<CheckpointDistanceCounter>();
  simpleDistanceCounter = e.FindComponent<SimpleDistanceCounter>();
  scoreCounter = e.FindComponent<ScoreCounter>();
  pointerToggler = e.FindComponent<TvPointerSwitch>();
  // The burn at full input, with the speed curve read at 1 and the nose straight up. It is both
  // the upper limit of consumption and the full scale of the consumption gauge, and is worked out
  // once here.
  maxBurn = drivingBurn * speedToBurn.Evaluate(1.0f) * terrainMultiplier;
}

void FuelTank::Update() {
  if (!input) return;
  const bool steeringDriven = player && player->id == kSteeringDrivenId;
  const float m = input->motor;
  const float s = input->steering;
  const bool driven = m != 0.0f || (steeringDriven && s != 0.0f);
  if (!driven) {
    consumption = passiveBurn;
  } else {
    consumption = drivingBurn * std::fabs(m);
    // The stronger of the two inputs counts, not their sum: motor 0.3 with steering -0.8 burns at
    // 0.8 of drivingBurn.
    if (steeringDriven && std::fabs(s) > std::fabs(m)) consumption = drivingBurn * std::fabs(s);
    // Off the ground neither speed nor slope alters the burn.
    if (player && player->isGrounded()) {
      consumption *= speedToBurn.Evaluate(std::fabs(player->getForwardVelocityDelta()));
      float y = 0.0f;
      // The height part of the unit forward vector: 0 on the level, 1 straight up, negative
      // downhill.
      if (auto* body = player->getCarBody()) y = Forward(body->getRotation()).y;
      float k = y > 0.0f ? terrainMultiplier : 1.0f / terrainMultiplier;
      float c = consumption;
      // Blends from the flat burn to the full slope burn by steepness. With terrainMultiplier 2
      // and a burn of 10, y = 0.5 gives 10 + 0.5 * (20 - 10) = 15, and y = -0.5 gives 10 + 0.5 *
      // (5 - 10) = 7.5.
      consumption = c + std::min(std::fabs(y), 1.0f) * (c * k - c);
    }
  }
  consumption = std::clamp(consumption, 0.0f, maxBurn);
  fuel -= consumption * GetEngine().GetTime().deltaTime;
  fuelDelta = maxFuel > 0.0f ? std::clamp(fuel / maxFuel, 0.0f, 1.0f) : 0.0f;
  // Fuel gained during the wait resets the timer, so the next time the tank runs dry the full
  // gameOverTime applies again.
  if (fuel > 0.0f) {
    IsGameOver = false;
    timer = 0.0f;
    return;
  }
  // Repeated every frame while empty, because the player may still be holding the controls.
  consumption = 0.0f;
  if (player) {
    player->motorDelta = 0.0f;
    if (steeringDriven) player->steeringDelta = 0.0f;
  }
  if (effects) effects->minEnginePitch = 0.0f;
  timer += GetEngine().GetTime().deltaTime;
  // Makes OnFuelEnd fire once per emptying rather than every frame.
  if (hasFuel_) {
    hasFuel_ = false;
    if (inGameCanvases) inGameCanvases->OnFuelEnd();
  }
  if (!IsGameOver && timer >= gameOverTime) {
    IsGameOver = true;
    EndOfRun();
  }
}

void FuelTank::EndOfRun() {
  // The tank disables itself below, so a second call returns here and a run is scored once.
  if (fuel > 0.0f || !Enabled()) return;
  if (player)
    if (RigidBody* body = player->getPhysicsBody()) body->SetKinematic(true);
  SetEnabled(false);
  if (inGameCanvases) inGameCanvases->OnGameOver();
  if (SoundPlayer::current) SoundPlayer::current->Stop("fuelIndicator");
  float distance = 0.0f;
  // A checkpoint distance of 0 falls back to the path length. The fraction is cut off: 1234.9
  // scores 1234.
  if (checkpointDistanceCounter && checkpointDistanceCounter->Distance() > 0.0f) {
    distance = checkpointDistanceCounter->Distance();
  } else if (simpleDistanceCounter) {
    distance = simpleDistanceCounter->Distance();
  }
  if (scoreCounter) scoreCounter->Count(static_cast<int32_t>(std::trunc(distance)));
}

void FuelTank::Refuel() {
  fuel = maxFuel;
  hasFuel_ = true;
  IsGameOver = false;
  if (effects) effects->ResetPitch();
  if (inGameCanvases) inGameCanvases->OnRefuel();
  if (pointerToggler) pointerToggler->Disable();
}

void FuelTank::AddRestOfFuel() {
  // Sets the level rather than adding to it: with maxFuel 60 the tank holds 15 afterwards,
  // whatever was in it.
  fuel = 0.25f * maxFuel;
  hasFuel_ = true;
  IsGameOver = false;
  if (effects) effects->ResetPitch();
}

void FuelIndicator::Start() {
  if (!tank) tank = GetEngine().FindComponent<FuelTank>();
}

void FuelIndicator::Update() {
  if (!tank) return;
  // Empty is 0 degrees, half -90 and full -180.
  if (pointer) pointer->SetLocalRotation(AngleAxisDegrees(-180.0f * tank->fuelDelta, Vec3(0, 0, 1)));
  ui::Image* image = fuelImage ? fuelImage->GetComponent<ui::Image>() : nullptr;
  // A bar gauge shows the fill as its length.
  if (image && image->fillMethod != ui::FillMethod::None) image->fillAmount = tank->fuelDelta;
  if (tank->fuelDelta <= 0.25f) {
    // Ping-pong over 0..1: white to red in one second and back in the next.
    float t = static_cast<float>(std::fmod(GetEngine().GetTime().time, 2.0));
    // At t = 1.5, p is 0.5 and the colour is (1, 0.5, 0.5), halfway back to white.
    float p = t <= 1.0f ? t : 2.0f - t;
    if (image) image->color = ui::Color(1.0f, 1.0f - p, 1.0f - p, 1.0f);
    // playSound is true while the warning is waiting to start. It lets the sound begin once on
    // reaching a quarter, and the stop and the return to white happen once on rising above it.
    if (playSound) {
      if (SoundPlayer::current) SoundPlayer::current->Play("fuelIndicator");
      playSound = false;
    }
  } else if (!playSound) {
    if (SoundPlayer::current) SoundPlayer::current->Stop("fuelIndicator");
    if (image) image->color = ui::Color(1.0f, 1.0f, 1.0f, 1.0f);
    playSound = true;
  }
}

void FuelConsumptionIndicator::Start() {
  if (!tank) tank = GetEngine().FindComponent<FuelTank>();
}

void FuelConsumptionIndicator::Update() {
  if (!tank || !pointer) return;
  float ratio = tank->maxBurn > 0.0f ? tank->consumption / tank->maxBurn : 0.0f;
  Quat target = AngleAxisDegrees(-180.0f * ratio, Vec3(0, 0, 1));
  // The share of the remaining angle covered this frame: speed 5 at 0.02 s gives 0.1. The limit of
  // 1 keeps a long frame from swinging the needle past its target.
  float t = std::clamp(GetEngine().GetTime().deltaTime * speed, 0.0f, 1.0f);
  pointer->SetLocalRotation(glm::slerp(pointer->LocalRotation(), target, t));
}

}  // namespace ridgeline
