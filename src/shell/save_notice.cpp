/*
 * Polls the store every frame and turns changes in its notice and its count of failed writes into
 * a timed banner. Update compares both with the values of the previous frame, Show sets the look
 * and the deadline, and Dismiss hides the banner once that deadline has passed.
 */
#include "shell/save_notice.h"

#include "platform/scene/engine.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace ridgeline {

std::string SaveNotice::Text(const std::string& key, const char* fallback) {
  Services* s = GetEngine().GetServices();
  if (s && s->localization && s->localization->HasKey(key)) return s->localization->Text(key);
  return fallback;
}

void SaveNotice::Show(Showing what, double now) {
  state_ = what;
  const bool problem = what == Showing::Problem;
  hideAt_ = now + (problem ? problemSeconds : recoveredSeconds);
  // Looked up each time: the player may have changed the language since.
  if (message)
    message->SetText(problem ? Text(problemKey, "Your progress cannot be saved right now.")
                             : Text(recoveredKey, "Your progress is saved again."));
  if (card) card->color = problem ? problemColor : recoveredColor;
  if (problemMark) problemMark->SetActive(problem);
  if (recoveredMark) recoveredMark->SetActive(!problem);
  if (banner) banner->SetActive(true);
}

// Leaves seenFailures_ and hadProblem_ as they are, so the failure already told does not reopen
// the banner on the next frame.
void SaveNotice::Dismiss() {
  state_ = Showing::Nothing;
  if (banner) banner->SetActive(false);
}

void SaveNotice::Update() {
  Services* s = GetEngine().GetServices();
  KeyValueStore* store = s ? s->store : nullptr;
  if (!store) return;
  const double now = GetEngine().GetTime().unscaledTime;
  const bool problem = !store->Notice().empty();
  const long failures = store->FailedWrites();
  // Shows on the first look (seenFailures_ is -1), when a problem begins, or on a further failure:
  // with the count still at 3 a closed banner stays closed, at 4 it returns.
  if (problem && (seenFailures_ < 0 || failures > seenFailures_ || !hadProblem_))
    Show(Showing::Problem, now);
  else if (!problem && hadProblem_)
    Show(Showing::Recovered, now);
  seenFailures_ = failures;
  hadProblem_ = problem;
  if (state_ != Showing::Nothing && now >= hideAt_) Dismiss();
}

}  // namespace ridgeline
