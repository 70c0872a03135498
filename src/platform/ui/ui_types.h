#pragma once
// Plain value types of the interface layer: colours, rectangles, 2D transforms and the input frame.
// Canvas space is y-down: (0,0) is the top-left corner, units are reference pixels (1920x1080).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"

namespace ridgeline::ui {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // 0xRRGGBB
  static constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    return Color(((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha);
  }
  // "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
  static std::optional<Color> Parse(std::string_view text);
  Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }
  Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
  bool operator==(const Color& o) const = default;
  // RGBA8 in memory order, alpha not premultiplied.
  uint32_t Packed() const {
    auto b8 = [](float v) {
      v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
      return static_cast<uint32_t>(v * 255.0f + 0.5f);
    };
    return b8(r) | (b8(g) << 8) | (b8(b) << 16) | (b8(a) << 24);
  }
  static Color Lerp(const Color& x, const Color& y, float t) {
    return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
  }
  // Lighter (+) or darker (-) by mixing with white or black.
  Color Shade(float amount) const;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  Rect Intersect(const Rect& o) const;
  bool operator==(const Rect& o) const = default;
};

// 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine2 Inverse() const;
  static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 Rotate(float radians);
  // Axis-aligned bounds of a local rectangle after the transform.
  Rect Bounds(const Rect& r) const;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One pointer (mouse or finger) in window pixels, y down.
struct UiPointer {
  int id = 0;  // mouse: 0; fingers: their own ids
  Vec2 position{0.0f};
  TouchPhase phase = TouchPhase::Stationary;
};

enum class NavDirection { None, Up, Down, Left, Right };

// What the interface needs from the input layer for one frame.
struct UiInputFrame {
  std::vector<UiPointer> pointers;             // every pointer that is down, or went up this frame
  std::optional<Vec2> hover;                   // the mouse over the window, no button needed (highlights)
  NavDirection navigate = NavDirection::None;  // arrow key, d-pad or remote, pressed this frame
  bool submit = false;                         // Enter, gamepad A, remote centre
  bool back = false;                           // Escape, gamepad B, remote back
};

}  // namespace ridgeline::ui
