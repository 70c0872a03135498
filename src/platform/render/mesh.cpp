/*
 * Makes and holds the CPU side of what is drawn: geometry, pixels and material values. The
 * builders fill a MeshData with vertices and triangle indices, which callers may append, paint or
 * facet before a Mesh takes it over and records its bounds and counts. Mesh::Pack then merges the
 * geometry of several meshes into one shared buffer and lets each drop its own copy. Textures
 * check their pixel count when constructed, and materials keep named values with a version that
 * grows at each set.
 */
#include "platform/render/mesh.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "platform/base/log.h"

namespace ridgeline {

// Red lands in the lowest byte, so little-endian memory reads r, g, b, a. For example (1, 0.5, 0,
// 1) gives bytes 255, 128, 0, 255, packed as 0xff0080ff.
uint32_t Color::ToRgba8() const {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
  return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

Color LerpColor(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Bounds MeshData::ComputeBounds() const {
  Bounds b;
  if (vertices.empty()) return b;
  // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
  // it.
  b.min = b.max = vertices[0].position;
  for (auto& v : vertices) b.Encapsulate(v.position);
  return b;
}

// `other` must be a different mesh, as the loops push into the vectors they would be reading. The
// matrix must be invertible for the normals.
void MeshData::Append(const MeshData& other, const Mat4& m) {
  auto base = static_cast<uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, (1, 1,
  // 0) turns into (0.5, 1, 0) before it is normalized.
  glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
  for (Vertex v : other.vertices) {
    v.position = Vec3(m * Vec4(v.position, 1.0f));
    v.normal = glm::normalize(n * v.normal);
    vertices.push_back(v);
  }
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

MeshData& MeshData::Paint(const Color& c) {
  uint32_t packed = c.ToRgba8();
  for (auto& v : vertices) v.color = packed;
  return *this;
}

// Gives each triangle three vertices of its own, so no normal is shared across an edge: 8 shared
// corners with 36 indices become 36 vertices. Colour and uv are carried over, and leftover indices
// that form no full triangle are dropped.
MeshData MeshData::Faceted() const {
  MeshData out;
  out.vertices.reserve(indices.size());
  out.indices.reserve(indices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    float len = glm::length(n);
    // A triangle without area has no direction; it gets an up normal instead of a division by
    // zero.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    for (Vertex* v : {&a, &b, &c}) {
      v->normal = n;
      out.indices.push_back(static_cast<uint32_t>(out.vertices.size()));
      out.vertices.push_back(*v);
    }
  }
  return out;
}

void MeshData::RecalculateNormals() {
  for (auto& v : vertices) v.normal = Vec3(0.0f);
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
    // The cross product is left unnormalized: its length is twice the triangle's area, so large
    // triangles weigh more in the sum. Only triangles that share an index are smoothed together;
    // separate vertices at one position keep separate normals.
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (auto& v : vertices) {
    float len = glm::length(v.normal);
    v.normal = len > 1e-12f ? v.normal / len : Vec3(0, 1, 0);
  }
}

namespace {
// Atomic, so meshes made on different threads don't get the same id.
std::atomic<uint32_t> nextMeshId{1};
}

Mesh::Mesh(MeshData data, std::string name)
    : data_(std::move(data)), name_(std::move(name)), id_(nextMeshId++) {
  // Bounds and counts are taken now because the vertices and indices may be released later.
  bounds_ = data_.ComputeBounds();
  triangles_ = data_.TriangleCount();
  vertexCount_ = data_.vertices.size();
}

void Mesh::Pack(const std::vector<std::shared_ptr<Mesh>>& meshes) {
  auto pack = std::make_shared<MeshPack>();
  for (const auto& m : meshes) {
    // Meshes already on the GPU or in a pack keep the buffers they have. The `pack_` test also
    // stops a mesh listed twice from being added twice.
    if (!m || m->gpu || m->pack_ || m->data_.indices.empty()) continue;
    auto base = static_cast<uint32_t>(pack->data.vertices.size());
    // Where this mesh's indices begin, counted in indices. After a first mesh with 24 vertices and
    // 36 indices, the second starts at 36 and its index 0 becomes 24.
    m->packFirstIndex_ = pack->data.indices.size();
    pack->data.vertices.insert(pack->data.vertices.end(), m->data_.vertices.begin(), m->data_.vertices.end());
    for (uint32_t i : m->data_.indices) pack->data.indices.push_back(base + i);
    // Each member shares ownership, so the merged data outlives the list passed in.
    m->pack_ = pack;
    m->ReleaseCpuData();
  }
}

void Mesh::ReleaseCpuData() {
  if (keepData_) return;
  // clear() alone would keep the capacity; shrink_to_fit asks for the memory back.
  data_.vertices.clear();
  data_.vertices.shrink_to_fit();
  data_.indices.clear();
  data_.indices.shrink_to_fit();
}

// --- Builders -------------------------------------------------------------------------------------

namespace meshes {
namespace {
// Corners go round the edge, counter-clockwise as seen from the side `n` points to. The normal is
// stored as given, so it has to agree with that order.
void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, uint32_t color) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, color, {0, 0}});
  m.vertices.push_back({b, n, color, {1, 0}});
  m.vertices.push_back({c, n, color, {1, 1}});
  m.vertices.push_back({d, n, color, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Grid of (rows+1)×(cols+1) vertices from a position/normal function; triangles wound so that the
// normal side is the front.
MeshData Surface(int rows, int cols, uint32_t color,
                 const std::function<void(float u, float v, Vec3& p, Vec3& n)>& f, bool flip = false) {
  MeshData m;
  for (int i = 0; i <= rows; ++i)
    for (int j = 0; j <= cols; ++j) {
      Vertex vx;
      // `rows` and `cols` must be at least 1. On a closed surface the last column repeats the
      // first one's positions with u = 1, so the texture doesn't run backwards across the seam.
      float u = static_cast<float>(j) / cols, v = static_cast<float>(i) / rows;
      f(u, v, vx.position, vx.normal);
      vx.color = color;
      vx.uv = {u, v};
      m.vertices.push_back(vx);
    }
  auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (cols + 1) + j); };
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      uint32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
      // Unflipped triangles face along dv × du, flipped ones along du × dv. Cylinder's v climbs
      // and needs the first; Sphere's v descends from the top pole and needs the second.
      if (flip)
        m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
      else
        m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
    }
  return m;
}

// A fan round a centre vertex. It adds its own rim instead of reusing the side's vertices, so a
// cap stays flat-shaded with a hard edge.
void Disc(MeshData& m, float radius, float y, int segments, bool up, uint32_t color) {
  auto center = static_cast<uint32_t>(m.vertices.size());
  Vec3 n(0, up ? 1.0f : -1.0f, 0);
  m.vertices.push_back({Vec3(0, y, 0), n, color, {0.5f, 0.5f}});
  // The rim's last vertex repeats its first position, so 4 segments add 6 vertices with the
  // centre.
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * kPi * s / segments;
    m.vertices.push_back({Vec3(std::cos(a) * radius, y, std::sin(a) * radius),
                          n,
                          color,
                          {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = center + 1 + s, b = center + 2 + s;
    if (up)
      m.indices.insert(m.indices.end(), {center, b, a});
    else
      m.indices.insert(m.indices.end(), {center, a, b});
  }
}
}  // namespace

// Four vertices per face, 24 in all, since each corner needs three different normals.
MeshData Box(const Vec3& size, const Color& color) {
  MeshData m;
  Vec3 h = size * 0.5f;
  uint32_t c = color.ToRgba8();
  Quad(m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0}, c);
  Quad(m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0}, c);
  Quad(m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0}, c);
  Quad(m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0}, c);
  Quad(m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1}, c);
  Quad(m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1}, c);
  return m;
}

