/*
 * Builds the vertex arrays of one terrain piece: the ground from its height samples, and the road
 * ribbon laid over it. Both builders go row by row, look up the road centre for the row's world z
 * through RoadCentre, and store positions relative to the piece's origin. The road lookup and the
 * dash pattern use world coordinates, so they carry on from piece to piece.
 */
#include "content/worlds/terrain_mesh.h"

#include <algorithm>
#include <cmath>

namespace ridgeline::content {

namespace {

RgbColor Mix(const RgbColor& a, const RgbColor& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
RgbColor Scale(const RgbColor& c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// Repeatable value from 0 to 1, both ends included: the same coordinates give the same grain on
// each build.
float Hash01(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 0x27d4eb2du ^ static_cast<uint32_t>(z) * 0x165667b1u;
  h ^= h >> 15;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  return (h & 0xFFFF) / 65535.0f;
}

// The last sample is added on its own, so the far edge is kept at any step: 10 samples at step 4
// give 0, 4, 8, 9, and 9 samples give 0, 4, 8 with no duplicate. The step must be positive for the
// loop to end.
std::vector<int> Samples(int count, int step) {
  std::vector<int> out;
  for (int i = 0; i < count - 1; i += step) out.push_back(i);
  out.push_back(count - 1);
  return out;
}

// Entries are picked by whole units of z without interpolation: 17.8 reads entry 17. A z beyond
// either end takes the end entry. The road must not be empty.
void RoadCentre(const GeneratedWorld& world, float z, float& x, float& y) {
  const auto& r = world.road;
  size_t i = z <= 0 ? 0 : std::min(static_cast<size_t>(z), r.size() - 1);
  x = r[i].center.x;
  y = r[i].center.y;
}

}  // namespace

TerrainMeshData BuildTerrainMesh(const GeneratedWorld& world, const TerrainChunk& chunk, int step) {
  step = std::max(1, step);
  TerrainMeshData m;
  const auto cols = Samples(chunk.columns, step);
  const auto rows = Samples(chunk.rows, step);
  const RgbColor land = world.surfaces.front().bankColor;
  const RgbColor road = world.surfaces[chunk.surface].roadColor;
  const RgbColor rock = Mix(Scale(land, 0.55f), RgbColor{0.42f, 0.40f, 0.38f}, 0.6f);
  const bool high = world.highSurface >= 0;
  const RgbColor highColor = high ? world.surfaces[world.highSurface].bankColor : land;
  const float half = world.roadWidth * 0.5f;

  m.positions.reserve(cols.size() * rows.size());
  m.normals.reserve(cols.size() * rows.size());
  m.colors.reserve(cols.size() * rows.size());
  for (int r : rows) {
    float z = chunk.origin.z + r * chunk.cellSizeZ;
    float xc, yc;
    RoadCentre(world, z, xc, yc);
    for (int c : cols) {
      float x = chunk.origin.x + c * chunk.cellSizeX;
      float h = chunk.At(c, r);
      m.positions.emplace_back(c * chunk.cellSizeX, h, r * chunk.cellSizeZ);
      // Normals from the full-detail neighbours, so coarse pieces shade like near ones.
      int c0 = std::max(c - 1, 0), c1 = std::min(c + 1, chunk.columns - 1);
      int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, chunk.rows - 1);
      // The difference spans two cells inside the piece and one at its edges, so a piece needs at
      // least two rows and two columns.
      float dx = (chunk.At(c1, r) - chunk.At(c0, r)) / ((c1 - c0) * chunk.cellSizeX);
      float dz = (chunk.At(c, r1) - chunk.At(c, r0)) / ((r1 - r0) * chunk.cellSizeZ);
      Vec3 n = glm::normalize(Vec3(-dx, 1.0f, -dz));
      m.normals.push_back(n);

      float e = std::abs(x - xc) - half;
      float grain = 0.9f + 0.2f * Hash01(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(z)));
      RgbColor ground = Scale(land, grain);
      // The hash shifts the height limit by up to 3 m either way, which makes the colour border
      // ragged.
      if (high && h > world.highAboveM + 6.0f * (Hash01(c, static_cast<int>(z)) - 0.5f))
        ground = Scale(highColor, 0.95f + 0.05f * grain);
      // Rock begins where n.y drops below 0.8 and is at full strength from 0.55 down, as (0.8 -
      // 0.55) * 4 = 1; Mix clamps flatter ground to no rock.
      ground = Mix(ground, rock, (0.8f - n.y) * 4.0f);
      RgbColor color =
          e <= 0.0f ? Scale(road, grain) : Mix(Scale(road, grain), ground, e / world.shoulderWidth);
      m.colors.push_back(color);
    }
  }
  const uint32_t stride = static_cast<uint32_t>(cols.size());
  m.indices.reserve((cols.size() - 1) * (rows.size() - 1) * 6);
  for (uint32_t r = 0; r + 1 < rows.size(); ++r) {
    for (uint32_t c = 0; c + 1 < cols.size(); ++c) {
      uint32_t a = r * stride + c, b = a + 1, up = a + stride, d = up + 1;
      m.indices.insert(m.indices.end(), {a, up, d, a, d, b});
    }
  }
  return m;
}

TerrainMeshData BuildRoadMesh(const GeneratedWorld& world, const TerrainChunk& chunk) {
  TerrainMeshData m;
  const SurfaceDef& surface = world.surfaces[chunk.surface];
  const float half = world.roadWidth * 0.5f;
  const float lift = 0.04f;
  auto quadStrip = [&](float offsetL, float offsetR, float extra, const RgbColor& color, bool dashed) {
    uint32_t previous = UINT32_MAX;
    for (int r = 0; r < chunk.rows; ++r) {
      float z = chunk.origin.z + r * chunk.cellSizeZ;
      // Forgetting the previous pair keeps a quad from bridging the skipped rows.
      if (z < 0.0f || z > world.roadEndZ + 10.0f) {
        previous = UINT32_MAX;
        continue;
      }
      float xc, yc;
      RoadCentre(world, z, xc, yc);
      // World z from 0 up to 3 is painted, from 3 up to 6 is a gap, and so on; the row at a quad's
      // far end decides.
      bool on = !dashed || static_cast<int>(std::floor(z / 3.0f)) % 2 == 0;
      uint32_t base = static_cast<uint32_t>(m.positions.size());
      Vec3 n = glm::normalize(Vec3(0.0f, 1.0f, -world.road[static_cast<size_t>(z)].forward.y));
      m.positions.emplace_back(xc + offsetL - chunk.origin.x, yc + lift + extra, z - chunk.origin.z);
      m.positions.emplace_back(xc + offsetR - chunk.origin.x, yc + lift + extra, z - chunk.origin.z);
      m.normals.insert(m.normals.end(), {n, n});
      float grain = 0.97f + 0.03f * Hash01(r, chunk.index);
      m.colors.insert(m.colors.end(), {Scale(color, grain), Scale(color, grain)});
      if (previous != UINT32_MAX && on) {
        uint32_t a = previous, b = previous + 1, c = base, d = base + 1;
        m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
      }
      // Updated in gaps too, so the next dash starts at the row just before it and not at the end
      // of the last dash.
      previous = base;
    }
  };
  quadStrip(-half, half, 0.0f, surface.roadColor, false);
  if (surface.roadMarkings) quadStrip(-0.12f, 0.12f, 0.01f, RgbColor{0.95f, 0.92f, 0.75f}, true);
  return m;
}

}  // namespace ridgeline::content
