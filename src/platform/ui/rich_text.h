#pragma once
// Rich-text colour and bold tags of labels:
//   <color=#RRGGBB>..</color>, <color=#RRGGBBAA>, <color=name>, <#RRGGBB>.. (to the end or </color>),
//   <b>..</b>. Tags nest. A tag that does not parse, or a closing tag with nothing open, is kept as text.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_types.h"

namespace ridgeline::ui {

struct TextRun {
  std::string text;  // UTF-8, tags removed
  Color color;
  bool bold = false;
  bool operator==(const TextRun& o) const = default;
};

// Splits `text` into runs; adjacent runs always differ in colour or weight.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool baseBold = false);
// The text without tags (what a player reads).
std::string StripRichText(std::string_view text);

}  // namespace ridgeline::ui
