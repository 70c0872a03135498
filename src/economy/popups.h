#pragma once
// The shared yes/no question and the one-button message. Both are shown and hidden through the flag
// "show" of their animator. The layout binds Hide to their buttons (persistent listeners), so any
// answer closes them; the actions given to Show are run-time listeners that the next Show replaces.

#include <functional>
#include <string>

#include "platform/scene/component.h"
#include "platform/ui/animator.h"
#include "platform/ui/ui.h"

namespace ridgeline {

class ConfirmPopup : public Component {
 public:
  Ref<ui::Text> questionText;
  Ref<ui::Animator> animator;
  Ref<ui::Button> acceptButton;
  Ref<ui::Button> declineButton;

  // `onDecline` may be empty. Only the latest question's actions run.
  void Show(const std::string& text, std::function<void()> onAccept, std::function<void()> onDecline = {});
  // Looks up the question `key` in the string table, then shows it (the lookup answers in a later
  // frame; a popup gone by then asks nothing).
  void Ask(const std::string& key, std::function<void()> onAccept, std::function<void()> onDecline = {});
  // Resumes the world (an offer during a run paused it) and closes the popup.
  void Hide();
  bool IsShown() const { return animator && animator->GetBool("show"); }
};

class InfoPopup : public Component {
 public:
  Ref<ui::Text> infoText;
  Ref<ui::Animator> animator;
  Ref<ui::Button> okButton;

  void Show(const std::string& text, std::function<void()> onClose = {});
  void Hide();
  bool IsShown() const { return animator && animator->GetBool("show"); }
};

}  // namespace ridgeline
