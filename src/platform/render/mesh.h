#pragma once
// Colours, meshes built by code, textures and materials. No GL here: the renderer uploads a mesh or a
// texture the first time it draws it and keeps the GPU copy until the object dies.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace ridgeline {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static Color Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
  }
  Vec4 ToVec4() const { return {r, g, b, a}; }
  uint32_t ToRgba8() const;  // packed r,g,b,a bytes in memory order
  friend Color operator*(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend bool operator==(const Color&, const Color&) = default;
};
Color LerpColor(const Color& a, const Color& b, float t);

// Axis-aligned box, used for culling.
struct Bounds {
  Vec3 min{0.0f}, max{0.0f};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
  void Encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
};

struct Vertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  uint32_t color = 0xffffffffu;  // RGBA8, multiplied with the material colour
  Vec2 uv{0.0f};
};

// CPU-side geometry. Builders below return it; Mesh keeps it until the renderer uploads it.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

  size_t TriangleCount() const { return indices.size() / 3; }
  Bounds ComputeBounds() const;
  // Appends another mesh transformed by m (normals by its rotation part).
  void Append(const MeshData& other, const Mat4& m = Mat4(1.0f));
  // Sets every vertex colour.
  MeshData& Paint(const Color& c);
  // Flat-shaded copy: each triangle gets its own vertices and face normal (the low-poly look).
  MeshData Faceted() const;
  // Recomputes smooth normals from the triangles.
  void RecalculateNormals();
};

struct MeshPack;

// Shared geometry. Many renderers may point at one mesh; it is uploaded once.
class Mesh {
 public:
  explicit Mesh(MeshData data, std::string name = {});
  const std::string& Name() const { return name_; }
  const Bounds& LocalBounds() const { return bounds_; }
  size_t TriangleCount() const { return triangles_; }
  size_t VertexCount() const { return vertexCount_; }
  // Stable per-mesh number used in draw sorting.
  uint32_t Id() const { return id_; }
  // Kept until the upload; afterwards empty unless KeepData() was called before.
  const MeshData& Data() const { return data_; }
  void KeepData() { keepData_ = true; }

  // Renderer-side state (opaque).
  struct GpuState;
  std::shared_ptr<GpuState> gpu;
  void ReleaseCpuData();

  // Moves these meshes' geometry into one shared buffer, in this order. Where their draws follow each
  // other in that order with one material and one pose (terrain chunks, road pieces), the renderer
  // draws them as one. Meshes already uploaded or packed are left as they are.
  static void Pack(const std::vector<std::shared_ptr<Mesh>>& meshes);
  const std::shared_ptr<MeshPack>& PackedIn() const { return pack_; }
  size_t PackFirstIndex() const { return packFirstIndex_; }

 private:
  std::shared_ptr<MeshPack> pack_;
  size_t packFirstIndex_ = 0;
  MeshData data_;
  std::string name_;
  Bounds bounds_;
  size_t triangles_ = 0, vertexCount_ = 0;
  bool keepData_ = false;
  uint32_t id_;
};

// The geometry of packed meshes, kept until the renderer uploads it.
struct MeshPack {
  MeshData data;
  std::shared_ptr<Mesh::GpuState> gpu;
};

// Mesh builders. Sizes in metres; every shape is centred on its origin unless said otherwise and has
// its axis along +Y.
namespace meshes {
MeshData Box(const Vec3& size, const Color& color = {});
// A box whose edges are rounded with `radius` (clamped to half the smallest side).
MeshData RoundedBox(const Vec3& size, float radius, int segments = 3, const Color& color = {});
MeshData Cylinder(float radius, float height, int segments = 16, const Color& color = {}, bool capped = true);
// Base at y = 0, tip at y = height.
MeshData Cone(float radius, float height, int segments = 16, const Color& color = {}, bool capped = true);
MeshData Sphere(float radius, int rings = 12, int segments = 16, const Color& color = {});
// Total height includes both caps.
MeshData Capsule(float radius, float height, int rings = 6, int segments = 16, const Color& color = {});
// Ring in the XZ plane.
MeshData Torus(float majorRadius, float minorRadius, int majorSegments = 24, int minorSegments = 12,
               const Color& color = {});
// Sweeps a closed or open 2D profile (x right, y up in the path's frame) along a polyline path. The
// frame's right axis is kept horizontal, so roads and rails stay level across. Faces look to the right
// of the profile's direction: a closed counter-clockwise profile faces out; an open road surface listed
// from right to left faces up.
MeshData Extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, bool closedProfile,
                 const Color& color = {});
// A grid of (countX × countZ) heights spaced `cell` apart, starting at the origin and running +X, +Z.
// `colorAt` gives a colour per vertex (null: white).
MeshData Heightfield(const std::vector<float>& heights, int countX, int countZ, float cell,
                     const std::function<Color(const Vec3& position, const Vec3& normal)>& colorAt = {});
// A flat quad in the XZ plane facing +Y.
MeshData Plane(float sizeX, float sizeZ, const Color& color = {});
}  // namespace meshes

// RGBA8 pixels, uploaded once.
class Texture {
 public:
  Texture(int width, int height, std::vector<uint32_t> rgba, bool repeat = true, bool mipmaps = true);
  // Reads a PNG; nullptr (and an error in the log) when the file is missing or not a PNG.
  static std::shared_ptr<Texture> LoadPng(const std::string& path);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Repeat() const { return repeat_; }
  bool Mipmaps() const { return mipmaps_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  struct GpuState;
  std::shared_ptr<GpuState> gpu;

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;
  bool repeat_, mipmaps_;
};

enum class BlendMode { Opaque, Alpha, Additive };

// A shader by name plus named parameters. Built-in shaders: "lit" (sun, ambient, fog, shadows),
// "unlit" (colour and texture, fogged), "particle", "trail", and the full-screen ones "speed_lines" and
// "image_copy". Parameters a shader does not use are ignored; unset ones use the shader's default
// ("_Color" white, textures white; the speed lines' parameters 0: their look is content's).
class Material {
 public:
  explicit Material(std::string shader = "lit", std::string name = {});
  const std::string& Shader() const { return shader_; }
  const std::string& Name() const { return name_; }
  std::shared_ptr<Material> Clone() const;

  void SetColor(const std::string& name, const Color& c);
  void SetFloat(const std::string& name, float v);
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
  Color GetColor(const std::string& name, const Color& fallback = {}) const;
  float GetFloat(const std::string& name, float fallback = 0.0f) const;
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
  // Shorthands for "_Color" and "_MainTex".
  void SetMainColor(const Color& c) { SetColor("_Color", c); }
  Color MainColor() const { return GetColor("_Color"); }

  BlendMode blend = BlendMode::Opaque;
  bool doubleSided = false;
  int renderQueue = 0;  // draws with a lower queue first within the opaque and transparent groups

  const std::map<std::string, Color>& Colors() const { return colors_; }
  const std::map<std::string, float>& Floats() const { return floats_; }
  const std::map<std::string, std::shared_ptr<Texture>>& Textures() const { return textures_; }
  // Bumped on every change so the renderer can skip re-sending unchanged parameters.
  unsigned long Version() const { return version_; }
  // Stable per-material number used in draw sorting.
  uint32_t Id() const { return id_; }

 private:
  std::string shader_, name_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  unsigned long version_ = 1;
  uint32_t id_;
};

}  // namespace ridgeline
