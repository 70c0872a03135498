#pragma once
// Builds the interface's draw data: one vertex format for shapes (rounded rectangles by distance field,
// with soft edges for shadows), glyphs and sprites, merged into as few draw commands as textures and
// clip rectangles allow. Backend-free: the GL painter only uploads and draws what this produced.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/ui_types.h"

namespace ridgeline::ui {

struct UiVertex {
  float x, y;  // window pixels
  float u, v;  // texture coordinates
  uint32_t color;
  float lx, ly;   // position in the shape's own frame, centred on the shape
  float hx, hy;   // the shape's half size
  float radius;   // corner radius; negative: no shape mask
  float feather;  // edge softness in shape units (0: one pixel, computed on the GPU)
  float stroke;   // >0: only a band this wide inside the edge
  float mode;     // 0 sprite texture, 1 glyph coverage, 2 colour only
};

using TextureId = uint32_t;  // 0 is the glyph atlas
inline constexpr TextureId kAtlasTexture = 0;

struct DrawCommand {
  TextureId texture = kAtlasTexture;
  bool clipped = false;
  Rect clip;  // window pixels
  uint32_t firstIndex = 0, indexCount = 0;
};

struct DrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawCommand> commands;
  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

// Colours at the corners of a shape: top-left, top-right, bottom-right, bottom-left.
struct CornerColors {
  Color c[4];
  CornerColors() = default;
  CornerColors(Color all) : c{all, all, all, all} {}
  static CornerColors Vertical(Color top, Color bottom) {
    CornerColors k;
    k.c[0] = k.c[1] = top;
    k.c[2] = k.c[3] = bottom;
    return k;
  }
  static CornerColors Horizontal(Color left, Color right) {
    CornerColors k;
    k.c[0] = k.c[3] = left;
    k.c[1] = k.c[2] = right;
    return k;
  }
};

class Painter {
 public:
  explicit Painter(DrawList& list) : list_(list) {}

  // Local shape coordinates to window pixels.
  void SetTransform(const Affine2& t);
  const Affine2& Transform() const { return transform_; }
  // Multiplied into every colour (canvas group alpha).
  void SetAlpha(float a) { alpha_ = a; }
  // Greys out what follows (disabled controls).
  void SetGreyed(bool g) { greyed_ = g; }
  float Alpha() const { return alpha_; }
  void PushClip(const Rect& windowRect);
  void PopClip();
  const Rect* CurrentClip() const { return clips_.empty() ? nullptr : &clips_.back(); }

  // Rounded rectangle; stroke > 0 draws only its outline band.
  void RoundedRect(const Rect& r, float radius, const CornerColors& colors, float stroke = 0,
                   float feather = 0);
  // Soft shadow of a rounded rectangle, `blur` wide, offset by `offset`. `occluder`: an opaque
  // rectangle drawn on top (usually r itself), under which nothing is shaded.
  void Shadow(const Rect& r, float radius, Color color, float blur, Vec2 offset,
              const Rect* occluder = nullptr);
  // Only the part `visible` of the rounded rectangle `shape` (bar fills, progress).
  void RoundedRectPart(const Rect& shape, float radius, const Rect& visible, const CornerColors& colors);
  // A pie slice of the rounded rectangle: `fraction` of a full turn clockwise from 12 o'clock.
  void RoundedRectRadial(const Rect& shape, float radius, float fraction, const CornerColors& colors);
  void Circle(Vec2 center, float radius, Color color);
  void Ring(Vec2 center, float radius, float thickness, Color color);
  // Line with round caps (a capsule).
  void Line(Vec2 a, Vec2 b, float thickness, Color color);
  void Polyline(std::span<const Vec2> points, float thickness, Color color, bool closed = false);
  // Convex polygon, either winding, with a one-pixel soft edge.
  void ConvexPolygon(std::span<const Vec2> points, Color color);
  // Arc band from angle a0 to a1 (radians, 0 = +x, clockwise on screen since y is down).
  void Arc(Vec2 center, float radius, float thickness, float a0, float a1, Color color, int segments = 32);

  // Textured quad; `mode` 0 for sprites, 1 for glyph coverage. radius >= 0 rounds its corners.
  void Quad(const Rect& r, Vec2 uv0, Vec2 uv1, TextureId tex, Color color, float mode, float radius = -1);

 private:
  void Reserve(TextureId tex);
  uint32_t Vertex(Vec2 local, Vec2 uv, Color color, Vec2 shapeLocal, Vec2 half, float radius, float feather,
                  float stroke, float mode);
  void ShapeFrame(const Rect& outer, const Rect& hole, bool fillHole, const Rect& shape, float radius,
                  float feather, float stroke, const CornerColors& colors);
  void ShapeQuad(const Vec2 corners[4], const Vec2 shape[4], Vec2 half, float radius, float feather,
                 float stroke, const CornerColors& colors);
  float PixelSize() const { return pixelSize_; }

  DrawList& list_;
  Affine2 transform_;
  float pixelSize_ = 1.0f;  // local units per window pixel
  float alpha_ = 1.0f;
  bool greyed_ = false;
  std::vector<Rect> clips_;
};

}  // namespace ridgeline::ui
