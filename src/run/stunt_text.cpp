/*
 * Fills the label's two texts, restarts its pop animation and plays the stunt sound, skipping
 * whichever partner is not set.
 */
#include "run/stunt_text.h"

#include "core/partners.h"

namespace ridgeline {

void StuntText::Start() { audioManager = SoundPlayer::current; }

void StuntText::Show(const std::string& title, int32_t value) {
  if (animator) animator->SetEnabled(true);
  if (titleText) titleText->SetText(title);
  if (valueText) valueText->SetText("+ " + std::to_string(value));
  if (animator) animator->Play(kPopState);
  // The player may not have been live yet when Start ran.
  if (!audioManager) audioManager = SoundPlayer::current;
  if (audioManager) audioManager->Play("stunt");
}

}  // namespace ridgeline