MeshData RoundedBox(const Vec3& size, float radius, int segments, const Color& color) {
  // A radius above half the shortest side would turn the inner box inside out.
  float r = std::clamp(radius, 0.0f, 0.5f * std::min({size.x, size.y, size.z}));
  // With no radius the offset from the inner box would be zero and could not be normalized.
  if (r <= 1e-5f) return Box(size, color);
  segments = std::max(segments, 1);
  Vec3 inner = size * 0.5f - Vec3(r);
  uint32_t c = color.ToRgba8();
  // Per axis, sample positions bunched into the rounded bands so every face is a grid whose outer rows
  // bend around the edges; neighbouring faces meet in the same points.
  auto samples = [&](float in) {
    // For half-size 1, radius 0.5 and 2 segments, `in` is 0.5 and the positions are -1, -0.854,
    // -0.5, 0.5, 0.854, 1. The wide middle gap is the flat part.
    std::vector<float> s;
    for (int k = 0; k <= segments; ++k) s.push_back(-in - r * std::cos(0.5f * kPi * k / segments));
    for (int k = 0; k <= segments; ++k) s.push_back(in + r * std::sin(0.5f * kPi * k / segments));
    return s;
  };
  std::vector<float> axis[3] = {samples(inner.x), samples(inner.y), samples(inner.z)};
  MeshData m;
  for (int face = 0; face < 6; ++face) {
    int a = face / 2, sign = face % 2 == 0 ? 1 : -1;
    int u = (a + 1) % 3, v = (a + 2) % 3;
    auto base = static_cast<uint32_t>(m.vertices.size());
    const auto &su = axis[u], &sv = axis[v];
    for (size_t i = 0; i < sv.size(); ++i)
      for (size_t j = 0; j < su.size(); ++j) {
        Vec3 q(0.0f);
        q[a] = sign * (inner[a] + r);
        q[u] = su[j];
        q[v] = sv[i];
        // `q` lies on the sharp box and `core` is the nearest point of the inner box; the vertex
        // sits at distance r from `core` towards `q`. On the flat part that leaves `q` in place,
        // while at a corner the offset (r, r, r) shrinks to about 0.577r per axis. Along the
        // face's own axis the offset is r, so it is never zero.
        Vec3 core = glm::clamp(q, -inner, inner);
        Vec3 n = glm::normalize(q - core);
        Vertex vx;
        vx.position = core + n * r;
        vx.normal = n;
        vx.color = c;
        vx.uv = {static_cast<float>(j) / (su.size() - 1), static_cast<float>(i) / (sv.size() - 1)};
        m.vertices.push_back(vx);
      }
    auto w = static_cast<uint32_t>(su.size());
    for (uint32_t i = 0; i + 1 < sv.size(); ++i)
      for (uint32_t j = 0; j + 1 < w; ++j) {
        uint32_t p0 = base + i * w + j, p1 = p0 + 1, p2 = p0 + w + 1, p3 = p0 + w;
        // u × v points along +a, so this winding faces out on the + faces.
        if (sign > 0)
          m.indices.insert(m.indices.end(), {p0, p1, p2, p0, p2, p3});
        else
          m.indices.insert(m.indices.end(), {p0, p2, p1, p0, p3, p2});
      }
  }
  return m;
}

