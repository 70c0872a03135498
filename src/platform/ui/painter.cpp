/*
 * Converts shape calls into vertices, indices and commands of a DrawList. A shape first calls
 * Reserve, which continues the last command or opens one for the texture and clip, then adds
 * vertices through Vertex and finally the indices that extend that command. Vertices go through
 * the current transform, alpha and greyed state as they are added, so changing that state affects
 * only later shapes. Most shapes are plain quads that carry a centre-relative position and half
 * size, from which the shader works out the rounded edge.
 */
#include "platform/ui/painter.h"

#include <algorithm>
#include <cmath>

namespace ridgeline::ui {

// Besides storing the transform, derives how many local units one window pixel spans, using the
// mean of both axis scales. A uniform scale of 2 gives 0.5. The floor avoids dividing by zero when
// the transform collapses to nothing.
void Painter::SetTransform(const Affine2& t) {
  transform_ = t;
  float sx = std::sqrt(t.a * t.a + t.b * t.b), sy = std::sqrt(t.c * t.c + t.d * t.d);
  float s = std::max(1e-6f, 0.5f * (sx + sy));
  pixelSize_ = 1.0f / s;
}

// A nested clip can only narrow the one around it. The rectangle is in window pixels and does not
// pass through the transform.
void Painter::PushClip(const Rect& windowRect) {
  clips_.push_back(clips_.empty() ? windowRect : clips_.back().Intersect(windowRect));
}

void Painter::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

// Compares with the last command only, since joining an earlier one would change the order in
// which overlapping shapes are painted.
void Painter::Reserve(TextureId tex) {
  auto& cmds = list_.commands;
  const Rect* clip = CurrentClip();
  bool same = !cmds.empty() && cmds.back().texture == tex && cmds.back().clipped == (clip != nullptr) &&
              (!clip || cmds.back().clip == *clip);
  if (same) return;
  // A command that never received indices is dropped, so changing texture or clip without drawing
  // leaves nothing behind.
  if (!cmds.empty() && cmds.back().indexCount == 0) cmds.pop_back();
  DrawCommand c;
  c.texture = tex;
  c.clipped = clip != nullptr;
  if (clip) c.clip = *clip;
  c.firstIndex = static_cast<uint32_t>(list_.indices.size());
  cmds.push_back(c);
}

// Only the position is transformed. The shape-relative point, half size, radius, feather and
// stroke stay in local units, so the distance field works unchanged under rotation. The returned
// index refers to the whole list, not to the current command.
uint32_t Painter::Vertex(Vec2 local, Vec2 uv, Color color, Vec2 shapeLocal, Vec2 half, float radius,
                         float feather, float stroke, float mode) {
  Vec2 p = transform_.Apply(local);
  color.a *= alpha_;
  list_.vertices.push_back({p.x, p.y, uv.x, uv.y, color.Packed(), shapeLocal.x, shapeLocal.y, half.x, half.y,
                            radius, feather, stroke, greyed_ ? mode + 10.0f : mode});
  return static_cast<uint32_t>(list_.vertices.size() - 1);
}

namespace {
// Takes the corners in order around the quad and splits it along a-c. Reserve has to run first,
// because the last command is the one extended: with firstIndex 12 and 18 indices afterwards, its
// count is 6.
void AddQuadIndices(DrawList& l, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  l.indices.insert(l.indices.end(), {a, b, c, a, c, d});
  l.commands.back().indexCount = static_cast<uint32_t>(l.indices.size()) - l.commands.back().firstIndex;
}
void AddTriangle(DrawList& l, uint32_t a, uint32_t b, uint32_t c) {
  l.indices.insert(l.indices.end(), {a, b, c});
  l.commands.back().indexCount = static_cast<uint32_t>(l.indices.size()) - l.commands.back().firstIndex;
}
}  // namespace

// The same four points come twice: corners place the quad, and shape gives them relative to the
// centre in the shape's own axes. Line needs them apart because its quad is turned. The atlas is
// reserved although mode 2 samples no texture, so shapes and text can share a command.
void Painter::ShapeQuad(const Vec2 corners[4], const Vec2 shape[4], Vec2 half, float radius, float feather,
                        float stroke, const CornerColors& colors) {
  Reserve(kAtlasTexture);
  uint32_t i[4];
  for (int k = 0; k < 4; ++k)
    i[k] = Vertex(corners[k], {0, 0}, colors.c[k], shape[k], half, radius, feather, stroke, 2);
  AddQuadIndices(list_, i[0], i[1], i[2], i[3]);
}

void Painter::RoundedRect(const Rect& r, float radius, const CornerColors& colors, float stroke,
                          float feather) {
  if (r.w <= 0 || r.h <= 0) return;
  Vec2 half{r.w * 0.5f, r.h * 0.5f};
  // The cap at half the shorter side turns an oversized radius into a pill or circle. The size
  // check above keeps the upper bound positive.
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  float px = PixelSize();
  float e = feather + px;
  // The quad reaches past the shape by the feather plus one pixel; otherwise the soft outer edge
  // would be cut off.
  Rect outer{r.x - e, r.y - e, r.w + 2 * e, r.h + 2 * e};
  // Inside this the shape is fully covered (or, for an outline, fully empty): no distance field
  // is needed there, which matters on software renderers where big panels cost per pixel.
  float inset = radius + feather + 2 * px + (stroke > 0 ? stroke : 0);
  // With radius 8, no feather or stroke and a pixel of 1, the inset is 10, so a 200x100 panel has
  // a 180x80 hole. On small shapes the size turns negative, which ShapeFrame treats as having no
  // hole.
  Rect hole{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
  ShapeFrame(outer, hole, stroke <= 0, r, radius, feather, stroke, colors);
}

// A shadow is a filled rounded rectangle whose feather is the blur. With an occluder, the part
// well under it is left out if the hole is large enough to pay off.
void Painter::Shadow(const Rect& r, float radius, Color color, float blur, Vec2 offset,
                     const Rect* occluder) {
  Rect s{r.x + offset.x, r.y + offset.y, r.w, r.h};
  if (s.w <= 0 || s.h <= 0) return;
  radius = std::clamp(radius, 0.0f, std::min(s.w, s.h) * 0.5f);
  float px = PixelSize();
  float e = blur + px;
  Rect outer{s.x - e, s.y - e, s.w + 2 * e, s.h + 2 * e};
  if (!occluder) {
    RoundedRect(s, radius, CornerColors(color), 0, blur);
    return;
  }
  // What an opaque shape on top hides need not be shaded.
  float in = radius + 2 * px;
  // The inset keeps the occluder's corners out of the hole as long as they are no rounder than the
  // shadow's. Cutting the hole to the outer rectangle matters for an offset shadow, as the strips
  // around it would otherwise extend beyond the shadow.
  Rect hole =
      Rect{occluder->x + in, occluder->y + in, occluder->w - 2 * in, occluder->h - 2 * in}.Intersect(outer);
  ShapeFrame(outer, hole, false, s, radius, blur, 0, CornerColors(color));
}

// Covers the outer rectangle either with one quad or with four strips around the hole, plus an
// optional plain quad in the hole. The strips keep using the full shape's centre and half size, so
// the edge runs on without seams.
void Painter::ShapeFrame(const Rect& outer, const Rect& hole, bool fillHole, const Rect& shape, float radius,
                         float feather, float stroke, const CornerColors& colors) {
  Vec2 c = shape.Center();
  Vec2 half{shape.w * 0.5f, shape.h * 0.5f};
  float px = PixelSize();
  // Corner colours interpolate over the outer rectangle, as one quad would.
  auto colorAt = [&](Vec2 p) {
    // Colours run clockwise from the top left, so index 3 is the bottom left and pairs with 2
    // along the lower edge.
    float u = Clamp01((p.x - outer.x) / outer.w), v = Clamp01((p.y - outer.y) / outer.h);
    return Color::Lerp(Color::Lerp(colors.c[0], colors.c[1], u), Color::Lerp(colors.c[3], colors.c[2], u), v);
  };
  auto quad = [&](const Rect& q, bool sdf) {
    if (q.w <= 0 || q.h <= 0) return;
    Reserve(kAtlasTexture);
    Vec2 corners[4] = {{q.x, q.y}, {q.Right(), q.y}, {q.Right(), q.Bottom()}, {q.x, q.Bottom()}};
    uint32_t i[4];
    // A radius of -1 tells the shader to skip the distance test, which is what makes the hole
    // cheap.
    for (int k = 0; k < 4; ++k)
      i[k] = Vertex(corners[k], {0, 0}, colorAt(corners[k]), corners[k] - c, half, sdf ? radius : -1.0f,
                    feather, stroke, 2);
    AddQuadIndices(list_, i[0], i[1], i[2], i[3]);
  };
  // A split costs up to five quads, so it is done only when the hole exceeds 64 pixels both ways.
  // Otherwise one quad covers everything, and for a shadow the shape drawn on top hides the
  // middle.
  bool worthIt = hole.w > 64 * px && hole.h > 64 * px;
  if (!worthIt) {
    Vec2 corners[4] = {{outer.x, outer.y},
                       {outer.Right(), outer.y},
                       {outer.Right(), outer.Bottom()},
                       {outer.x, outer.Bottom()}};
    Vec2 sh[4];
    for (int k = 0; k < 4; ++k) sh[k] = corners[k] - c;
    ShapeQuad(corners, sh, half, radius, feather, stroke, colors);
    return;
  }
  // Top and bottom span the full width and the sides only the hole's height, so no pixel is
  // blended twice.
  quad({outer.x, outer.y, outer.w, hole.y - outer.y}, true);
  quad({outer.x, hole.Bottom(), outer.w, outer.Bottom() - hole.Bottom()}, true);
  quad({outer.x, hole.y, hole.x - outer.x, hole.h}, true);
  quad({hole.Right(), hole.y, outer.Right() - hole.Right(), hole.h}, true);
  if (fillHole) quad(hole, false);
}

// Draws the part of a rounded rectangle that lies inside visible. Only the quad is cut, while the
// distance field still describes the whole shape: showing the left 40 units of a 100-wide bar
// gives rounded left corners and a straight right edge. Corner colours belong to the visible
// piece, not to the whole shape.
void Painter::RoundedRectPart(const Rect& shape, float radius, const Rect& visible,
                              const CornerColors& colors) {
  float e = PixelSize();
  Rect grown{shape.x - e, shape.y - e, shape.w + 2 * e, shape.h + 2 * e};
  Rect v = grown.Intersect(visible);
  if (v.w <= 0 || v.h <= 0 || shape.w <= 0 || shape.h <= 0) return;
  Vec2 half{shape.w * 0.5f, shape.h * 0.5f};
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  Vec2 c = shape.Center();
  Vec2 corners[4] = {{v.x, v.y}, {v.Right(), v.y}, {v.Right(), v.Bottom()}, {v.x, v.Bottom()}};
  Vec2 sh[4];
  for (int k = 0; k < 4; ++k) sh[k] = corners[k] - c;
  ShapeQuad(corners, sh, half, radius, 0, 0, colors);
}

// Fills the shape like a clock hand sweeping from the top, as a fan of triangles around the
// centre. The shader still rounds the outer edge, while the two straight cut edges come from the
// triangles. A fraction of 0.25 fills the upper right quarter.
void Painter::RoundedRectRadial(const Rect& shape, float radius, float fraction, const CornerColors& colors) {
  fraction = Clamp01(fraction);
  if (fraction <= 0 || shape.w <= 0 || shape.h <= 0) return;
  if (fraction >= 1) {
    RoundedRect(shape, radius, colors);
    return;
  }
  Vec2 half{shape.w * 0.5f, shape.h * 0.5f};
  radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  float e = PixelSize();
  Vec2 c = shape.Center();
  Vec2 ext{half.x + e, half.y + e};
  // Angles clockwise from 12 o'clock; include the corners so the fan hugs the rectangle.
  float end = fraction * 2 * kPi;
  std::vector<float> angles{0.0f};
  // Angle from the top to the upper right corner, 45 degrees for a square; the other three corners
  // mirror it. Only corners inside the sweep are added.
  float cornerA = std::atan2(ext.x, ext.y);
  for (float a : {cornerA, kPi - cornerA, kPi + cornerA, 2 * kPi - cornerA})
    if (a < end) angles.push_back(a);
  for (int k = 1; k < 32; ++k) {
    float a = end * k / 32.0f;
    angles.push_back(a);
  }
  angles.push_back(end);
  // Corner angles were added ahead of the even steps, so sorting is needed for neighbours to form
  // triangles. Equal angles merely give an empty one.
  std::sort(angles.begin(), angles.end());
  auto boundary = [&](float a) {
    Vec2 d{std::sin(a), -std::cos(a)};
    // Distance along the ray to the vertical and horizontal sides; the nearer one is where it
    // leaves the rectangle. A ray parallel to a side gets a huge distance so that the other wins:
    // with ext (50, 20), 90 degrees gives (50, 0).
    float tx = std::fabs(d.x) > 1e-6f ? ext.x / std::fabs(d.x) : 1e9f;
    float ty = std::fabs(d.y) > 1e-6f ? ext.y / std::fabs(d.y) : 1e9f;
    return d * std::min(tx, ty);
  };
  auto colorAt = [&](Vec2 s) {
    float u = Clamp01((s.x + ext.x) / (2 * ext.x)), v = Clamp01((s.y + ext.y) / (2 * ext.y));
    Color top = Color::Lerp(colors.c[0], colors.c[1], u), bottom = Color::Lerp(colors.c[3], colors.c[2], u);
    return Color::Lerp(top, bottom, v);
  };
  Reserve(kAtlasTexture);
  uint32_t center = Vertex(c, {0, 0}, colorAt({0, 0}), {0, 0}, half, radius, 0, 0, 2);
  uint32_t prev = 0;
  for (size_t k = 0; k < angles.size(); ++k) {
    Vec2 s = boundary(angles[k]);
    uint32_t v = Vertex(c + s, {0, 0}, colorAt(s), s, half, radius, 0, 0, 2);
    // The first point only starts the fan, as a triangle needs two boundary points.
    if (k > 0) AddTriangle(list_, center, prev, v);
    prev = v;
  }
}

void Painter::Circle(Vec2 center, float radius, Color color) {
  RoundedRect({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, radius, CornerColors(color));
}

// The stroke grows inward, so radius is the outer edge: radius 10 with thickness 3 covers
// distances 7 to 10.
void Painter::Ring(Vec2 center, float radius, float thickness, Color color) {
  RoundedRect({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, radius, CornerColors(color),
              thickness);
}

// Draws a capsule with round ends that reach half the thickness past both points. From (0, 0) to
// (10, 0) with thickness 4, the half size is (7, 2) and the shape spans x from -2 to 12.
void Painter::Line(Vec2 a, Vec2 b, float thickness, Color color) {
  Vec2 d = b - a;
  float len = glm::length(d);
  // Equal end points have no direction, so any axis serves and the result is a dot.
  Vec2 u = len > 1e-6f ? d / len : Vec2(1, 0);
  Vec2 n{-u.y, u.x};
  Vec2 m = (a + b) * 0.5f;
  Vec2 half{len * 0.5f + thickness * 0.5f, thickness * 0.5f};
  float e = PixelSize();
  Vec2 shape[4] = {{-half.x - e, -half.y - e},
                   {half.x + e, -half.y - e},
                   {half.x + e, half.y + e},
                   {-half.x - e, half.y + e}};
  Vec2 corners[4];
  // Turns the axis-aligned capsule onto the line, with u along it and n across it.
  for (int k = 0; k < 4; ++k) corners[k] = m + u * shape[k].x + n * shape[k].y;
  ShapeQuad(corners, shape, half, thickness * 0.5f, 0, 0, CornerColors(color));
}

// Segments are separate capsules whose round ends fill the joints. Fewer than two points draw
// nothing, and closing needs at least three, since with two it would repeat the same segment.
void Painter::Polyline(std::span<const Vec2> points, float thickness, Color color, bool closed) {
  for (size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], thickness, color);
  if (closed && points.size() > 2) Line(points.back(), points.front(), thickness, color);
}

// Fills a convex outline and adds a one-pixel fringe that fades to transparent, as the distance
// field does not apply here. Points may run in either direction.
void Painter::ConvexPolygon(std::span<const Vec2> pts, Color color) {
  size_t n = pts.size();
  if (n < 3) return;
  Vec2 centroid{0.0f};
  for (auto& p : pts) centroid += p;
  centroid /= static_cast<float>(n);
  std::vector<Vec2> edgeN(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 d = pts[(i + 1) % n] - pts[i];
    float len = glm::length(d);
    Vec2 nn = len > 1e-6f ? Vec2(d.y, -d.x) / len : Vec2(0.0f);
    Vec2 mid = (pts[i] + pts[(i + 1) % n]) * 0.5f;
    // The centroid lies inside a convex polygon, so a normal pointing towards it is flipped to
    // face outward.
    if (glm::dot(nn, mid - centroid) < 0) nn = -nn;
    edgeN[i] = nn;
  }
  float aa = PixelSize();
  Color clear = color.WithAlpha(0);
  Reserve(kAtlasTexture);
  std::vector<uint32_t> inner(n), outer(n);
  for (size_t i = 0; i < n; ++i) {
    Vec2 vn = edgeN[(i + n - 1) % n] + edgeN[i];
    float l2 = glm::dot(vn, vn);
    // Scales the summed edge normals so that both adjoining edges move by the same amount. A
    // square corner sums to (1, 1) with l2 = 2 and keeps that length. The floor of 0.5 stops sharp
    // corners from throwing long spikes.
    vn = l2 > 1e-6f ? vn * (2.0f / std::max(l2, 0.5f)) : Vec2(0.0f);
    // The edge runs midway between both rings, half a pixel to either side, so the polygon keeps
    // its apparent size.
    inner[i] = Vertex(pts[i] - vn * (aa * 0.5f), {0, 0}, color, {0, 0}, {0, 0}, -1, 0, 0, 2);
    outer[i] = Vertex(pts[i] + vn * (aa * 0.5f), {0, 0}, clear, {0, 0}, {0, 0}, -1, 0, 0, 2);
  }
  // A fan from the first point covers n - 2 triangles and is correct only for convex outlines.
  for (size_t i = 1; i + 1 < n; ++i) AddTriangle(list_, inner[0], inner[i], inner[i + 1]);
  for (size_t i = 0; i < n; ++i) {
    size_t j = (i + 1) % n;
    AddQuadIndices(list_, inner[i], inner[j], outer[j], outer[i]);
  }
}

// Approximates the arc by straight lines. Angles are in radians from the positive x axis and grow
// clockwise on screen, because y points down. From 0 to a quarter turn with 2 segments, the points
// lie at 0, 45 and 90 degrees.
void Painter::Arc(Vec2 center, float radius, float thickness, float a0, float a1, Color color, int segments) {
  segments = std::max(1, segments);
  Vec2 prev = center + Vec2(std::cos(a0), std::sin(a0)) * radius;
  for (int i = 1; i <= segments; ++i) {
    float a = a0 + (a1 - a0) * i / segments;
    Vec2 p = center + Vec2(std::cos(a), std::sin(a)) * radius;
    Line(prev, p, thickness, color);
    prev = p;
  }
}

// Draws a textured rectangle, with uv0 at the top left and uv1 at the bottom right. The mode picks
// how the shader uses the texture. A negative radius passes through and leaves the edges
// untouched, while zero or more turns on the rounded, smoothed edge. The quad is not enlarged, so
// that smoothing stays within the rectangle.
void Painter::Quad(const Rect& r, Vec2 uv0, Vec2 uv1, TextureId tex, Color color, float mode, float radius) {
  if (r.w <= 0 || r.h <= 0) return;
  Reserve(tex);
  Vec2 half{r.w * 0.5f, r.h * 0.5f};
  Vec2 c = r.Center();
  if (radius >= 0) radius = std::min(radius, std::min(half.x, half.y));
  Vec2 corners[4] = {{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
  Vec2 uvs[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
  uint32_t i[4];
  for (int k = 0; k < 4; ++k)
    i[k] = Vertex(corners[k], uvs[k], color, corners[k] - c, half, radius, 0, 0, mode);
  AddQuadIndices(list_, i[0], i[1], i[2], i[3]);
}

}  // namespace ridgeline::ui
