/*
 * Out-of-line maths for the interface's value types: hex colour parsing and shading, rectangle
 * overlap, and inverting, rotating and bounding 2D affine transforms.
 */
#include "platform/ui/ui_types.h"

#include <algorithm>
#include <cmath>

namespace ridgeline::ui {
namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  float ch[4] = {1, 1, 1, 1};
  // Seven characters give three pairs and leave alpha at 1; nine also fill alpha. "#FF8000"
  // becomes 1, 128/255 (about 0.502), 0.
  for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
    int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[i] = (hi * 16 + lo) / 255.0f;
  }
  return Color(ch[0], ch[1], ch[2], ch[3]);
}

Color Color::Shade(float amount) const {
  Color target = amount >= 0 ? Color(1, 1, 1, a) : Color(0, 0, 0, a);
  return Lerp(*this, target, std::fabs(amount));
}

Rect Rect::Intersect(const Rect& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(Right(), o.Right()), y1 = std::min(Bottom(), o.Bottom());
  // Rectangles that don't overlap give zero width or height, never negative, so Contains then
  // fails for every point.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  // A collapsed transform, such as scale 0, has no inverse; the all-zero result sends every point
  // to (0,0).
  if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
  float inv = 1.0f / det;
  Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
  // Undoes the translation through the inverted linear part: scale 2 with tx 10 gives a 0.5 and tx
  // -5, so 16 maps back to 3.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Affine2 Affine2::Rotate(float radians) {
  float cs = std::cos(radians), sn = std::sin(radians);
  return {cs, sn, -sn, cs, 0, 0};
}

Rect Affine2::Bounds(const Rect& r) const {
  Vec2 p[4] = {Apply({r.x, r.y}), Apply({r.Right(), r.y}), Apply({r.x, r.Bottom()}),
               Apply({r.Right(), r.Bottom()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ridgeline::ui
