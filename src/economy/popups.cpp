/*
 * Puts a question or a message on screen and ties its buttons to the caller's actions for that
 * showing. Ask reaches Show through a text lookup, so the buttons keep their earlier actions until
 * the text arrives. Hide clears the animator's flag, and for the question also sets the time scale
 * back to 1.
 */
#include "economy/popups.h"

#include "economy/economy_common.h"

namespace ridgeline {

void ConfirmPopup::Show(const std::string& text, std::function<void()> onAccept,
                        std::function<void()> onDecline) {
  if (acceptButton) acceptButton->onClick.RemoveAllListeners();
  if (declineButton) declineButton->onClick.RemoveAllListeners();
  if (acceptButton && onAccept) acceptButton->onClick.AddListener(std::move(onAccept));
  if (declineButton && onDecline) declineButton->onClick.AddListener(std::move(onDecline));
  if (questionText) questionText->SetText(text);
  if (animator) animator->SetBool("show", true);
  // Focus starts on declining, so a confirm press made without moving it does not accept.
  if (declineButton) economy::Focus(GetEngine(), &declineButton->Object());
}

void ConfirmPopup::Ask(const std::string& key, std::function<void()> onAccept,
                       std::function<void()> onDecline) {
  Ref<ConfirmPopup> self(this);
  economy::AskText(
      GetEngine(), key,
      [self, onAccept = std::move(onAccept), onDecline = std::move(onDecline)](const std::string& text) {
        if (self) self->Show(text, onAccept, onDecline);
      });
}

void ConfirmPopup::Hide() {
  economy::SetTimeScale(GetEngine(), 1.0f);
  if (animator) animator->SetBool("show", false);
}

void InfoPopup::Show(const std::string& text, std::function<void()> onClose) {
  if (okButton) {
    okButton->onClick.RemoveAllListeners();
    if (onClose) okButton->onClick.AddListener(std::move(onClose));
  }
  if (infoText) infoText->SetText(text);
  if (animator) animator->SetBool("show", true);
}

void InfoPopup::Hide() {
  if (animator) animator->SetBool("show", false);
}

}  // namespace ridgeline
