#pragma once
// The game's icons, drawn from shapes so no artwork is needed. Each fills the square centred in its
// rectangle; `color` tints single-colour icons, multi-colour ones (coin, gem, fuel can) keep their own
// palette and take only the alpha.

#include <string_view>

#include "platform/ui/painter.h"

namespace ridgeline::ui {

enum class Icon {
  Coin,
  Gem,
  FuelCan,
  Spin,
  Magnet,
  CoinChanger,
  Radar,
  Nitro,
  RestOfFuel,
  Lock,
  Gear,
  Play,
  Pause,
  Home,
  Restart,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowDown,
  Check,
  Close,
  Star,
  Hand,  // the TV pointer: a glove pointing up
  Count
};

std::string_view IconName(Icon icon);
void DrawIcon(Painter& p, Icon icon, const Rect& r, Color color);

}  // namespace ridgeline::ui