// Centred on the origin, from -height/2 to height/2, unlike Cone, whose base is at y = 0.
MeshData Cylinder(float radius, float height, int segments, const Color& color, bool capped) {
  segments = std::max(segments, 3);
  uint32_t c = color.ToRgba8();
  float h = height * 0.5f;
  MeshData m = Surface(
      1, segments, c,
      [&](float u, float v, Vec3& p, Vec3& n) {
        float a = 2.0f * kPi * u;
        n = Vec3(std::cos(a), 0, std::sin(a));
        p = Vec3(n.x * radius, -h + v * height, n.z * radius);
      },
      false);
  if (capped) {
    Disc(m, radius, h, segments, true, c);
    Disc(m, radius, -h, segments, false, c);
  }
  return m;
}

MeshData Cone(float radius, float height, int segments, const Color& color, bool capped) {
  segments = std::max(segments, 3);
  uint32_t c = color.ToRgba8();
  // The side falls `radius` outward over `height`, so its normal rises by radius / height per unit
  // outward: radius 1 and height 2 give 0.5. The floor avoids dividing by a zero height.
  float slope = radius / std::max(height, 1e-6f);
  MeshData m = Surface(
      1, segments, c,
      [&](float u, float v, Vec3& p, Vec3& n) {
        float a = 2.0f * kPi * u;
        n = glm::normalize(Vec3(std::cos(a), slope, std::sin(a)));
        // The tip row holds a vertex per column at one point, so each keeps its own side's normal.
        float rr = radius * (1.0f - v);
        p = Vec3(std::cos(a) * rr, v * height, std::sin(a) * rr);
      },
      false);
  if (capped) Disc(m, radius, 0.0f, segments, false, c);
  return m;
}

MeshData Sphere(float radius, int rings, int segments, const Color& color) {
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  return Surface(
      rings, segments, color.ToRgba8(),
      [&](float u, float v, Vec3& p, Vec3& n) {
        // Latitude runs from the top pole at v = 0 to the bottom one at v = 1, where the rows
        // shrink to points.
        float lat = kPi * v, lon = 2.0f * kPi * u;
        n = Vec3(std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon));
        p = n * radius;
      },
      true);
}

