#pragma once
// Fuel is what limits a run: the tank burns by throttle, speed and slope, and when it has stayed dry
// for the grace period the run ends.

#include "platform/base/curve.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "vehicle/fuel_source.h"

namespace ridgeline {

class RovanInput;
class RovanPlayer;
class RovanEffects;
class InGameCanvases;
class CheckpointDistanceCounter;
class SimpleDistanceCounter;
class ScoreCounter;
class TvPointerSwitch;

class FuelTank : public FuelSource {
 public:
  FuelTank() { ReceiveHooks(kHookUpdate); }

  bool HasFuel() const override { return hasFuel_; }
  bool IsGameOver = false;
  float maxFuel = 100.0f;          // capacity
  float maxBurn = 0.0f;            // set at start
  float fuelDelta = 1.0f;          // fill level 0..1
  float drivingBurn = 3.0f;        // units per second at full throttle
  float consumption = 0.0f;        // current units per second
  float passiveBurn = 0.3f;        // units per second with no driving input
  float terrainMultiplier = 1.5f;  // burn factor nose straight up (its reciprocal nose down)
  AnimationCurve speedToBurn = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);  // over |forward-velocity ratio|
  float gameOverTime = 3.0f;                                                // dry seconds before the run ends
  float timer = 0.0f;

  Ref<RovanInput> input;
  Ref<RovanPlayer> player;
  Ref<RovanEffects> effects;
  Ref<InGameCanvases> inGameCanvases;
  Ref<CheckpointDistanceCounter> checkpointDistanceCounter;
  Ref<SimpleDistanceCounter> simpleDistanceCounter;
  Ref<ScoreCounter> scoreCounter;
  Ref<TvPointerSwitch> pointerToggler;

  void Start() override;
  void Update() override;
  // A fuel can: fill the tank and cancel the end of the run.
  void Refuel();
  // The rest-of-fuel gadget: a quarter tank.
  void AddRestOfFuel();

 private:
  void EndOfRun();
  bool hasFuel_ = true;
};

// The HUD's fill gauge: the needle turns a half turn from empty to full (a filled bar image follows the
// level as its length); below a quarter the gauge blinks red and the warning sounds.
class FuelIndicator : public Component {
 public:
  FuelIndicator() { ReceiveHooks(kHookUpdate); }
  Ref<SceneObject> pointer;
  Ref<SceneObject> fuelImage;  // tinted through its image component
  Ref<FuelTank> tank;
  bool playSound = false;
  void Start() override;
  void Update() override;
};

class FuelConsumptionIndicator : public Component {
 public:
  FuelConsumptionIndicator() { ReceiveHooks(kHookUpdate); }
  float speed = 5.0f;
  Ref<SceneObject> pointer;
  Ref<FuelTank> tank;
  void Start() override;
  void Update() override;
};

}  // namespace ridgeline
