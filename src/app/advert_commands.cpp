/*
 * Two script commands turn the words of a script line into calls on the advert service, the
 * AdsManager or the advert screens. The objects they act on are looked up when a line runs, not
 * when the commands are added, so they can be added before the menu has loaded. A line that can't
 * be carried out goes through Fail, which leaves the reason in the context. Done means the call
 * was made, not that an advert was shown.
 */
#include "app/advert_commands.h"

#include <charconv>

#include "app/script_runner.h"
#include "content/screens/advert_screens.h"
#include "platform/scene/engine.h"
#include "platform/services/adverts.h"
#include "platform/services/services.h"
#include "rewards/ads_manager.h"

namespace ridgeline::app {

namespace {

// The whole word must be a number: "3" and "-1" pass, while "", "+3" and "3x" do not. Use out only
// on true, since "3x" still writes 3 to it.
bool Int(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

StepOutcome Fail(CommandContext& c, std::string why) {
  c.error = std::move(why);
  return StepOutcome::Fail;
}

}  // namespace

void AddAdvertCommands(ScriptRunner& r) {
  r.AddCommand("ads-network", {1, 1, "ads-network on|off", [](CommandContext& c) {
                                 Services* s = c.engine.GetServices();
                                 if (!s || !s->adverts) return Fail(c, "this run has no advert service");
                                 // words[0] is the command name, so the argument is words[1]; it
                                 // is read without a size check, counting on the 1, 1 bounds given
                                 // above.
                                 const std::string& v = c.line.words[1];
                                 if (v != "on" && v != "off") return Fail(c, "say on or off");
                                 s->adverts->SetReachable(v == "on");
                                 return StepOutcome::Done;
                               }});
  r.AddCommand("advert",
               {1, 3, "advert interstitial|gadget|daily INDEX|spin|upgrade VEHICLE TRACK|close",
                [](CommandContext& c) {
                  auto ads = AdsManager::instance;
                  if (!ads) return Fail(c, "no advert manager yet (the menu has not loaded)");
                  const auto& w = c.line.words;
                  const std::string& kind = w[1];
                  int a = 0, b = 0;
                  // The bounds 1 to 3 cover every kind together, so each branch checks its own
                  // word count, the command name included: upgrade with two numbers makes 4.
                  if (kind == "interstitial" && w.size() == 2) {
                    // As a menu arrival would, pacing included.
                    ads->TryShowVideoAd();
                  } else if (kind == "gadget" && w.size() == 2) {
                    ads->ShowGadgetRewardAdvert();
                  } else if (kind == "spin" && w.size() == 2) {
                    ads->ShowSpinAdvert();
                  } else if (kind == "daily" && w.size() == 3 && Int(w[2], a)) {
                    // The number goes on as given, with no range check at this point.
                    ads->ShowDailyRewardAdvert(a);
                  } else if (kind == "upgrade" && w.size() == 4 && Int(w[2], a) && Int(w[3], b)) {
                    ads->ShowUpgradeAdvert(a, b);
                  } else if (kind == "close" && w.size() == 2) {
                    auto* screens = c.engine.FindComponent<screens::HouseAdvertScreens>();
                    if (!screens || !screens->Showing()) return Fail(c, "no advert is on screen");
                    screens->CloseShowing();
                  } else {
                    // An unknown kind, a wrong word count and a word that is no number all end
                    // here.
                    return Fail(
                        c, "usage: advert interstitial|gadget|daily INDEX|spin|upgrade VEHICLE TRACK|close");
                  }
                  return StepOutcome::Done;
                }});
}

}  // namespace ridgeline::app