MeshData Capsule(float radius, float height, int rings, int segments, const Color& color) {
  rings = std::max(rings, 1);
  segments = std::max(segments, 3);
  // `height` includes both round ends; anything under two radii leaves no straight part and gives
  // a sphere.
  float half = std::max(height * 0.5f - radius, 0.0f);
  // One hemisphere takes `rings` rows and the straight side takes one. With 2 rings that is 5
  // rows: vertex rows 0 to 2 are the top half and 3 to 5 the bottom.
  int total = rings * 2 + 1;
  return Surface(
      total, segments, color.ToRgba8(),
      [&](float u, float v, Vec3& p, Vec3& n) {
        float step = v * total;
        float lat;
        float offset;
        if (step <= rings) {
          lat = 0.5f * kPi * step / rings;
          offset = half;
        } else {
          // The extra -1 repeats the equator: rows `rings` and `rings` + 1 share a latitude but
          // sit at +half and -half, and the quads between them form the straight side.
          lat = 0.5f * kPi + 0.5f * kPi * (step - rings - 1) / rings;
          offset = -half;
        }
        float lon = 2.0f * kPi * u;
        n = Vec3(std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon));
        p = n * radius + Vec3(0, offset, 0);
      },
      true);
}

MeshData Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
               const Color& color) {
  majorSegments = std::max(majorSegments, 3);
  minorSegments = std::max(minorSegments, 3);
  return Surface(
      minorSegments, majorSegments, color.ToRgba8(),
      [&](float u, float v, Vec3& p, Vec3& n) {
        // `a` goes round the ring and `b` round the tube, starting at its outer edge and moving
        // up. The normal needs no normalizing, as it mixes two perpendicular unit vectors by
        // cosine and sine.
        float a = 2.0f * kPi * u, b = 2.0f * kPi * v;
        Vec3 ring(std::cos(a), 0, std::sin(a));
        n = ring * std::cos(b) + Vec3(0, std::sin(b), 0);
        p = ring * majorRadius + n * minorRadius;
      },
      false);
}

MeshData Extrude(const std::vector<Vec2>& profile, const std::vector<Vec3>& path, bool closedProfile,
                 const Color& color) {
  MeshData m;
  // A strip needs two profile points and two path points; with fewer the mesh stays empty.
  if (profile.size() < 2 || path.size() < 2) return m;
  uint32_t c = color.ToRgba8();
  // A closed profile stores its first point again at the end, so u reaches 1 there instead of
  // jumping back to 0.
  size_t ringSize = profile.size() + (closedProfile ? 1 : 0);
  float travelled = 0.0f;
  for (size_t i = 0; i < path.size(); ++i) {
    Vec3 forward = i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1];
    // Inner points take the direction between both neighbours, so a bend is shared evenly; the
    // ends have only one segment to follow.
    if (i > 0 && i + 1 < path.size()) forward = path[i + 1] - path[i - 1];
    if (i > 0) travelled += glm::length(path[i] - path[i - 1]);
    forward = glm::length(forward) > 1e-9f ? glm::normalize(forward) : Vec3(0, 0, 1);
    Vec3 right = glm::cross(Vec3(0, 1, 0), forward);
    // On a vertical path the cross product with world up vanishes, so x serves as the right-hand
    // direction.
    right = glm::length(right) > 1e-6f ? glm::normalize(right) : Vec3(1, 0, 0);
    Vec3 up = glm::cross(forward, right);
    for (size_t k = 0; k < ringSize; ++k) {
      const Vec2& q = profile[k % profile.size()];
      Vertex v;
      v.position = path[i] + right * q.x + up * q.y;
      v.color = c;
      // u goes by point number and v by distance along the path, so longer paths repeat a texture
      // rather than stretch it.
      v.uv = {static_cast<float>(k) / (ringSize - 1), travelled};
      m.vertices.push_back(v);
    }
  }
  for (size_t i = 0; i + 1 < path.size(); ++i)
    for (size_t k = 0; k + 1 < ringSize; ++k) {
      auto a = static_cast<uint32_t>(i * ringSize + k), b = a + 1;
      auto d = static_cast<uint32_t>((i + 1) * ringSize + k), e = d + 1;
      // Faces point along profile direction × path direction. On a path along +z, a profile from
      // (-1, 0) to (1, 0) faces down, and a closed one listed counter-clockwise in x and y faces
      // outward.
      m.indices.insert(m.indices.end(), {a, b, e, a, e, d});
    }
  // This must wait for the indices, which it reads to find the triangles round each vertex.
  m.RecalculateNormals();
  return m;
}

