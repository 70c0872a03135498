#pragma once
// Numbered stage gates along each world's road. The first time a gate beyond the world's best stage
// is driven through, it fires its fireworks and sound, the banner counts up its coin reward, the
// reward goes into the wallet and the world's record moves up to that stage.

#include <cstdint>
#include <vector>

#include "platform/scene/component.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class AudioEmitter;
class ParticleEmitter;
struct Data;

// On each gate; the gate's trigger object carries the tag "stage".
class StageController : public Component {
 public:
  int32_t id = 0;                               // increases along the road
  int32_t reward = 0;                           // coins, 0 or at least 8
  std::vector<Ref<ParticleEmitter>> particles;  // fireworks
  Ref<AudioEmitter> soundFx;
  int32_t shots = 0;  // times the gate fired, for tests and the drive report
  void Shoot();
};

// On the vehicle.
class StageDetector : public Component {
 public:
  Data* data = nullptr;  // the live progress tree, taken at start
  int32_t activeMap = 0;
  int32_t stagesPassed = 0;  // gates driven through in this run, paying or not

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnUnlockStage(StageController& stage);

 private:
  int32_t lastPassed_ = -1;  // the vehicle's several colliders each report the same gate
};

// The stage banner on the HUD.
class StageTexts : public Component {
 public:
  static constexpr const char* kShowState = "Base Layer.show";
  Ref<ui::Text> stageText, rewardText;
  Ref<ui::Animator> animator;
  float countingTime = 1.5f;  // seconds of the reward count-up

  void Show(int32_t id, int32_t reward);
  // The count-up's step: an eighth of the reward, and at least one coin so small rewards still end.
  static int32_t CountStep(int32_t reward);

 private:
  Routine CountUp(int32_t reward);
};

}  // namespace ridgeline
