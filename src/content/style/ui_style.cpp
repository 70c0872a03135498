/*
 * Loads the style from JSON over built-in values. Each Visit pairs JSON keys with fields and their
 * allowed ranges, and LoadUiStyle passes the whole tree to the content reader. GameStyle does this
 * once and shares the result with all callers. The Visit templates are defined here rather than in
 * the header, so loading goes through LoadUiStyle.
 */
#include "content/style/ui_style.h"

#include "platform/base/log.h"
#include "platform/json/content_reader.h"
#include "platform/services/services.h"

// Lets the reader fill a Color from a JSON string. It must be declared before anything makes the
// compiler instantiate Convert for Color.
template <>
struct ridgeline::json::Convert<ridgeline::ui::Color> {
  using From = std::string;
  // Returns an empty string on success, otherwise the message; `out` is written only when the text
  // parses.
  static std::string Make(const std::string& text, ui::Color& out) {
    auto c = ui::Color::Parse(text);
    if (!c) return detail::Quoted(text) + " is not #RRGGBB or #RRGGBBAA";
    out = *c;
    return "";
  }
};

namespace ridgeline {

namespace {
// Limits for the groups below. Spacing and shape values may go down to 0, while text sizes start
// at 8 and banner times at 1 s.
constexpr json::Range kTypeSize{8, 300, "px"};
constexpr json::Range kSpace{0, 400, "px"};
constexpr json::Range kShape{0, 1000, "px"};
constexpr json::Range kShown{1, 120, "s"};
}  // namespace

// A new colour needs a line here as well as its field; without one the file cannot change it and
// the built-in value stays.
template <typename V>
void UiStyle::Colors::Visit(V& v) {
  v("skyTop", skyTop);
  v("skyBottom", skyBottom);
  v("panel", panel);
  v("panelAlt", panelAlt);
  v("panelEdge", panelEdge);
  v("overlay", overlay);
  v("primary", primary);
  v("primaryDark", primaryDark);
  v("secondary", secondary);
  v("secondaryDark", secondaryDark);
  v("accent", accent);
  v("accentDark", accentDark);
  v("danger", danger);
  v("dangerDark", dangerDark);
  v("neutral", neutral);
  v("neutralDark", neutralDark);
  v("textDark", textDark);
  v("textLight", textLight);
  v("textMuted", textMuted);
  v("textOnNeutral", textOnNeutral);
  v("coin", coin);
  v("gem", gem);
  v("track", track);
  v("fill", fill);
  v("focus", focus);
  v("shadow", shadow);
  v("textShadow", textShadow);
}

template <typename V>
void UiStyle::Type::Visit(V& v) {
  v("display", display, kTypeSize);
  v("title", title, kTypeSize);
  v("heading", heading, kTypeSize);
  v("body", body, kTypeSize);
  v("button", button, kTypeSize);
  v("caption", caption, kTypeSize);
}

template <typename V>
void UiStyle::Spacing::Visit(V& v) {
  v("xs", xs, kSpace);
  v("s", s, kSpace);
  v("m", m, kSpace);
  v("l", l, kSpace);
  v("xl", xl, kSpace);
}

template <typename V>
void UiStyle::Shape::Visit(V& v) {
  v("radiusSmall", radiusSmall, kShape);
  v("radius", radius, kShape);
  v("radiusLarge", radiusLarge, kShape);
  v("buttonHeight", buttonHeight, kShape);
  v("buttonMinWidth", buttonMinWidth, kShape);
  v("iconButton", iconButton, kShape);
  v("iconSize", iconSize, kShape);
  v("shadowBlur", shadowBlur, kShape);
  v("shadowOffset", shadowOffset, kShape);
  v("outline", outline, kShape);
  v("focusWidth", focusWidth, kShape);
}

template <typename V>
void UiStyle::Notice::Visit(V& v) {
  v("problemSeconds", problemSeconds, kShown);
  v("recoveredSeconds", recoveredSeconds, kShown);
}

// Hands over each group under its own key, and the group's Visit then names the fields inside it.
template <typename V>
void UiStyle::Visit(V& v) {
  v("colors", colors);
  v("type", type);
  v("spacing", spacing);
  v("shape", shape);
  v("notice", notice);
}

bool LoadUiStyle(const std::string& path, UiStyle& out, std::string& error) {
  // Cleared so that a message from an earlier load does not outlast a successful one.
  error.clear();
  return json::LoadContent(path, out, &error);
}

std::string DefaultUiStylePath() { return (DefaultContentDir() / "style" / "ui_style.json").string(); }

// The file is read on the first call only, so later edits to it show after a restart. The
// reference stays valid until the program's statics are destroyed.
const UiStyle& GameStyle() {
  static const UiStyle style = [] {
    // Starts out with the built-in values; a failed load leaves them in place, so `s` can be
    // returned either way.
    UiStyle s;
    std::string error;
    if (!LoadUiStyle(DefaultUiStylePath(), s, error)) log::Error("style: ", error, "; using built-in values");
    return s;
  }();
  return style;
}

}  // namespace ridgeline
