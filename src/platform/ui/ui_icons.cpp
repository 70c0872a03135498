/*
 * Draws each icon from circles, lines, arcs, rounded rectangles and convex polygons, so sharp at
 * any size. DrawIcon fits a square Frame into the caller's rectangle and hands it, with the
 * colour, to one drawing function per icon; those functions place shapes in 0..1 coordinates with
 * y pointing down and let Frame turn them into painter units. Nothing is kept between calls.
 * Within an icon, later shapes cover earlier ones, so the order of the painter calls is part of
 * the picture. Concave outlines are built from several convex pieces, because the polygon call
 * takes convex ones.
 */
#include "platform/ui/ui_icons.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ridgeline::ui {

// The strings are looked up by enum value, so they must stay in the order of Icon: FuelCan is 2
// and reads "fuel". The array has Icon::Count entries; a surplus string fails to compile, but a
// forgotten one leaves an empty name at the end without any error.
std::string_view IconName(Icon icon) {
  static constexpr std::array<std::string_view, static_cast<size_t>(Icon::Count)> kNames = {
      "coin",       "gem",     "fuel",      "spin",  "magnet", "coinChanger", "radar",   "nitro",
      "restOfFuel", "lock",    "gear",      "play",  "pause",  "home",        "restart", "arrowLeft",
      "arrowRight", "arrowUp", "arrowDown", "check", "close",  "star",        "hand"};
  size_t i = static_cast<size_t>(icon);
  // Count itself, and a value cast from outside the enum, ends here instead of reading past the
  // table.
  return i < kNames.size() ? kNames[i] : "unknown";
}

