/*
 * Detects four kinds of stunt from per-frame vehicle readings and pays for them. Trick::Update
 * takes one TrickReading and hands it to the detector's Step, which keeps its own timers and combo
 * counters and calls Award when a condition is met. Award adds the coins to the wallet, the run's
 * total and the combo sum, then shows the label. Leaving the air, or the drift, clears the combo
 * state, so the next one starts from the first award.
 */
#include "run/tricks.h"

#include <algorithm>
#include <cmath>

#include "core/data_manager.h"
#include "platform/scene/engine.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "run/in_game_canvases.h"
#include "run/stunt_text.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_player.h"

namespace ridgeline {

TrickReading TrickReading::Of(const RovanPlayer& p) {
  TrickReading r;
  r.inAir = p.inAir();
  r.grounded = p.isGrounded();
  r.pitch = p.getPitchAngle();
  r.forwardSpeed = p.getForwardVelocity();
  r.lateralSpeed = p.getLateralVelocity();
  if (const RovanBody* body = p.getCarBody()) {
    r.roll = body->getRollAngle();
    r.pitchSpin = body->getForwardAngularVelocity().x;
  }
  return r;
}

int32_t AwardAt(const std::vector<int32_t>& table, int32_t k) {
  if (table.empty()) return 0;
  // With a table of 10, 20, 50, k = 1 gives 20 and k = 7 is clamped to the last index and gives
  // 50.
  return table[static_cast<size_t>(std::clamp<int32_t>(k, 0, static_cast<int32_t>(table.size()) - 1))];
}

void Trick::Start() {
  auto& e = GetEngine();
  if (!player) player = e.FindComponent<RovanPlayer>();
  if (!inGameCanvases) inGameCanvases = e.FindComponent<InGameCanvases>();
  if (!inGameCanvases) {
    // Without the HUD the detector switches itself off, and its texts are not requested.
    SetEnabled(false);
    return;
  }
  RequestTexts();
}

void Trick::Update() {
  if (!player || !player->initialized()) return;
  Step(TrickReading::Of(*player), GetEngine().GetTime().deltaTime);
}

void Trick::Award(int32_t amount, const std::string& text, int32_t& sum) {
  if (auto dm = DataManager::instance) dm->data.player.AddMoney(amount);
  if (inGameCanvases) inGameCanvases->stuntsMoney += amount;
  // Added before the label is shown, so the label includes this award.
  sum += amount;
  if (inGameCanvases && inGameCanvases->stuntText) inGameCanvases->stuntText->Show(text, sum);
}

void Trick::Localize(const std::string& key, std::string& text) {
  auto* s = GetEngine().GetServices();
  if (!s || !s->localization) return;
  // The answer can arrive after this detector is destroyed. The raw field pointer points into the
  // detector, so it may be written only while self still holds.
  Ref<Component> self(this);
  std::string* field = &text;
  s->localization->GetLocalizedStringAsync(key, [self, field](const std::string& answer) {
    if (self) *field = answer;
  });
}

void FlipTrick::Start() {
  Trick::Start();
  if (player && player->initialized()) old = player->getPitchAngle();
}

void FlipTrick::RequestTexts() {
  Localize("frontFlip", trickTextFront);
  Localize("backFlip", trickTextBack);
}

void FlipTrick::Step(const TrickReading& r, float) {
  if (!r.inAir) {
    old = r.pitch;
    flipCount = moneySum = 0;
    sum = 0.0f;
    return;
  }
  // Pitch swings between -90 and +90 instead of running through 360, so the absolute changes are
  // added up. A full turn from level goes 0, 90, 0, -90, 0, which makes 4 times 90 = 360.
  sum += std::fabs(r.pitch - old);
  old = r.pitch;
  if (sum < 360.0f) return;
  // The direction of spin at the moment of the award names the flip; a spin of exactly 0 counts as
  // front.
  const bool front = r.pitchSpin >= 0.0f;
  Award(AwardAt(moneyIncreaseValues, flipCount), front ? trickTextFront : trickTextBack, moneySum);
  ++(front ? frontFlips : backFlips);
  sum = 0.0f;
  ++flipCount;
}

void BarrelRollTrick::RequestTexts() { Localize("rollTrick", trickText); }

void BarrelRollTrick::Step(const TrickReading& r, float) {
  if (!r.inAir) {
    rollCount = moneySum = 0;
    didRoll = false;
    return;
  }
  // Tilting past 40 degrees arms the roll, and coming back within 10 pays it and disarms it. The
  // gap between the limits keeps a wobble around one angle from paying again and again.
  if (r.roll > 40.0f || r.roll < -40.0f) didRoll = true;
  if (r.roll > -10.0f && r.roll < 10.0f && didRoll) {
    Award(AwardAt(moneyIncreaseValues, rollCount), trickText, moneySum);
    ++rolls;
    didRoll = false;
    ++rollCount;
  }
}

void DriftTrick::RequestTexts() { Localize("drift", trickText); }

void DriftTrick::Step(const TrickReading& r, float dt) {
  const bool drifting = std::fabs(r.lateralSpeed) >= minimumLateralSpeed &&
                        std::fabs(r.lateralSpeed) <= maximumLateralSpeed &&
                        std::fabs(r.forwardSpeed) >= minimumForwardSpeed && r.grounded;
  if (!drifting) {
    timer = moneyTimer = 0.0f;
    index = moneySum = 0;
    return;
  }
  timer += dt;
  if (timer < minimumTime) return;
  moneyTimer += dt;
  if (moneyTimer < increaseTime) return;
  // The award grows with the length of the slide: 1.5 s at 4 m/s sideways with a multiplier of 1
  // pays 6, and 2 s pays 8.
  const auto amount =
      static_cast<int32_t>(std::fabs(timer * (r.lateralSpeed * static_cast<float>(moneyIncreaseMultiplier))));
  Award(amount, trickText, moneySum);
  if (index == 0) ++drifts;
  moneyTimer = 0.0f;
  ++index;
}

void InAirTrick::RequestTexts() { Localize("inAir", trickText); }

void InAirTrick::Step(const TrickReading& r, float dt) {
  // Returns before the reset below, so timers and combo stay frozen while the panel is up.
  if (inGameCanvases && inGameCanvases->gameOverPanel && inGameCanvases->gameOverPanel->Enabled()) return;
  if (!r.inAir) {
    minTimer = moneyTimer = 0.0f;
    moneySum = index = 0;
    return;
  }
  minTimer += dt;
  if (minTimer < minimumTime) return;
  moneyTimer += dt;
  if (moneyTimer < increaseTime) return;
  Award(AwardAt(moneyIncreaseValues, index), trickText, moneySum);
  if (index == 0) ++jumps;
  moneyTimer = 0.0f;
  ++index;
}

}  // namespace ridgeline
