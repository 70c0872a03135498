#pragma once
// Script commands that play the advert paths: the network going away and coming back, and pressing
// the buttons that start each advert.

namespace ridgeline::app {

class ScriptRunner;
// ads-network on|off, advert interstitial|gadget|daily INDEX|spin|upgrade VEHICLE TRACK|close.
void AddAdvertCommands(ScriptRunner& runner);

}  // namespace ridgeline::app
