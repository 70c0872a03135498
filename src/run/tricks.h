#pragma once
// Stunts that pay on the spot: flips and barrel rolls in the air, drifts on the ground and time in the
// air. Each detector counts a combo whose awards climb a table; landing (or the end of the slide)
// starts the table over. Every award goes into the wallet and the run's stunt total, and the stunt
// label shows the trick and the combo's sum.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace ridgeline {

class InGameCanvases;
class RovanPlayer;

// What the detectors read from the vehicle in one frame.
struct TrickReading {
  bool inAir = false;
  bool grounded = true;
  float pitch = 0.0f;      // degrees, -90 nose up .. +90 nose down
  float roll = 0.0f;       // degrees, 0 level, ±90 on a side
  float pitchSpin = 0.0f;  // body angular velocity about its own x axis
  float forwardSpeed = 0.0f;
  float lateralSpeed = 0.0f;
  static TrickReading Of(const RovanPlayer& player);
};

// The award for the k-th repetition of a combo (k from 0): the table's last entry repeats.
int32_t AwardAt(const std::vector<int32_t>& table, int32_t k);

// What the four detectors share: their partners, the award step and the localized name.
class Trick : public Component {
 public:
  Trick() { ReceiveHooks(kHookUpdate); }
  Ref<RovanPlayer> player;
  Ref<InGameCanvases> inGameCanvases;

  void Start() override;
  void Update() override;
  // One frame of detection with the given readings.
  virtual void Step(const TrickReading& r, float dt) = 0;

 protected:
  // Wallet, the run's stunt total, the combo sum and the label.
  void Award(int32_t amount, const std::string& text, int32_t& sum);
  // Replaces `text` (a field of this detector) with the localized text for `key` once the lookup answers.
  void Localize(const std::string& key, std::string& text);
  virtual void RequestTexts() = 0;
};

class FlipTrick : public Trick {
 public:
  std::vector<int32_t> moneyIncreaseValues{100};
  std::string trickTextFront = "Front Flip";
  std::string trickTextBack = "Back Flip";
  float old = 0.0f;  // pitch of the previous frame
  float sum = 0.0f;  // pitch degrees turned since the last award
  int32_t flipCount = 0;
  int32_t moneySum = 0;
  int32_t frontFlips = 0, backFlips = 0;  // in this run, for the drive report

  void Start() override;
  void Step(const TrickReading& r, float dt) override;

 protected:
  void RequestTexts() override;
};

class BarrelRollTrick : public Trick {
 public:
  std::vector<int32_t> moneyIncreaseValues{100};
  std::string trickText = "Barrel Roll";
  bool didRoll = false;  // past 40 degrees in this roll
  int32_t rollCount = 0;
  int32_t moneySum = 0;
  int32_t rolls = 0;  // in this run

  void Step(const TrickReading& r, float dt) override;

 protected:
  void RequestTexts() override;
};

class DriftTrick : public Trick {
 public:
  int32_t moneyIncreaseMultiplier = 1;
  float minimumForwardSpeed = 5.0f;  // m/s
  float minimumLateralSpeed = 3.0f;  // m/s
  // Faster sideways than this the vehicle is spinning or sliding down a bank, not drifting: without
  // it a crash would pay the biggest drift of the run.
  float maximumLateralSpeed = std::numeric_limits<float>::infinity();  // m/s
  float minimumTime = 1.0f;                                            // s
  float increaseTime = 0.5f;                                           // s
  std::string trickText = "Drift";
  float timer = 0.0f;
  float moneyTimer = 0.0f;
  int32_t index = 0;
  int32_t moneySum = 0;
  int32_t drifts = 0;  // paying drifts in this run

  void Step(const TrickReading& r, float dt) override;

 protected:
  void RequestTexts() override;
};

class InAirTrick : public Trick {
 public:
  std::vector<int32_t> moneyIncreaseValues{10};
  float minimumTime = 1.0f;
  float increaseTime = 0.5f;
  std::string trickText = "In Air";
  float minTimer = 0.0f;
  float moneyTimer = 0.0f;
  int32_t moneySum = 0;
  int32_t index = 0;
  int32_t jumps = 0;  // paying jumps in this run

  void Step(const TrickReading& r, float dt) override;

 protected:
  void RequestTexts() override;
};

}  // namespace ridgeline
