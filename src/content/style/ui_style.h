#pragma once
// The game's look: palette, type scale, spacing and shapes, read from ui_style.json.

#include <string>

#include "platform/ui/ui_types.h"

namespace ridgeline {

struct UiStyle {
  struct Colors {
    // Built-in values match the shipped file; the file wins.
    ui::Color skyTop = ui::Color::Hex(0x4FB8FF);
    ui::Color skyBottom = ui::Color::Hex(0xB9E8FF);
    ui::Color panel = ui::Color::Hex(0xFFFFFF);
    ui::Color panelAlt = ui::Color::Hex(0xEEF4FB);
    ui::Color panelEdge = ui::Color::Hex(0xD5E2F0);
    ui::Color overlay = ui::Color::Hex(0x1B2A4A, 204 / 255.0f);
    ui::Color primary = ui::Color::Hex(0x3DCB5A);
    ui::Color primaryDark = ui::Color::Hex(0x24A043);
    ui::Color secondary = ui::Color::Hex(0x3F8CFF);
    ui::Color secondaryDark = ui::Color::Hex(0x2A64D6);
    ui::Color accent = ui::Color::Hex(0xFFA62B);
    ui::Color accentDark = ui::Color::Hex(0xE07B00);
    ui::Color danger = ui::Color::Hex(0xFF5A5F);
    ui::Color dangerDark = ui::Color::Hex(0xD63A40);
    ui::Color neutral = ui::Color::Hex(0xE6ECF4);
    ui::Color neutralDark = ui::Color::Hex(0xB9C6D6);
    ui::Color textDark = ui::Color::Hex(0x1F2B45);
    ui::Color textLight = ui::Color::Hex(0xFFFFFF);
    ui::Color textMuted = ui::Color::Hex(0x6B7A94);
    ui::Color textOnNeutral = ui::Color::Hex(0x33415E);
    ui::Color coin = ui::Color::Hex(0xFFB300);
    ui::Color gem = ui::Color::Hex(0x2BA8F0);
    ui::Color track = ui::Color::Hex(0xD9E3EF);
    ui::Color fill = ui::Color::Hex(0x3DCB5A);
    ui::Color focus = ui::Color::Hex(0xFFD23F);
    ui::Color shadow = ui::Color::Hex(0x0B1E40, 64 / 255.0f);
    ui::Color textShadow = ui::Color::Hex(0x000000, 64 / 255.0f);
    template <typename V>
    void Visit(V& v);
  } colors;
  struct Type {
    float display = 96, title = 64, heading = 44, body = 34, button = 40, caption = 26;
    template <typename V>
    void Visit(V& v);
  } type;
  struct Spacing {
    float xs = 8, s = 16, m = 24, l = 40, xl = 64;
    template <typename V>
    void Visit(V& v);
  } spacing;
  struct Shape {
    float radiusSmall = 14, radius = 26, radiusLarge = 40;
    float buttonHeight = 120, buttonMinWidth = 320, iconButton = 120, iconSize = 64;
    float shadowBlur = 18, shadowOffset = 8, outline = 4, focusWidth = 8;
    template <typename V>
    void Visit(V& v);
  } shape;
  // How long a banner that tells the player something stays up.
  struct Notice {
    float problemSeconds = 10, recoveredSeconds = 4;
    template <typename V>
    void Visit(V& v);
  } notice;
  template <typename V>
  void Visit(V& v);
};

// Reads a style file. On failure returns false and `error` names the file and the field; `out` is
// left untouched.
bool LoadUiStyle(const std::string& path, UiStyle& out, std::string& error);
// The style file shipped with the game's content.
std::string DefaultUiStylePath();
// The shipped style; logs an error and falls back to built-in values if the file is unusable.
const UiStyle& GameStyle();

}  // namespace ridgeline
