#pragma once
// Tells the player, on screen, when progress cannot be saved: a banner over the menu and the run that
// goes after a while or when closed, comes back at the next save that fails, and says once that saving
// works again when the store recovers.

#include <string>

#include "platform/scene/component.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class SaveNotice : public Component {
 public:
  enum class Showing { Nothing, Problem, Recovered };

  SaveNotice() { ReceiveHooks(kHookUpdate); }

  Ref<SceneObject> banner;  // shown while telling something
  Ref<ui::Text> message;
  Ref<ui::Image> card;
  Ref<SceneObject> problemMark, recoveredMark;
  ui::Color problemColor, recoveredColor;
  std::string problemKey = "saveProblemNotice", recoveredKey = "saveRecoveredNotice";
  float problemSeconds = 10.0f, recoveredSeconds = 4.0f;  // unscaled: a paused run still counts down

  void Update() override;
  // Closed by the player: back at the next save that fails.
  void Dismiss();
  Showing State() const { return state_; }

 private:
  void Show(Showing what, double now);
  std::string Text(const std::string& key, const char* fallback);
  Showing state_ = Showing::Nothing;
  long seenFailures_ = -1;
  bool hadProblem_ = false;
  double hideAt_ = 0.0;
};

}  // namespace ridgeline