namespace {

// Icon coordinates are 0..1 across the square centred in the rectangle.
struct Frame {
  Vec2 origin;
  float size;
  // P places a point, S scales a length such as a radius or line width, and R does both for a
  // rectangle. With origin (30, 20) and size 60, P(0.5, 0.5) is (60, 50) and S(0.1) is 6. Lengths
  // passed without S would stay the same at every icon size.
  Vec2 P(float x, float y) const { return origin + Vec2(x, y) * size; }
  float S(float v) const { return v * size; }
  Rect R(float x, float y, float w, float h) const {
    return {origin.x + x * size, origin.y + y * size, w * size, h * size};
  }
};

// K multiplies a fixed palette colour by the tint; the other multi-colour icons repeat the
// pattern.
void Coin(Painter& p, const Frame& f, Color tint) {
  auto K = [&](uint32_t hex) { return Color::Hex(hex) * tint; };
  p.Circle(f.P(0.5f, 0.54f), f.S(0.44f), K(0xC97A00));  // edge seen below the face
  p.Circle(f.P(0.5f, 0.5f), f.S(0.44f), K(0xFFB300));
  p.Circle(f.P(0.5f, 0.5f), f.S(0.34f), K(0xFFD54A));
  p.Ring(f.P(0.5f, 0.5f), f.S(0.34f), f.S(0.05f), K(0xE69500));
  p.RoundedRect(f.R(0.44f, 0.3f, 0.12f, 0.4f), f.S(0.06f), CornerColors(K(0xE69500)));
  // Angles grow clockwise from the right because y points down, so this arc lies on the upper
  // left. It takes just the tint's alpha, which keeps the glint white under a coloured tint.
  p.Arc(f.P(0.5f, 0.5f), f.S(0.39f), f.S(0.05f), kPi * 1.05f, kPi * 1.45f, Color(1, 1, 1, 0.75f * tint.a), 8);
}

// The facets share corner points, so they meet without gaps. The first polygon covers the whole
// upper part and the crown is painted over its middle, which leaves the two outer corner facets in
// the first colour. The points l, ml, mr and r all lie at y 0.38, where the three lower triangles
// begin.
void Gem(Painter& p, const Frame& f, Color tint) {
  auto K = [&](uint32_t hex) { return Color::Hex(hex) * tint; };
  Vec2 tl = f.P(0.28f, 0.14f), tr = f.P(0.72f, 0.14f), r = f.P(0.94f, 0.38f), b = f.P(0.5f, 0.9f),
       l = f.P(0.06f, 0.38f);
  Vec2 ml = f.P(0.36f, 0.38f), mr = f.P(0.64f, 0.38f);
  Vec2 top[] = {tl, tr, r, l};
  p.ConvexPolygon(top, K(0x7FE3FF));
  Vec2 crown[] = {tl, tr, mr, ml};
  p.ConvexPolygon(crown, K(0xB8F1FF));
  Vec2 left[] = {l, ml, b};
  p.ConvexPolygon(left, K(0x2BA8F0));
  Vec2 mid[] = {ml, mr, b};
  p.ConvexPolygon(mid, K(0x49C2FA));
  Vec2 right[] = {mr, r, b};
  p.ConvexPolygon(right, K(0x1A7FD6));
}

// The handle and spout come first because their lower ends run into the body: the handle reaches
// down to 0.28 and the body starts at 0.22, so the body hides the joints.
void FuelCan(Painter& p, const Frame& f, Color tint) {
  auto K = [&](uint32_t hex) { return Color::Hex(hex) * tint; };
  p.RoundedRect(f.R(0.24f, 0.1f, 0.3f, 0.18f), f.S(0.07f), CornerColors(K(0xA32012)), f.S(0.07f));
  Vec2 spout[] = {f.P(0.6f, 0.26f), f.P(0.74f, 0.06f), f.P(0.84f, 0.12f), f.P(0.76f, 0.3f)};
  p.ConvexPolygon(spout, K(0x5B6472));
  p.RoundedRect(f.R(0.16f, 0.22f, 0.68f, 0.72f), f.S(0.12f),
                CornerColors::Vertical(K(0xFF5A3D), K(0xD42A1A)));
  p.RoundedRect(f.R(0.24f, 0.32f, 0.52f, 0.52f), f.S(0.06f), CornerColors(K(0xB3200F)), f.S(0.04f));
  p.Line(f.P(0.3f, 0.38f), f.P(0.7f, 0.78f), f.S(0.06f), K(0xB3200F));
  p.Line(f.P(0.7f, 0.38f), f.P(0.3f, 0.78f), f.S(0.06f), K(0xB3200F));
}

void Spin(Painter& p, const Frame& f, Color tint) {
  auto K = [&](uint32_t hex) { return Color::Hex(hex) * tint; };
  const uint32_t slices[] = {0xFF5A5F, 0xFFC928, 0x3FC380, 0x3FA9FF, 0xA66BFF, 0xFF8A3D, 0x2FD4C4, 0xFF6FB5};
  Vec2 c = f.P(0.5f, 0.54f);
  float r = f.S(0.4f);
  p.Circle(c, r + f.S(0.05f), K(0x3B3F6B));
  // Each slice is a fan from the centre through five rim points, 11.25 degrees apart. Slice 1 runs
  // from 45 to 90 degrees; its last point equals the first of slice 2, so no seam opens. The count
  // 8 here, in the angle and in the colour list must change together.
  for (int i = 0; i < 8; ++i) {
    std::vector<Vec2> pts{c};
    for (int k = 0; k <= 4; ++k) {
      float a = (i + k / 4.0f) * 2 * kPi / 8;
      pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    p.ConvexPolygon(pts, K(slices[i]));
  }
  p.Circle(c, f.S(0.09f), K(0xFFFFFF));
  Vec2 pointer[] = {f.P(0.4f, 0.02f), f.P(0.6f, 0.02f), f.P(0.5f, 0.2f)};
  p.ConvexPolygon(pointer, K(0xFFFFFF));
}

// The arc from 0 to pi is the lower half of a circle, which makes a U open at the top. The legs
// sit at 0.22 and 0.78, the centre plus and minus the arc's radius of 0.28, and share its
// thickness; a new radius needs new leg positions. The tips are as wide as the legs and end at
// 0.26, where the legs begin.
void Magnet(Painter& p, const Frame& f, Color tint) {
  auto K = [&](uint32_t hex) { return Color::Hex(hex) * tint; };
  float t = f.S(0.2f);
  Vec2 c = f.P(0.5f, 0.52f);
  p.Arc(c, f.S(0.28f), t, 0.0f, kPi, K(0xE53935), 20);
  p.Line(f.P(0.22f, 0.26f), f.P(0.22f, 0.52f), t, K(0xE53935));
  p.Line(f.P(0.78f, 0.26f), f.P(0.78f, 0.52f), t, K(0xE53935));
  p.RoundedRect(f.R(0.12f, 0.1f, 0.2f, 0.16f), f.S(0.03f), CornerColors::Vertical(K(0xDDE4EE), K(0x9AA8BC)));
  p.RoundedRect(f.R(0.68f, 0.1f, 0.2f, 0.16f), f.S(0.03f), CornerColors::Vertical(K(0xDDE4EE), K(0x9AA8BC)));
}

// Coin is reused through two smaller frames. The second starts at 0.38 and is 0.62 wide, so it
// ends exactly at the square's far edge, and it covers part of the first.
void CoinChanger(Painter& p, const Frame& f, Color tint) {
  Frame small{f.P(0.0f, 0.0f), f.S(0.62f)};
  Coin(p, small, tint);
  Frame second{f.P(0.38f, 0.38f), f.S(0.62f)};
  Coin(p, second, tint);
  Color arrow = Color::Hex(0x3FC380) * tint;
  p.Arc(f.P(0.5f, 0.5f), f.S(0.42f), f.S(0.07f), -kPi * 0.1f, kPi * 0.35f, arrow, 8);
  Vec2 head[] = {f.P(0.64f, 0.9f), f.P(0.42f, 0.84f), f.P(0.6f, 0.72f)};
  p.ConvexPolygon(head, arrow);
}

void Radar(Painter& p, const Frame& f, Color tint) {
  auto K = [&](uint32_t hex, float a = 1) { return Color::Hex(hex, a) * tint; };
  Vec2 c = f.P(0.5f, 0.5f);
  p.Circle(c, f.S(0.46f), K(0x12324A));
  p.Ring(c, f.S(0.46f), f.S(0.04f), K(0x3FE08A));
  p.Ring(c, f.S(0.3f), f.S(0.03f), K(0x3FE08A, 0.7f));
  p.Ring(c, f.S(0.14f), f.S(0.03f), K(0x3FE08A, 0.7f));
  std::vector<Vec2> sweep{c};
  // The sector runs from straight up (-90 degrees) to the right (0) in eight steps. A quarter turn
  // keeps the polygon convex, centre included; a sweep beyond a half turn would not be. The bright
  // line below lies on its closing edge.
  for (int k = 0; k <= 8; ++k) {
    float a = -kPi * 0.5f + k * (kPi * 0.5f) / 8;
    sweep.push_back(c + Vec2(std::cos(a), std::sin(a)) * f.S(0.44f));
  }
  p.ConvexPolygon(sweep, K(0x3FE08A, 0.45f));
  p.Line(c, f.P(0.5f + 0.44f, 0.5f), f.S(0.04f), K(0x9BFFC8));
  p.Circle(f.P(0.68f, 0.32f), f.S(0.05f), K(0xFFE066));
}

void Nitro(Painter& p, const Frame& f, Color tint) {
  auto K = [&](uint32_t hex) { return Color::Hex(hex) * tint; };
  p.RoundedRect(f.R(0.26f, 0.14f, 0.48f, 0.8f), f.S(0.2f),
                CornerColors::Horizontal(K(0x3F8CFF), K(0x1F5FD0)));
  p.RoundedRect(f.R(0.4f, 0.04f, 0.2f, 0.14f), f.S(0.03f), CornerColors(K(0xB8C4D6)));
  // The bolt is concave, so it is two triangles plus a slanted piece across y 0.5 to 0.58, where
  // the triangles overlap in height, to join them.
  Vec2 bolt1[] = {f.P(0.56f, 0.24f), f.P(0.36f, 0.58f), f.P(0.5f, 0.58f)};
  Vec2 bolt2[] = {f.P(0.5f, 0.5f), f.P(0.64f, 0.5f), f.P(0.44f, 0.86f)};
  p.ConvexPolygon(bolt1, K(0xFFE14D));
  p.ConvexPolygon(bolt2, K(0xFFE14D));
  Vec2 join[] = {f.P(0.44f, 0.5f), f.P(0.6f, 0.5f), f.P(0.56f, 0.58f), f.P(0.4f, 0.58f)};
  p.ConvexPolygon(join, K(0xFFE14D));
}

void Drop(Painter& p, const Frame& f, Color c) {
  p.Circle(f.P(0.5f, 0.62f), f.S(0.3f), c);
  Vec2 tip[] = {f.P(0.5f, 0.06f), f.P(0.77f, 0.5f), f.P(0.23f, 0.5f)};
  p.ConvexPolygon(tip, c);
}

void RestOfFuel(Painter& p, const Frame& f, Color tint) {
  Drop(p, {f.P(0.0f, 0.0f), f.S(0.92f)}, Color::Hex(0xFFB300) * tint);
  Vec2 c = f.P(0.7f, 0.72f);
  p.Circle(c, f.S(0.22f), Color::Hex(0x2FBF71) * tint);
  Color w = Color::Hex(0xFFFFFF) * tint;
  p.Line(c - Vec2(f.S(0.1f), 0), c + Vec2(f.S(0.1f), 0), f.S(0.06f), w);
  p.Line(c - Vec2(0, f.S(0.1f)), c + Vec2(0, f.S(0.1f)), f.S(0.06f), w);
}

// A glove pointing up: an ink outline first, then the fill, so it reads over any colour.
void Hand(Painter& p, const Frame& f, Color c) {
  // The outline keeps this colour whatever colour is passed in.
  const Color ink = Color::Hex(0x1F2B45);
  // The first pass draws every part grown by g on each side, the second draws them at true size.
  // The finger, 0.18 wide from 0.30, becomes 0.27 wide from 0.255. All outlines come before any
  // fill; part by part, one part's ink would cut across the fill of its neighbour.
  for (int pass = 0; pass < 2; ++pass) {
    float g = pass == 0 ? 0.045f : 0.0f;
    Color k = pass == 0 ? ink : c;
    p.RoundedRect(f.R(0.30f - g, 0.04f - g, 0.18f + 2 * g, 0.52f + 2 * g), f.S(0.09f + g), CornerColors(k));
    p.Line(f.P(0.32f, 0.66f), f.P(0.14f, 0.5f), f.S(0.15f + 2 * g), k);
    p.RoundedRect(f.R(0.26f - g, 0.42f - g, 0.56f + 2 * g, 0.52f + 2 * g), f.S(0.16f + g), CornerColors(k));
    p.RoundedRect(f.R(0.46f - g, 0.34f - g, 0.36f + 2 * g, 0.24f + 2 * g), f.S(0.1f + g), CornerColors(k));
  }
  // The knuckles' creases.
  p.Line(f.P(0.58f, 0.38f), f.P(0.58f, 0.5f), f.S(0.03f), ink);
  p.Line(f.P(0.7f, 0.38f), f.P(0.7f, 0.5f), f.S(0.03f), ink);
}

// The arc from pi to 2 pi is the upper half circle. The legs continue its ends at 0.5 plus and
// minus 0.2 and run to 0.48, below the body's top edge at 0.44, so shackle and body join.
void Lock(Painter& p, const Frame& f, Color c) {
  p.Arc(f.P(0.5f, 0.38f), f.S(0.2f), f.S(0.1f), kPi, 2 * kPi, c, 16);
  p.Line(f.P(0.3f, 0.38f), f.P(0.3f, 0.48f), f.S(0.1f), c);
  p.Line(f.P(0.7f, 0.38f), f.P(0.7f, 0.48f), f.S(0.1f), c);
  p.RoundedRect(f.R(0.16f, 0.44f, 0.68f, 0.5f), f.S(0.1f), CornerColors(c));
  Color hole = c.Shade(-0.45f);
  p.Circle(f.P(0.5f, 0.64f), f.S(0.07f), hole);
  p.Line(f.P(0.5f, 0.66f), f.P(0.5f, 0.8f), f.S(0.06f), hole);
}

// Eight teeth stand 45 degrees apart, and the ring ties their inner ends together.
void Gear(Painter& p, const Frame& f, Color c) {
  Vec2 ctr = f.P(0.5f, 0.5f);
  for (int i = 0; i < 8; ++i) {
    float a = i * kPi / 4;
    Vec2 d{std::cos(a), std::sin(a)};
    p.Line(ctr + d * f.S(0.28f), ctr + d * f.S(0.38f), f.S(0.16f), c);
  }
  p.Ring(ctr, f.S(0.33f), f.S(0.17f), c);
}

void Play(Painter& p, const Frame& f, Color c) {
  Vec2 tri[] = {f.P(0.28f, 0.14f), f.P(0.86f, 0.5f), f.P(0.28f, 0.86f)};
  p.ConvexPolygon(tri, c);
  // Stroking the same closed triangle widens it and softens the look of its corners.
  p.Polyline(tri, f.S(0.08f), c, true);
}

void Pause(Painter& p, const Frame& f, Color c) {
  p.RoundedRect(f.R(0.22f, 0.14f, 0.2f, 0.72f), f.S(0.06f), CornerColors(c));
  p.RoundedRect(f.R(0.58f, 0.14f, 0.2f, 0.72f), f.S(0.06f), CornerColors(c));
}

void Home(Painter& p, const Frame& f, Color c) {
  Vec2 roof[] = {f.P(0.5f, 0.1f), f.P(0.92f, 0.5f), f.P(0.08f, 0.5f)};
  p.ConvexPolygon(roof, c);
  p.Polyline(roof, f.S(0.06f), c, true);
  // The walls start above the roof's base line at 0.5 to avoid a gap, and the door ends at 0.9
  // together with them.
  p.RoundedRect(f.R(0.2f, 0.44f, 0.6f, 0.46f), f.S(0.05f), CornerColors(c));
  p.RoundedRect(f.R(0.42f, 0.62f, 0.16f, 0.28f), f.S(0.04f), CornerColors(c.Shade(-0.4f)));
}

void Restart(Painter& p, const Frame& f, Color c) {
  Vec2 ctr = f.P(0.5f, 0.54f);
  float r = f.S(0.32f);
  p.Arc(ctr, r, f.S(0.12f), -kPi * 0.35f, kPi * 1.35f, c, 28);
  // This must equal the arc's start angle, since the arrowhead hangs on that end. The arc covers
  // 306 degrees and leaves a 54 degree gap centred at the top. The head's offsets are fixed, so
  // they suit this angle only.
  float a = -kPi * 0.35f;
  Vec2 tip = ctr + Vec2(std::cos(a), std::sin(a)) * r;
  Vec2 head[] = {tip + Vec2(f.S(0.2f), f.S(0.02f)), tip + Vec2(f.S(-0.08f), f.S(-0.18f)),
                 tip + Vec2(f.S(-0.02f), f.S(0.2f))};
  p.ConvexPolygon(head, c);
}

// One shape serves all four arrows: n is dir turned by 90 degrees, and both arms run to the same
// tip. For dir (1, 0) the arms start at (0.36, 0.8) and (0.36, 0.2) and meet at (0.7, 0.5). dir
// must have length 1, as it also sets the size.
void Chevron(Painter& p, const Frame& f, Color c, Vec2 dir) {
  Vec2 n{-dir.y, dir.x};
  Vec2 ctr = f.P(0.5f, 0.5f);
  Vec2 tip = ctr + dir * f.S(0.2f);
  Vec2 back = ctr - dir * f.S(0.14f);
  p.Line(back + n * f.S(0.3f), tip, f.S(0.14f), c);
  p.Line(back - n * f.S(0.3f), tip, f.S(0.14f), c);
}

void Check(Painter& p, const Frame& f, Color c) {
  Vec2 pts[] = {f.P(0.16f, 0.52f), f.P(0.4f, 0.76f), f.P(0.86f, 0.24f)};
  p.Polyline(pts, f.S(0.15f), c);
}

void Close(Painter& p, const Frame& f, Color c) {
  p.Line(f.P(0.22f, 0.22f), f.P(0.78f, 0.78f), f.S(0.15f), c);
  p.Line(f.P(0.78f, 0.22f), f.P(0.22f, 0.78f), f.S(0.15f), c);
}

// Outer points start straight up and follow every 72 degrees, each inner point 36 degrees after
// its outer one. The star is concave, so the inner pentagon is filled first and five triangles are
// added on its sides.
void Star(Painter& p, const Frame& f, Color c) {
  Vec2 ctr = f.P(0.5f, 0.54f);
  Vec2 outer[5], inner[5];
  for (int i = 0; i < 5; ++i) {
    float a = -kPi * 0.5f + i * 2 * kPi / 5;
    float b = a + kPi / 5;
    outer[i] = ctr + Vec2(std::cos(a), std::sin(a)) * f.S(0.46f);
    inner[i] = ctr + Vec2(std::cos(b), std::sin(b)) * f.S(0.2f);
  }
  p.ConvexPolygon(inner, c);
  for (int i = 0; i < 5; ++i) {
    // Adding 4 modulo 5 gives the previous inner point without a negative index: tip 0 stands
    // between inner 4 and inner 0.
    Vec2 tip[] = {inner[(i + 4) % 5], outer[i], inner[i]};
    p.ConvexPolygon(tip, c);
  }
}

}  // namespace

// The icon takes the shorter side and is centred along the longer one: a rectangle 100 by 60 at
// (10, 20) gives a square of 60 at (30, 20). An empty or negative rectangle draws nothing.
void DrawIcon(Painter& p, Icon icon, const Rect& r, Color color) {
  float s = std::min(r.w, r.h);
  if (s <= 0) return;
  Frame f{{r.x + (r.w - s) * 0.5f, r.y + (r.h - s) * 0.5f}, s};
  // There is no default case, so compilers that check enum switches can point out an icon added
  // without a drawing.
  switch (icon) {
    case Icon::Coin:
      Coin(p, f, color);
      break;
    case Icon::Gem:
      Gem(p, f, color);
      break;
    case Icon::FuelCan:
      FuelCan(p, f, color);
      break;
    case Icon::Spin:
      Spin(p, f, color);
      break;
    case Icon::Magnet:
      Magnet(p, f, color);
      break;
    case Icon::CoinChanger:
      CoinChanger(p, f, color);
      break;
    case Icon::Radar:
      Radar(p, f, color);
      break;
    case Icon::Nitro:
      Nitro(p, f, color);
      break;
    case Icon::RestOfFuel:
      RestOfFuel(p, f, color);
      break;
    case Icon::Lock:
      Lock(p, f, color);
      break;
    case Icon::Hand:
      Hand(p, f, color);
      break;
    case Icon::Gear:
      Gear(p, f, color);
      break;
    case Icon::Play:
      Play(p, f, color);
      break;
    case Icon::Pause:
      Pause(p, f, color);
      break;
    case Icon::Home:
      Home(p, f, color);
      break;
    case Icon::Restart:
      Restart(p, f, color);
      break;
    case Icon::ArrowLeft:
      Chevron(p, f, color, {-1, 0});
      break;
    case Icon::ArrowRight:
      Chevron(p, f, color, {1, 0});
      break;
    case Icon::ArrowUp:
      Chevron(p, f, color, {0, -1});
      break;
    case Icon::ArrowDown:
      Chevron(p, f, color, {0, 1});
      break;
    case Icon::Check:
      Check(p, f, color);
      break;
    case Icon::Close:
      Close(p, f, color);
      break;
    case Icon::Star:
      Star(p, f, color);
      break;
    case Icon::Count:
      break;
  }
}

}  // namespace ridgeline::ui
