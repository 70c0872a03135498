/*
 * Turns a world definition and a seed into a complete GeneratedWorld: a sampled road, terrain
 * heights cut into pieces, placements along the road and resolved light directions. One Generator
 * object fills a single world in a fixed order, and later passes read what earlier ones stored:
 * the terrain follows the road, placements take their height from the terrain, coins avoid cans
 * and gates, and obstacles avoid coins as well. Each random pass draws from its own numbered
 * stream of the seed. The query functions at the end work on the finished world but also serve the
 * generator while it is still placing things, so they must cope with a world that is only partly
 * filled.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/worlds/generated_world.h"

namespace ridgeline::content {

namespace {

// Own generator and noise, never the standard distributions: their output differs between standard
// libraries, and a world must come out the same everywhere.
class Rng {
 public:
  // Seed and stream are both mixed into the start state, so passes sharing one seed still get
  // different sequences. Unsigned overflow wraps by definition, which keeps the result equal on
  // all platforms.
  Rng(uint64_t seed, uint64_t stream)
      : state_(seed * 0x9E3779B97F4A7C15ull + stream * 0xD1B54A32D192ED03ull + 1) {}
  // Advances the state by a fixed odd step and scrambles a copy of it. One call is one draw, so
  // adding or removing a call changes all later values of that stream.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 24 bits, as many as a float holds exactly. The largest result is
  // 16777215/16777216, so 1 is not reached by rounding.
  float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
  float Range(float a, float b) { return a + (b - a) * Unit(); }
  float Range(const Span& s) { return Range(s.min, s.max); }
  // Because Unit stays below 1, p = 0 never succeeds and p = 1 always does. A draw is used up
  // either way.
  bool Chance(float p) { return Unit() < p; }
  float Sign() { return (Next() & 1) ? 1.0f : -1.0f; }

 private:
  uint64_t state_;
};

// These numbers are part of what a seed means: inserting an entry in the middle renumbers the ones
// after it and changes existing worlds. Decorations start at 100 because each entry of the
// definition's list adds its index to get its own stream.
enum Stream : uint64_t {
  kHills = 1,
  kWinding,
  kJumps,
  kBanks,
  kCraters,
  kStretches,
  kCheckpoints,
  kCoins,
  kFuel,
  kObstacles,
  kRocks,
  kDecorations = 100
};

// Eases from 0 to 1 with zero slope at both ends and clamps outside, so terrain features blended
// with it begin and end without a crease. For example 0.25 gives 0.156 and 0.5 gives 0.5.
float Smooth(float t) {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

// Mixes a lattice point and seed into 32 bits. The casts let negative cells wrap in unsigned
// arithmetic, where signed overflow would be undefined.
uint32_t HashCell(int x, int z, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(z) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Value noise in -1..1.
float Noise2(float x, float z, uint32_t seed) {
  // Floor rather than a plain cast: a cast would round -0.5 to 0, making the cells on both sides
  // of zero share an index and leaving fx negative.
  int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  float fx = x - ix, fz = z - iz;
  auto v = [&](int a, int b) { return (HashCell(a, b, seed) & 0xFFFFFF) * (2.0f / 16777215.0f) - 1.0f; };
  // Easing the fractions flattens the noise at lattice lines, so the slope has no jump from one
  // cell to the next.
  float sx = fx * fx * (3 - 2 * fx), sz = fz * fz * (3 - 2 * fz);
  float a = v(ix, iz) + (v(ix + 1, iz) - v(ix, iz)) * sx;
  float b = v(ix, iz + 1) + (v(ix + 1, iz + 1) - v(ix, iz + 1)) * sx;
  return a + (b - a) * sz;
}

// Adds octaves of half the strength and about twice the frequency, then divides by the summed
// weights so the result stays in -1..1. Three octaves weigh 0.5, 0.25 and 0.125, divided by 0.875.
// At least one octave is needed, or the division is 0/0.
float Fbm(float x, float z, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += Noise2(x, z, seed + static_cast<uint32_t>(o) * 131u) * amp;
    norm += amp;
    // The uneven factor and the shift keep the lattice lines of the octaves from falling on top of
    // each other.
    x = x * 2.03f + 17.1f;
    z = z * 2.03f - 9.7f;
    amp *= 0.5f;
  }
  return sum / norm;
}

constexpr float kCellX = 2.0f;
constexpr float kCellZ = 1.0f;
constexpr int kChunkCells = 64;        // rows per terrain piece, minus the shared edge
constexpr float kBehindStart = 40.0f;  // terrain behind the spawn (a wall closes it)
constexpr float kPastEnd = 60.0f;      // terrain past the road's end

// Holds the definition by reference, so it must outlive the run. An instance is good for one Run,
// which moves the finished world out.
class Generator {
 public:
  Generator(const WorldDefinition& def, uint32_t seed) : def_(def), seed_(seed) {}

  GeneratedWorld Run() {
    world_.name = def_.name;
    world_.seed = seed_;
    world_.gravity = def_.gravity;
    world_.roadWidth = def_.road.widthM;
    world_.shoulderWidth = def_.road.shoulderM;
    world_.highSurface =
        def_.stretches.highSurface.empty() ? -1 : def_.SurfaceIndex(def_.stretches.highSurface);
    world_.highAboveM = def_.stretches.highAboveM;
    world_.surfaces = def_.surfaces;
    world_.props = def_.propLooks;
    world_.fuelReachM = def_.fuel.ReachM();
    // The order matters from here on. LayRoad sets zRoadEnd_ for the passes below, craters must
    // exist before heights are computed, and OnRoad reads the height grid, so placing anything
    // before BuildChunks would put it at height 0.
    LayRoad();
    PlaceCraters();
    BuildChunks();
    PlaceCheckpoints();
    PlaceSpawn();
    PlaceStages();
    PlaceFuel();
    PlaceCoins();
    PlaceObstacles();
    PlaceRocks();
    PlaceDecorations();
    ResolveLook();
    return std::move(world_);
  }

 private:
  // Share of the way from the end of the flat start to the road's nominal length, used to grow
  // hills and jumps. With a 40 m start and 6000 m of road, z = 3020 gives 0.5.
  float Difficulty(float z) const {
    return Clamp01((z - def_.road.startFlatM) / (def_.road.lengthM - def_.road.startFlatM));
  }

  // --- The road -------------------------------------------------------------------------------

  void LayRoad() {
    const auto& road = def_.road;
    // One sample per metre of Z, so an index is also a Z value. Road distance grows at least as
    // fast as Z, so these samples are enough to reach the wanted length: 6000 m gives 6061 of
    // them.
    const int n = static_cast<int>(std::ceil(road.lengthM + kPastEnd)) + 1;
    std::vector<float> y(n, 0.0f), x(n, 0.0f);

    // Hills: heights at control points joined by half cosines; a hill's steepest gradient is
    // pi * rise / (2 * length), so the rise follows from the gradient wanted at that distance.
    Rng rng(seed_, kHills);
    // Samples before z0 keep height 0, which forms the level run-up.
    float z0 = road.startFlatM, h0 = 0.0f, sign = 1.0f;
    while (z0 < n) {
      float length = rng.Range(def_.hills.wavelengthM);
      float slope = Lerp(def_.hills.slopeStart, def_.hills.slopeEnd, Difficulty(z0 + length * 0.5f)) *
                    rng.Range(0.7f, 1.0f);
      // A 100 m hill with a wanted gradient of 0.12 rises 0.12 * 200 / pi, about 7.6 m.
      float rise = slope * 2.0f * length / kPi;
      // Three times in four the direction flips; otherwise two hills in a row go the same way.
      if (!rng.Chance(0.25f)) sign = -sign;
      float baseline = def_.hills.climbPerKmM * (z0 - road.startFlatM) / 1000.0f;
      // How far the road has wandered from its steady climb. Beyond one and a half rises the
      // direction is forced back, overriding the random choice, so repeated climbs cannot pile up
      // without limit.
      float drift = h0 - baseline;
      if (drift > 1.5f * rise) sign = -1.0f;
      if (drift < -1.5f * rise) sign = 1.0f;
      float h1 = h0 + sign * rise + def_.hills.climbPerKmM * length / 1000.0f;
      for (int i = static_cast<int>(std::ceil(z0)); i < n && i <= z0 + length; ++i) {
        float t = (i - z0) / length;
        // The half cosine is level at both ends, so consecutive hills join without a kink. A
        // sample exactly on the join is written twice with the same height.
        y[i] = h0 + (h1 - h0) * (1.0f - std::cos(kPi * t)) * 0.5f;
      }
      z0 += length;
      h0 = h1;
    }

    // Kickers: a ramp curving up to a lip, then a steep drop back to the hill below.
    Rng jr(seed_, kJumps);
    // Kickers are spaced along Z, not road distance. The first comes after 0.6 of a gap, so gaps
    // of 250 to 450 m and a 40 m start put it between 190 and 310 m.
    for (float z = road.startFlatM + jr.Range(def_.jumps.everyM) * 0.6f; z < road.lengthM - 80.0f;
         z += jr.Range(def_.jumps.everyM)) {
      const float height =
          Lerp(def_.jumps.heightStartM, def_.jumps.heightEndM, Difficulty(z)) * jr.Range(0.85f, 1.1f);
      // Kickers this low are dropped, but their draws are already taken and the loop still moves
      // on by a full gap.
      if (height < 0.2f) continue;
      // Rounding down puts the start of the ramp exactly on a road sample.
      const JumpSite j = JumpSite::Kicker(std::floor(z), height, def_.jumps.rampLengthM);
      for (int i = static_cast<int>(j.zStart); i <= static_cast<int>(std::ceil(j.zEnd)) && i < n; ++i)
        y[i] += j.RiseAt(static_cast<float>(i));
      world_.jumps.push_back(j);
    }

    // Gentle winding, faded in after the run-up so the spawn looks straight down the road.
    Rng wr(seed_, kWinding);
    float p1 = wr.Range(0, 2 * kPi), p2 = wr.Range(0, 2 * kPi);
    float w = road.windWavelengthM;
    for (int i = 0; i < n; ++i) {
      float fade = Smooth((i - road.startFlatM) / 150.0f);
      // The weights add up to 1, so the sideways offset stays within windAmplitudeM. The second,
      // shorter wave is not a whole fraction of the first, so the swings do not all look alike.
      x[i] = road.windAmplitudeM * fade *
             (0.65f * std::sin(2 * kPi * i / w + p1) + 0.35f * std::sin(2 * kPi * i / (0.43f * w) + p2));
    }

    // Rebuilds the samples from x and y. Distance is the summed 3D length between samples, so
    // hills and bends count; the direction spans both neighbours, or one at either end.
    auto measure = [&] {
      world_.road.assign(n, RoadSample{});
      float distance = 0;
      for (int i = 0; i < n; ++i) {
        Vec3 c(x[i], y[i], static_cast<float>(i));
        if (i > 0) distance += glm::length(c - world_.road[i - 1].center);
        world_.road[i].center = c;
        world_.road[i].distance = distance;
      }
      for (int i = 0; i < n; ++i) {
        Vec3 d = world_.road[std::min(i + 1, n - 1)].center - world_.road[std::max(i - 1, 0)].center;
        world_.road[i].forward = glm::normalize(d);
      }
    };
    measure();
    // The road ends where its length is reached; past it the ground levels out before the end wall.
    int end = 0;
    while (end + 1 < n && world_.road[end + 1].distance < road.lengthM) ++end;
    // Everything past the first sample at or beyond the length is made level and straight. Samples
    // up to that one keep their distance, so the second measure cannot move the end, but distances
    // and directions after it have to be computed again.
    for (int i = end + 2; i < n; ++i) {
      y[i] = y[end + 1];
      x[i] = x[end + 1];
    }
    measure();
    world_.roadLength = road.lengthM;
    zRoadEnd_ = end + 1;
    world_.roadEndZ = zRoadEnd_;
    // Keeps the samples up to kPastEnd beyond the end: an end at 5900 leaves 5961 samples, 0 to
    // 5960.
    world_.road.resize(std::min<size_t>(world_.road.size(), static_cast<size_t>(zRoadEnd_ + kPastEnd) + 1));
  }

  // Road height and centre at any Z (level and straight outside the road).
  void RoadAtZ(float z, float& x, float& y) const {
    // Z serves directly as the index: 12.25 blends a quarter of the way from sample 12 to sample
    // 13.
    const auto& r = world_.road;
    if (z <= 0) {
      x = r.front().center.x;
      y = r.front().center.y;
      return;
    }
    float fi = std::min(z, static_cast<float>(r.size() - 1));
    size_t i = static_cast<size_t>(fi);
    size_t j = std::min(i + 1, r.size() - 1);
    float t = fi - static_cast<float>(i);
    x = r[i].center.x + (r[j].center.x - r[i].center.x) * t;
    y = r[i].center.y + (r[j].center.y - r[i].center.y) * t;
  }

  // --- Terrain --------------------------------------------------------------------------------

  void PlaceCraters() {
    if (def_.craters.perKm <= 0) return;
    Rng rng(seed_, kCraters);
    // A number of attempts rather than a promise, since craters without enough room are skipped
    // below.
    int count = static_cast<int>(def_.craters.perKm * def_.road.lengthM / 1000.0f);
    float half = def_.road.widthM * 0.5f + def_.road.shoulderM;
    for (int k = 0; k < count; ++k) {
      float z = rng.Range(def_.road.startFlatM, zRoadEnd_);
      float radius = rng.Range(def_.craters.radiusM);
      float side = rng.Sign();
      float xc, yc;
      RoadAtZ(z, xc, yc);
      // Room is measured from the road's centre on the chosen side. With a 140 m strip and the
      // road 5 m to the right, the right side has 70 - 16 - 5 = 49 m and the left 59 m.
      float room = def_.banks.terrainWidthM * 0.5f - 16.0f - side * xc;  // to the strip's edge wall
      float nearest = half + radius * 1.25f;
      if (room - radius < nearest) continue;
      float offset = rng.Range(nearest, room - radius);
      // The height is left at 0 because only x, z and the radius shape the ground.
      world_.craters.push_back({Vec3(xc + side * offset, 0.0f, z), radius});
    }
  }

  // Starts from the road's height and adds layers to it. Bank, bumps and rolling ground each fade
  // in from zero at or beyond the outer edge of the shoulder, so there is no step where they
  // begin.
  float TerrainHeight(float x, float z, const std::vector<const Crater*>& craters) const {
    const auto& banks = def_.banks;
    float xc, yRoad;
    RoadAtZ(z, xc, yRoad);
    float e = std::max(0.0f, std::abs(x - xc) - def_.road.widthM * 0.5f);  // beyond the road edge
    float side = x >= xc ? 1.0f : -1.0f;
    float h = yRoad;
    if (e > def_.road.shoulderM) {
      float beyond = e - def_.road.shoulderM;
      // A different noise row for each side lets the left and right banks rise independently.
      float sideSeed = side > 0 ? 37.0f : 91.0f;
      // Noise is mapped from -1..1 to 0..1 before it picks a height, so a noise of 0 in a 6 to 14
      // m range gives a 10 m bank.
      float bankHeight = banks.heightM.Lerp(0.5f + 0.5f * Noise2(z / 170.0f, sideSeed, seed_ + 7));
      h += bankHeight * Smooth(beyond / banks.widthM);
      float bumps = 0.5f + 0.5f * Fbm(x / 23.0f, z / 23.0f, seed_ + 11, 3);
      h += banks.roughnessM * bumps * Smooth(beyond / 6.0f);
      float rolling = 0.5f + 0.5f * Fbm(x / 70.0f, z / 70.0f, seed_ + 13, 2);
      h += 0.6f * bankHeight * rolling * Smooth((beyond - banks.widthM) / 30.0f);
    }
    for (const Crater* c : craters) {
      float r = glm::length(Vec2(x - c->center.x, z - c->center.z)) / c->radius;
      // At 1.6 radii the rim has faded to under a thousandth of its height, so cutting it off
      // leaves no visible step. BuildChunks uses the same factor to choose craters.
      if (r > 1.6f) continue;
      // Depth scales with radius: with 2 m for a 14 m crater, one of 7 m is 1 m deep. The bowl is
      // a parabola reaching zero at the radius, where the rim peaks at 0.35 of the depth.
      float depth = def_.craters.depthM * c->radius / def_.craters.radiusM.max;
      float bowl = r < 1.0f ? -depth * (1.0f - r * r) : 0.0f;
      float rim = 0.35f * depth * std::exp(-std::pow((r - 1.0f) / 0.22f, 2.0f));
      h += bowl + rim;
    }
    // Walls at the strip's sides and ends keep the vehicle in the world.
    float toSide = banks.terrainWidthM * 0.5f - std::abs(x);
    // The side wall starts 14 m inside the strip's edge and is complete at the edge; halfway, at 7
    // m, it adds half of wallHeightM. It is measured from the strip's middle, not from the winding
    // road.
    h += banks.wallHeightM * Smooth(1.0f - toSide / 14.0f);
    // The wall behind the start rises from z = -6 to -26, and the one past the end from 15 to 45 m
    // beyond it, so both are complete before the terrain stops.
    h += banks.wallHeightM * Smooth((-6.0f - z) / 20.0f);
    h += banks.wallHeightM * Smooth((z - zRoadEnd_ - 15.0f) / 30.0f);
    return h;
  }

  // Stretch surfaces along Z, whole pieces at a time, taken in the listed order.
  std::vector<int> StretchSurfaces(int chunkCount) {
    Rng rng(seed_, kStretches);
    std::vector<int> out;
    size_t next = 0;
    while (static_cast<int>(out.size()) < chunkCount) {
      // The list must not be empty, and each name must be found among the surfaces, because
      // BuildChunks uses the index unchecked.
      int surface = def_.SurfaceIndex(def_.stretches.surfaces[next++ % def_.stretches.surfaces.size()]);
      // Lengths are rounded to whole 64 m pieces, at least one: 256 m becomes 4 pieces and 512 m
      // becomes 8. The last stretch is cut where the pieces run out.
      int pieces =
          std::max(1, static_cast<int>(std::lround(rng.Range(def_.stretches.lengthM) / kChunkCells)));
      for (int k = 0; k < pieces && static_cast<int>(out.size()) < chunkCount; ++k) out.push_back(surface);
    }
    return out;
  }

  void BuildChunks() {
    const float width = std::ceil(def_.banks.terrainWidthM / kCellX) * kCellX;
    const int columns = static_cast<int>(width / kCellX) + 1;
    const float zStart = -kBehindStart;
    const float zEnd = zRoadEnd_ + kPastEnd;
    // Rounded up, so the last piece may run past zEnd: an end at 5900 gives 6000 m of terrain, or
    // 94 pieces.
    const int chunkCount = static_cast<int>(std::ceil((zEnd - zStart) / (kChunkCells * kCellZ)));
    std::vector<int> surfaces = StretchSurfaces(chunkCount);
    int high = def_.stretches.highSurface.empty() ? -1 : def_.SurfaceIndex(def_.stretches.highSurface);
    world_.chunks.resize(chunkCount);
    for (int k = 0; k < chunkCount; ++k) {
      TerrainChunk& c = world_.chunks[k];
      c.index = k;
      c.origin = Vec3(-width * 0.5f, 0.0f, zStart + k * kChunkCells * kCellZ);
      c.columns = columns;
      // The last row repeats the first row of the next piece, so neighbours meet without a gap.
      c.rows = kChunkCells + 1;
      c.cellSizeX = kCellX;
      c.cellSizeZ = kCellZ;
      std::vector<const Crater*> near;
      // The reach must be no smaller than the cutoff in TerrainHeight. Otherwise a crater across a
      // border could be missing from one of the two pieces and their shared rows would differ.
      for (const auto& cr : world_.craters)
        if (cr.center.z + cr.radius * 1.6f >= c.origin.z &&
            cr.center.z - cr.radius * 1.6f <= c.origin.z + c.SizeZ())
          near.push_back(&cr);
      c.heights.resize(static_cast<size_t>(c.rows) * c.columns);
      c.minHeight = 1e9f;
      c.maxHeight = -1e9f;
      for (int r = 0; r < c.rows; ++r) {
        float z = c.origin.z + r * kCellZ;
        for (int col = 0; col < columns; ++col) {
          float h = TerrainHeight(c.origin.x + col * kCellX, z, near);
          c.heights[static_cast<size_t>(r) * columns + col] = h;
          c.minHeight = std::min(c.minHeight, h);
          c.maxHeight = std::max(c.maxHeight, h);
        }
      }
      c.surface = surfaces[k];
      float xc, yMid;
      RoadAtZ(c.origin.z + c.SizeZ() * 0.5f, xc, yMid);
      // The road's height at the middle of the piece decides for the whole piece, replacing the
      // surface of its stretch.
      if (high >= 0 && yMid > def_.stretches.highAboveM) c.surface = high;
      c.groundType = def_.surfaces[c.surface].groundType;
      c.physicsMaterial = def_.surfaces[c.surface].physicsMaterial;
    }
  }

  // --- Placements -----------------------------------------------------------------------------

  // A point on or beside the road at a road distance: `lateral` to the right, `above` the ground.
  Vec3 OnRoad(float distance, float lateral, float above) const {
    // The height comes from the terrain grid rather than the road sample, so things rest on the
    // same triangles as the collider, also when they are placed far to the side.
    RoadSample s = world_.RoadAt(distance);
    // For a road heading along +Z this gives +X. Leaving out the slope keeps the offset
    // horizontal.
    Vec3 right = glm::normalize(Vec3(s.forward.z, 0.0f, -s.forward.x));
    Vec3 p = s.center + right * lateral;
    p.y = world_.GroundHeight(p.x, p.z) + above;
    return p;
  }

  // Turns about the vertical axis only, so objects stay upright on slopes.
  Quat FacingRoad(float distance) const {
    Vec3 f = world_.RoadAt(distance).forward;
    return glm::angleAxis(std::atan2(f.x, f.z), Vec3(0, 1, 0));
  }

  // True when [d0, d1] of road touches a jump (from a little before its ramp to where vehicles land).
  bool NearJump(float d0, float d1) const {
    for (const auto& j : world_.jumps) {
      // Jumps are stored by Z while placements use road distance, hence the conversion. A jump
      // from 300 to 315 m with 12 m to land in blocks 294 to 327 m.
      float a = world_.DistanceAtZ(j.zStart) - 6.0f, b = world_.DistanceAtZ(j.zEnd) + def_.jumps.clearAfterM;
      if (d1 >= a && d0 <= b) return true;
    }
    return false;
  }
  // Gives the point 1 m before the blocked range that contains d, or d itself when no jump is in
  // the way.
  float JumpStartBefore(float d) const {
    for (const auto& j : world_.jumps) {
      float a = world_.DistanceAtZ(j.zStart) - 6.0f, b = world_.DistanceAtZ(j.zEnd) + def_.jumps.clearAfterM;
      if (d >= a && d <= b) return a - 1.0f;
    }
    return d;
  }

  void PlaceCheckpoints() {
    // Gaps drawn inside the allowed spacing and scaled to end exactly at the road's end.
    Rng rng(seed_, kCheckpoints);
    Span s = def_.checkpoints.spacingM;
    // Drawing inside a narrower range leaves slack for the scaling below. For 10 to 25 m the draws
    // lie in 11 to 24 m, and 6000 m of road divided by their 17.5 m mean gives 343 gaps.
    float margin = std::min(1.0f, (s.max - s.min) * 0.25f);
    Span inner{s.min + margin, s.max - margin};
    int count =
        std::max(1, static_cast<int>(std::lround(world_.roadLength / ((inner.min + inner.max) * 0.5f))));
    std::vector<float> gaps(count);
    float sum = 0;
    for (float& g : gaps) sum += (g = rng.Range(inner));
    float scale = world_.roadLength / sum;
    float d = 0;
    world_.checkpoints.push_back({OnRoad(0, 0, 0), 0});
    for (int i = 0; i < count; ++i) {
      // The last checkpoint takes the road length itself, so rounding in the running sum cannot
      // leave it short or past the end.
      d = i + 1 == count ? world_.roadLength : d + gaps[i] * scale;
      world_.checkpoints.push_back({OnRoad(d, 0, 0), d});
    }
  }

  void PlaceSpawn() {
    // The value is read as a Z position. On the flat, straight run-up Z and road distance are the
    // same.
    float d = world_.DistanceAtZ(def_.spawn.atM);
    world_.spawn = {OnRoad(d, 0, def_.spawn.heightM), FacingRoad(d)};
    world_.ghostStart = world_.spawn;
  }

  void PlaceStages() {
    const auto& rewards = def_.stages.rewards;
    int id = 1;
    // The loop counts nominal distances, so a gate moved back from a jump does not shift the gates
    // after it. At 500 m spacing on 6000 m of road there are 11 gates; none stands in the last
    // metre.
    for (float d = def_.stages.everyM; d <= world_.roadLength - 1.0f; d += def_.stages.everyM, ++id) {
      float at = JumpStartBefore(d);
      StageGatePlacement g;
      g.id = id;
      // Gates beyond the list reuse its last reward, so three rewards give gate 5 the third. The
      // list must have at least one entry.
      g.reward = rewards[std::min<size_t>(id - 1, rewards.size() - 1)];
      g.pose = {OnRoad(at, 0, 0), FacingRoad(at)};
      g.widthM = def_.road.widthM + 2.0f;
      g.distance = at;
      world_.stageGates.push_back(g);
    }
  }

  void PlaceFuel() {
    Rng rng(seed_, kFuel);
    // A tank of 100 burning 1.6 per 10 m reaches 625 m; a reserve of 0.85 allows 531 m between
    // cans.
    const float reach = def_.fuel.ReachM() * def_.fuel.reserve;
    float previous = world_.DistanceAtZ(def_.spawn.atM);
    float d = def_.fuel.firstAtM;
    while (d < world_.roadLength - 30.0f) {
      // Moved back, never forward, off a jump: a can must not end up beyond a full tank's reach.
      float at = JumpStartBefore(d);
      // Applied after the jump check, so staying within reach takes priority. The first can is
      // measured from the spawn.
      at = std::min(at, previous + reach);
      world_.fuelCans.push_back({OnRoad(at, 0, 0.6f), at});
      previous = at;
      float t = at / world_.roadLength;
      // The random factor only shortens the gap, so the configured spacing is an upper bound
      // before the limits above.
      d = at + Lerp(def_.fuel.spacingStartM, def_.fuel.spacingEndM, t) * rng.Range(0.92f, 1.0f);
    }
  }

  // Sees only the cans and gates placed so far, so callers must run after PlaceStages and
  // PlaceFuel. A clearance of 4 widens 100 to 120 m into 96 to 124 m.
  bool NearPickup(float d0, float d1, float clearance) const {
    for (const auto& f : world_.fuelCans)
      if (f.distance >= d0 - clearance && f.distance <= d1 + clearance) return true;
    for (const auto& g : world_.stageGates)
      if (g.distance >= d0 - clearance && g.distance <= d1 + clearance) return true;
    return false;
  }

  void PlaceCoins() {
    Rng rng(seed_, kCoins);
    world_.coinLadder = def_.coinLadder.steps;
    if (def_.coinLadder.steps.size() < 3) return;  // a definition read without its ladder
    const auto& c = def_.coins;
    const float half = def_.road.widthM * 0.5f;
    float d = def_.road.startFlatM + rng.Range(c.groupEveryM) * 0.5f;
    while (d < world_.roadLength - c.endMarginM) {
      int count = static_cast<int>(std::lround(rng.Range(c.rowCount)));
      float length = (count - 1) * c.spacingM;
      // The draw comes first so that it is taken for short rows too. An arc needs three coins,
      // since its two ends gain no height.
      bool arc = rng.Chance(c.arcChance) && count >= 3;
      float roll = rng.Unit();
      const auto& steps = def_.coinLadder.steps;
      // One draw picks the value, rarest first: with chances of 0.04 and 0.12, a roll below 0.04
      // gives the third step, below 0.16 the second, and anything else the first.
      int32_t value = steps[roll < c.chance100 ? 2 : (roll < c.chance100 + c.chance50 ? 1 : 0)].value;
      float lateral =
          rng.Chance(c.centredShare) ? 0.0f : rng.Range(-(half - c.edgeMarginM), half - c.edgeMarginM);
      // A blocked group is dropped, not moved. Its draws are already made and d advances the same
      // way, so the groups after it stay where they are.
      if (!NearJump(d, d + length) && !NearPickup(d, d + length, c.pickupClearanceM) &&
          d + length < world_.roadLength) {
        for (int k = 0; k < count; ++k) {
          float t = count > 1 ? static_cast<float>(k) / (count - 1) : 0.0f;
          // In an arc of five, the coins gain 0, 0.71, 1, 0.71 and 0 times arcHeightM.
          float above = c.heightM + (arc ? c.arcHeightM * std::sin(kPi * t) : 0.0f);
          float at = d + k * c.spacingM;
          world_.coins.push_back({OnRoad(at, lateral, above), value, above, at});
        }
      }
      d += length + rng.Range(c.groupEveryM);
    }
  }

  // Builds one arrangement of a single kind, with positions relative to the group's pose and y at
  // the centre of each piece. Lengths given in half roads scale with the road's width.
  std::vector<ObstaclePiece> Layout(const ObstaclePattern& pattern, const ObstaclePieceDef& def,
                                    float halfRoad) const {
    std::vector<ObstaclePiece> out;
    // Needed because skipped pieces make positions in the pattern and in the output differ.
    std::vector<size_t> placed(pattern.pieces.size(), 0);  // where each pattern piece went in `out`
    for (size_t i = 0; i < pattern.pieces.size(); ++i) {
      const PatternPiece& at = pattern.pieces[i];
      if (at.SkippedFor(def.kind)) continue;
      ObstaclePiece p;
      p.kind = def.kind;
      p.size = Vec3(def.lengthHalfRoads > 0 ? halfRoad * def.lengthHalfRoads : def.sizeM[0], def.sizeM[1],
                    def.sizeM[2]);
      p.massKg = def.massPerM3 * (p.size.x * p.size.y * p.size.z);
      p.angularDrag = def.angularDrag;
      // The piece rested on must come earlier in the pattern and not be skipped for this kind. A 1
      // m piece on another 1 m piece gets its centre at 1.5 m.
      const float lift = at.restsOn < 0 ? 0.0f : out[placed[at.restsOn]].size.y;
      const float lateral = halfRoad * at.lateralHalfRoads + at.lateralM;
      p.localPosition = Vec3(lateral, lift + p.size.y * 0.5f, at.aheadM);
      p.yawDeg = at.yawDeg;
      placed[i] = out.size();
      out.push_back(p);
    }
    return out;
  }

  void PlaceObstacles() {
    const ObstacleLayouts& layouts = def_.obstacleLayouts;
    if (layouts.patterns.empty()) return;  // a definition read without its layouts
    const ObstacleSites& sites = layouts.sites;
    Rng rng(seed_, kObstacles);
    const float halfRoad = def_.road.widthM * 0.5f;
    const float end = world_.roadLength - sites.endMarginM;
    // A site clear of jumps, cans, gates and coins (a coin settles onto whatever lies below it).
    auto clear = [&](float d) {
      // Coins have their own window around the site, separate from the span checked against jumps
      // and pickups. This is why coins are placed first.
      bool underCoins = std::any_of(world_.coins.begin(), world_.coins.end(), [&](const CoinPlacement& c) {
        return c.distance > d + sites.coinFreeM[0] && c.distance < d + sites.coinFreeM[1];
      });
      const float from = d + sites.spanM[0], to = d + sites.spanM[1];
      return !underCoins && !NearJump(from, to) && !NearPickup(from, to, sites.pickupClearanceM);
    };
    for (float d = sites.firstAtM + rng.Range(def_.obstacles.everyM) * 0.5f; d < end;
         d += rng.Range(def_.obstacles.everyM)) {
      // Searches forward in small steps up to searchM. The next gap is counted from wherever the
      // search stopped, not from this starting point.
      float from = d;
      while (!clear(d) && d < from + sites.searchM) d += sites.searchStepM;
      // The search can also stop at its limit or run past the end, so the site is tested once more
      // and given up if it does not fit.
      if (!clear(d) || d >= end) continue;
      ObstacleGroupPlacement g;
      g.pose = {OnRoad(d, 0, 0), FacingRoad(d)};
      g.distance = d;
      int count = rng.Chance(sites.moreLayoutsChance) ? sites.moreLayouts : sites.fewerLayouts;
      // Layouts take consecutive patterns from a random start, so they differ as long as there are
      // at least as many patterns as layouts. The kind is drawn anew for each one.
      size_t first = rng.Next() % layouts.patterns.size();
      for (int k = 0; k < count; ++k) {
        const std::string& kind = def_.obstacles.kinds[rng.Next() % def_.obstacles.kinds.size()];
        const ObstaclePieceDef* piece = layouts.Piece(kind);
        if (!piece) continue;  // refused when the world was read
        auto pieces = Layout(layouts.patterns[(first + k) % layouts.patterns.size()], *piece, halfRoad);
        // Pieces rest on the ground under them, which may slope away from the group's centre.
        for (auto& p : pieces) {
          Vec3 w = g.pose.position + g.pose.rotation * Vec3(p.localPosition.x, 0.0f, p.localPosition.z);
          // Adds the ground's difference in height: a centre at 0.5 m over ground 0.3 m lower than
          // the group's becomes 0.2 m.
          p.localPosition.y += world_.GroundHeight(w.x, w.z) - g.pose.position.y;
        }
        g.layouts.push_back(std::move(pieces));
      }
      world_.obstacleGroups.push_back(std::move(g));
    }
  }

  void PlaceRocks() {
    if (!def_.rocks.enabled) return;
    const FallingRocks& f = def_.obstacleLayouts.fallingRocks;
    Rng rng(seed_, kRocks);
    const float edge = def_.road.widthM * 0.5f + def_.road.shoulderM;
    for (float d = f.firstAtM + rng.Range(def_.rocks.everyM) * 0.5f; d < world_.roadLength - f.endMarginM;
         d += rng.Range(def_.rocks.everyM)) {
      float side = rng.Sign();
      float radius = rng.Range(def_.rocks.radiusM);
      RoadSample s = world_.RoadAt(d);
      // Hang the rock where the cliff has risen well above the road.
      for (float out = f.searchFromM; out <= def_.banks.widthM; out += f.searchStepM) {
        // Adding the radius puts the rock's near side, not its centre, at the distance being
        // tried. The search runs outward, so the rock ends up as close to the road as the required
        // rise allows.
        Vec3 p = OnRoad(d, side * (edge + out + radius), 0.0f);
        if (p.y - s.center.y < f.minRiseM) continue;
        RockPlacement r;
        r.radius = radius;
        r.massKg = f.massPerRadiusCubed * radius * radius * radius;
        r.angularDrag = f.angularDrag;
        r.position = p + Vec3(0.0f, radius * f.hangRadii, 0.0f);
        Vec3 right = glm::normalize(Vec3(s.forward.z, 0.0f, -s.forward.x));
        // The push points back across the road: a rock on the right is pushed left. The lift is
        // added on top.
        r.force = -side * right * def_.rocks.pushForce + Vec3(0.0f, f.liftPush, 0.0f);
        r.torque = Vec3(rng.Range(-f.spinPush, f.spinPush), rng.Range(-f.spinPush, f.spinPush),
                        rng.Range(-f.spinPush, f.spinPush));
        r.distance = d;
        world_.rocks.push_back(r);
        // One rock per site. If the bank does not rise enough within its width, this site stays
        // empty.
        break;
      }
    }
  }

  void PlaceDecorations() {
    const float edge = def_.road.widthM * 0.5f + def_.road.shoulderM;
    const float halfStrip = def_.banks.terrainWidthM * 0.5f;
    for (size_t k = 0; k < def_.decorations.size(); ++k) {
      const auto& dd = def_.decorations[k];
      Rng rng(seed_, kDecorations + k);
      DecorationSet set{dd.kind, dd.color, {}};
      const float zFrom = -kBehindStart + 4.0f, zTo = zRoadEnd_ + kPastEnd - 4.0f;
      // An upper limit, as candidates near the strip's edge or on steep ground are skipped without
      // a replacement.
      int count = static_cast<int>(dd.perHundredM * (zTo - zFrom) / 100.0f);
      set.instances.reserve(count);
      bool tree = dd.kind == "pine" || dd.kind == "broadleaf" || dd.kind == "cactus";
      for (int i = 0; i < count; ++i) {
        float z = rng.Range(zFrom, zTo);
        float side = rng.Sign();
        // Counted from the outer edge of the shoulder, not from the driven surface.
        float offset = edge + rng.Range(dd.distanceM);
        float yaw = rng.Range(0, 2 * kPi);
        float scale = rng.Range(dd.scale);
        float xc, yc;
        RoadAtZ(z, xc, yc);
        float x = xc + side * offset;
        // Keeps the slope samples 1 m to either side on the terrain; outside it GroundHeight
        // returns 0, which would look like a cliff.
        if (std::abs(x) > halfStrip - 3.0f) continue;
        // Nothing stands on a cliff face, trees not on steep slopes.
        float h = world_.GroundHeight(x, z);
        // Height differences across 2 m, halved to rise per metre, with the steeper of the two
        // axes deciding. A difference of 1.8 m gives 0.9, the limit for trees.
        float slope =
            std::max(std::abs(world_.GroundHeight(x + 1.0f, z) - world_.GroundHeight(x - 1.0f, z)),
                     std::abs(world_.GroundHeight(x, z + 1.0f) - world_.GroundHeight(x, z - 1.0f))) *
            0.5f;
        if (slope > (tree ? 0.9f : 1.6f)) continue;
        // Sunk a little in proportion to its size, so the base does not hang in the air on the
        // downhill side.
        set.instances.push_back({Vec3(x, h - 0.15f * scale, z), yaw, scale});
      }
      // In road order, so the renderer's culling groups of neighbouring instances are compact.
      std::stable_sort(set.instances.begin(), set.instances.end(),
                       [](const DecorationInstance& a, const DecorationInstance& b) {
                         // Stable sorting keeps instances with equal Z in the order they were
                         // drawn, so the result does not depend on the library's sorting method.
                         return a.position.z < b.position.z;
                       });
      world_.decorations.push_back(std::move(set));
    }
  }

  void ResolveLook() {
    const auto& look = def_.look;
    world_.look.def = look;
    // Gives a unit vector toward a point in the sky: azimuth 0 is +Z and 90 is +X.
    auto direction = [](float elevationDeg, float azimuthDeg) {
      float e = elevationDeg * kDeg2Rad, a = azimuthDeg * kDeg2Rad;
      return Vec3(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
    };
    // Negated because it is the way the light travels, away from the sun, while the Earth's
    // direction points toward it.
    world_.look.sunDirection = -direction(look.sunElevationDeg, look.sunAzimuthDeg);
    world_.look.earthDirection = direction(look.earth.elevationDeg, look.earth.azimuthDeg);
  }

  const WorldDefinition& def_;
  uint32_t seed_;
  GeneratedWorld world_;
  // Z of the first sample at or past the road's length; 0 until LayRoad has run.
  float zRoadEnd_ = 0;
};

}  // namespace

// Returns 0 outside the terrain, which a caller cannot tell from real ground at height 0. Finding
// the piece by division relies on all pieces being equally long and in Z order.
float GeneratedWorld::GroundHeight(float x, float z) const {
  if (chunks.empty()) return 0.0f;
  const TerrainChunk& first = chunks.front();
  float pieceLength = first.SizeZ();
  int k = static_cast<int>(std::floor((z - first.origin.z) / pieceLength));
  if (k < 0 || k >= static_cast<int>(chunks.size())) return 0.0f;
  const TerrainChunk& c = chunks[k];
  float fx = (x - c.origin.x) / c.cellSizeX, fz = (z - c.origin.z) / c.cellSizeZ;
  if (fx < 0 || fz < 0 || fx > c.columns - 1 || fz > c.rows - 1) return 0.0f;
  // A point exactly on the far edge belongs to the last cell with a fraction of 1, so no sample
  // beyond the grid is read.
  int col = std::min(static_cast<int>(fx), c.columns - 2), row = std::min(static_cast<int>(fz), c.rows - 2);
  float tx = fx - col, tz = fz - row;
  float h00 = c.At(col, row), h10 = c.At(col + 1, row), h01 = c.At(col, row + 1),
        h11 = c.At(col + 1, row + 1);
  // Each cell is split along its (col, row)–(col+1, row+1) diagonal, like the collider and the mesh.
  if (tx >= tz) return h00 + tx * (h10 - h00) + tz * (h11 - h10);
  // On the diagonal both formulas reduce to h00 + t * (h11 - h00), so the surface has no step
  // between the triangles.
  return h00 + tz * (h01 - h00) + tx * (h11 - h01);
}

// Finds the two samples around a distance by binary search, which works because distances grow
// along the road. Values outside the samples return the first or last one unchanged.
RoadSample GeneratedWorld::RoadAt(float distance) const {
  if (road.empty()) return {};
  if (distance <= 0) return road.front();
  auto it = std::lower_bound(road.begin(), road.end(), distance,
                             [](const RoadSample& s, float d) { return s.distance < d; });
  if (it == road.end()) return road.back();
  if (it == road.begin()) return *it;
  const RoadSample& b = *it;
  const RoadSample& a = *(it - 1);
  float t = (distance - a.distance) / std::max(1e-6f, b.distance - a.distance);
  RoadSample s;
  s.center = a.center + (b.center - a.center) * t;
  // A blend of two unit vectors is shorter than 1 when they differ, so it is normalised again.
  s.forward = glm::normalize(a.forward + (b.forward - a.forward) * t);
  s.distance = distance;
  return s;
}

// The counterpart of RoadAt for positions given in Z, relying on sample i lying at Z = i. Clamped
// at both ends.
float GeneratedWorld::DistanceAtZ(float z) const {
  if (road.empty() || z <= 0) return 0.0f;
  float fi = std::min(z, static_cast<float>(road.size() - 1));
  size_t i = static_cast<size_t>(fi);
  size_t j = std::min(i + 1, road.size() - 1);
  return road[i].distance + (road[j].distance - road[i].distance) * (fi - static_cast<float>(i));
}

// Hashes the layout byte by byte, so two worlds match only if their floats are bit for bit equal
// and in the same order. Masses, surface definitions and the look are left out, and differences
// there go unnoticed.
uint64_t GeneratedWorld::Fingerprint() const {
  uint64_t h = 1469598103934665603ull;
  auto bytes = [&](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  // Fields are fed in one at a time rather than as whole structs, since padding bytes have no
  // defined value.
  auto f = [&](float v) { bytes(&v, sizeof v); };
  auto v3 = [&](const Vec3& v) {
    f(v.x);
    f(v.y);
    f(v.z);
  };
  auto q = [&](const Quat& r) {
    f(r.x);
    f(r.y);
    f(r.z);
    f(r.w);
  };
  for (const auto& s : road) {
    v3(s.center);
    v3(s.forward);
    f(s.distance);
  }
  for (const auto& c : chunks) {
    bytes(c.heights.data(), c.heights.size() * sizeof(float));
    bytes(&c.surface, sizeof c.surface);
  }
  for (const auto& c : checkpoints) {
    v3(c.position);
    f(c.distance);
  }
  for (const auto& c : coins) {
    v3(c.position);
    bytes(&c.value, sizeof c.value);
    f(c.distanceToGround);
  }
  for (const auto& c : fuelCans) v3(c.position);
  for (const auto& g : stageGates) {
    bytes(&g.id, sizeof g.id);
    bytes(&g.reward, sizeof g.reward);
    v3(g.pose.position);
    q(g.pose.rotation);
  }
  for (const auto& g : obstacleGroups)
    for (const auto& l : g.layouts)
      for (const auto& p : l) {
        v3(p.localPosition);
        v3(p.size);
        f(p.yawDeg);
      }
  for (const auto& r : rocks) {
    v3(r.position);
    f(r.radius);
    v3(r.force);
    v3(r.torque);
  }
  for (const auto& d : decorations)
    for (const auto& i : d.instances) {
      v3(i.position);
      f(i.yaw);
      f(i.scale);
    }
  for (const auto& c : craters) {
    v3(c.center);
    f(c.radius);
  }
  v3(spawn.position);
  q(spawn.rotation);
  return h;
}

JumpSite JumpSite::Kicker(float zStart, float heightM, float rampLengthM) {
  JumpSite j;
  j.heightM = heightM;
  j.zStart = zStart;
  j.zLip = zStart + rampLengthM;
  // The drop grows with height but is at least 2 m long: a 2.5 m kicker drops over 3 m, a 0.6 m
  // one over 2 m.
  j.zEnd = j.zLip + std::max(2.0f, 1.2f * heightM);
  return j;
}

float JumpSite::RiseAt(float z) const {
  if (z < zStart || z > zEnd) return 0.0f;
  // The square makes the ramp start level and be steepest at the lip. Halfway up a 2 m kicker the
  // rise is 0.5 m; at the lip both formulas give the full height.
  if (z <= zLip) return heightM * std::pow((z - zStart) / (zLip - zStart), 2.0f);
  return heightM * (1.0f - Smooth((z - zLip) / (zEnd - zLip)));
}

GeneratedWorld GenerateWorld(const WorldDefinition& def) {
  // The seed's allowed range, 0 to 4294967295, fits the narrower type exactly.
  return GenerateWorld(def, static_cast<uint32_t>(def.seed));
}

// Takes the seed separately, so one definition can produce different layouts; the seed stored in
// the definition is not used here.
GeneratedWorld GenerateWorld(const WorldDefinition& def, uint32_t seed) { return Generator(def, seed).Run(); }

}  // namespace ridgeline::content
