/*
 * Turns contact with a gate's trigger into a payout. OnTriggerEnter counts the gate and compares
 * its id with the stored stage of the active map; a higher id goes to OnUnlockStage, which fires
 * the gate, shows the banner, pays the coins and stores the id. The banner's Show sets the texts
 * and starts CountUp, a routine spread over later frames, so the coins are in the wallet before
 * the count ends.
 */
#include "run/stages.h"

#include <algorithm>

#include "core/data_manager.h"
#include "core/partners.h"
#include "core/scene_management.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"

namespace ridgeline {

void StageController::Shoot() {
  ++shots;
  for (auto& p : particles)
    if (p) p->Play();
  if (soundFx) {
    soundFx->Source().Stop();
    soundFx->Source().Play();
  }
}

void StageDetector::Start() {
  if (auto dm = DataManager::instance) data = &dm->data;
  if (auto flow = SceneManagement::instance) activeMap = static_cast<int32_t>(flow->activeMap);
}

void StageDetector::OnTriggerEnter(Collider& other) {
  SceneObject& o = other.Object();
  if (!o.CompareTag("stage")) return;
  StageController* gate = o.GetComponent<StageController>();
  if (!gate) return;
  if (gate->id != lastPassed_) {
    lastPassed_ = gate->id;
    ++stagesPassed;
  }
  if (!data || activeMap < 0 || activeMap >= static_cast<int32_t>(data->levels.size())) return;
  // Ids at or below the stored stage pay nothing. With a stored stage of 2, driving through gate 5
  // stores 5, after which gates 3 and 4 no longer pay.
  if (data->levels[static_cast<size_t>(activeMap)].stage < gate->id) OnUnlockStage(*gate);
}

void StageDetector::OnUnlockStage(StageController& stage) {
  stage.Shoot();
  if (auto* banner = GetEngine().FindComponent<StageTexts>()) banner->Show(stage.id, stage.reward);
  if (data) {
    data->player.AddMoney(stage.reward);
    data->levels[static_cast<size_t>(activeMap)].stage = stage.id;
  }
}

int32_t StageTexts::CountStep(int32_t reward) { return std::max<int32_t>(1, reward / 8); }

void StageTexts::Show(int32_t id, int32_t reward) {
  if (animator) {
    animator->SetEnabled(true);
    animator->Play(kShowState);
  }
  if (stageText) stageText->SetText("Stage " + std::to_string(id));
  if (auto* s = GetEngine().GetServices(); s && s->localization) {
    // The lookup may answer after the banner is gone, so the callback holds the label as a Ref and
    // tests it.
    Ref<ui::Text> label = stageText;
    s->localization->GetLocalizedStringAsync("stage", [label, id](const std::string& word) {
      if (label) label->SetText(word + " " + std::to_string(id));
    });
  }
  if (rewardText) rewardText->SetText("0");
  StopAllRoutines();  // a second gate restarts the count
  StartRoutine(CountUp(reward));
}

Routine StageTexts::CountUp(int32_t reward) {
  auto n0 = [this](int32_t v) {
    auto* s = GetEngine().GetServices();
    return s && s->localization ? s->localization->FormatN0(v) : Localization().FormatN0(v);
  };
  const int32_t step = CountStep(reward);
  const float wait = countingTime * 0.125f;
  int32_t shown = 0;
  co_await WaitSeconds{2.0f};
  if (SoundPlayer::current) SoundPlayer::current->Play("coinsCounter");
  // A reward of 100 steps by 12: the label shows 12 up to 96, then 108 overshoots and the line
  // after the loop sets the exact 100.
  while (shown < reward) {
    shown += step;
    if (shown > reward) break;
    if (rewardText) rewardText->SetText(n0(shown));
    co_await WaitSeconds{wait};
  }
  if (rewardText) rewardText->SetText(n0(reward));
}

}  // namespace ridgeline