MeshData Heightfield(const std::vector<float>& heights, int countX, int countZ, float cell,
                     const std::function<Color(const Vec3&, const Vec3&)>& colorAt) {
  MeshData m;
  // The size is widened before multiplying so a large grid can't overflow int. Extra heights are
  // ignored.
  if (countX < 2 || countZ < 2 || heights.size() < static_cast<size_t>(countX) * countZ) return m;
  auto h = [&](int x, int z) {
    // Neighbours beyond the border read the border's own height, so normals need no special case
    // there.
    x = std::clamp(x, 0, countX - 1);
    z = std::clamp(z, 0, countZ - 1);
    return heights[static_cast<size_t>(z) * countX + x];
  };
  m.vertices.reserve(static_cast<size_t>(countX) * countZ);
  for (int z = 0; z < countZ; ++z)
    for (int x = 0; x < countX; ++x) {
      Vertex v;
      v.position = Vec3(x * cell, h(x, z), z * cell);
      // Height differences across two cells give the normal directly. With cell 1 and heights
      // rising 1 per column, (-2, 2, 0) normalizes to about (-0.707, 0.707, 0), leaning away from
      // the rise.
      v.normal = glm::normalize(Vec3(h(x - 1, z) - h(x + 1, z), 2.0f * cell, h(x, z - 1) - h(x, z + 1)));
      v.uv = {x * cell, z * cell};
      v.color = colorAt ? colorAt(v.position, v.normal).ToRgba8() : 0xffffffffu;
      m.vertices.push_back(v);
    }
  for (int z = 0; z + 1 < countZ; ++z)
    for (int x = 0; x + 1 < countX; ++x) {
      auto a = static_cast<uint32_t>(z * countX + x), b = a + 1;
      auto d = static_cast<uint32_t>((z + 1) * countX + x), e = d + 1;
      // Going along z before x makes the triangles face up.
      m.indices.insert(m.indices.end(), {a, d, e, a, e, b});
    }
  return m;
}

// One quad centred on the origin and wound for the upper side only.
MeshData Plane(float sizeX, float sizeZ, const Color& color) {
  MeshData m;
  float x = sizeX * 0.5f, z = sizeZ * 0.5f;
  Quad(m, {-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, {0, 1, 0}, color.ToRgba8());
  return m;
}
}  // namespace meshes

// --- Textures and materials -----------------------------------------------------------------------

Texture::Texture(int width, int height, std::vector<uint32_t> rgba, bool repeat, bool mipmaps)
    : width_(width), height_(height), pixels_(std::move(rgba)), repeat_(repeat), mipmaps_(mipmaps) {
  // After this check the pixel count matches a size of at least 1x1, so code that reads the pixels
  // by width and height stays in range.
  if (width_ <= 0 || height_ <= 0 || pixels_.size() != static_cast<size_t>(width_) * height_) {
    log::Error("texture ", width, "x", height, " has ", pixels_.size(), " pixels; using 1x1 white");
    width_ = height_ = 1;
    pixels_.assign(1, 0xffffffffu);
  }
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    log::Error("cannot read PNG ", path, ": ", image.message);
    return nullptr;
  }
  // The format is set between the two libpng calls: the first reads the header, the second
  // converts to it. Grey, palette and 16-bit files thus also arrive as four bytes a pixel, one
  // uint32_t each.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  // The stride of 0 means rows packed without gaps, as `pixels` is sized.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    log::Error("cannot decode PNG ", path, ": ", image.message);
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<Texture>(static_cast<int>(image.width), static_cast<int>(image.height),
                                   std::move(pixels));
}

namespace {
std::atomic<uint32_t> nextMaterialId{1};
}

Material::Material(std::string shader, std::string name)
    : shader_(std::move(shader)), name_(std::move(name)), id_(nextMaterialId++) {}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(shader_, name_ + " (instance)");
  // The assignment below overwrites the clone's id and name too, so the fresh id is saved first
  // and put back. Textures are shared with the source, not duplicated.
  uint32_t id = m->id_;
  *m = *this;
  m->id_ = id;
  m->name_ = name_ + " (instance)";
  return m;
}

// The version rises even if the value is the same, so an equal version means nothing was set in
// between. Names aren't checked against the shader.
void Material::SetColor(const std::string& name, const Color& c) {
  colors_[name] = c;
  ++version_;
}
void Material::SetFloat(const std::string& name, float v) {
  floats_[name] = v;
  ++version_;
}
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
  textures_[name] = std::move(t);
  ++version_;
}
// Looks up with find, so asking for an unset name returns the fallback without adding an entry.
Color Material::GetColor(const std::string& name, const Color& fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}
float Material::GetFloat(const std::string& name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}
// Null means either that the name was never set or that a null texture was stored under it.
std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace ridgeline
