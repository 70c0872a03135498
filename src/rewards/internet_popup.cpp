/*
 * Both setters only flip the animator's "show" flag, which Shown reads back; without an animator
 * nothing shows.
 */
#include "rewards/internet_popup.h"

namespace ridgeline {

void InternetPopup::Show() {
  if (animator) animator->SetBool("show", true);
}

void InternetPopup::Hide() {
  if (animator) animator->SetBool("show", false);
}

bool InternetPopup::Shown() const { return animator && animator->GetBool("show"); }

}  // namespace ridgeline
