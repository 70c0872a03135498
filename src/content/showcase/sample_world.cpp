/*
 * Generates a forest landscape with a road from formulas and seeded random numbers. RoadX and
 * RoadY define the road's course, Height shapes the ground around it, and the meshes, decoration
 * and props are placed from these three, so a change to one of them moves everything that rests on
 * it. Build assembles the whole into a RenderWorld and returns the camera, the triangle count and
 * the emitters and trails it made. The mesh makers, the scatter and the environment settings can
 * also be used on their own, as the showcase scene does.
 */
#include "content/showcase/sample_world.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "content/effects/effect_looks.h"
#include "platform/base/transform.h"

namespace ridgeline::sample_world {

namespace {

// Mixes a grid point and a seed into a repeatable number from 0 to 1, both ends included. The
// arithmetic is unsigned, so negative coordinates and overflow wrap in a defined way. Only 24 bits
// are kept because a float holds that many exactly.
float Hash(int x, int z, uint32_t seed) {
  uint32_t h =
      static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}

// Blends the hashes of the four surrounding grid points, so the result also stays within 0 to 1.
// Floor, unlike a plain cast, keeps cells whole below zero: x = -0.25 gives cell -1 and fraction
// 0.75, which the fade curve turns into 0.84. The curve is level at both ends, so no crease shows
// at cell borders.
float ValueNoise(float x, float z, uint32_t seed) {
  int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  float fx = x - ix, fz = z - iz;
  fx = fx * fx * (3 - 2 * fx);
  fz = fz * fz * (3 - 2 * fz);
  float a = Hash(ix, iz, seed), b = Hash(ix + 1, iz, seed), c = Hash(ix, iz + 1, seed),
        d = Hash(ix + 1, iz + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

// Rises from 0 at e0 to 1 at e1, which must differ. From 6 to 30, x = 12 gives t = 0.25 and a
// result of about 0.16.
float Smoothstep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// With placeholder set, swaps the mesh for one triangle through both extreme corners of its
// bounds. The bounding box therefore stays the same, and only the amount of geometry changes.
std::shared_ptr<Mesh> Stand(std::shared_ptr<Mesh> real, bool placeholder) {
  if (!placeholder) return real;
  Bounds b = real->LocalBounds();
  MeshData tri;
  tri.vertices = {{b.min, {0, 1, 0}}, {Vec3(b.min.x, b.max.y, b.min.z), {0, 1, 0}}, {b.max, {0, 1, 0}}};
  tri.indices = {0, 1, 2};
  return std::make_shared<Mesh>(std::move(tri), real->Name());
}

// Applied from right to left: scale, then turn, then move. In another order the scale would
// stretch along turned axes or shift the position.
Mat4 Pose(const Vec3& p, float yawDegrees, const Vec3& scale) {
  return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(AngleAxisDegrees(yawDegrees, Vec3(0, 1, 0))) *
         glm::scale(Mat4(1.0f), scale);
}

}  // namespace

// Both curves depend on z alone, so the road has exactly one point for each z and never doubles
// back. It swings at most 10 to either side and stays within 9 of height zero.
float RoadX(float z) { return 10.0f * std::sin(z * 0.013f); }
float RoadY(float z) { return 6.0f * std::sin(z * 0.021f) + 3.0f * std::sin(z * 0.047f + 1.0f); }

// Distance from the road is measured along X. Up to 6 m the hills have no weight and the ground
// lies 0.25 below the road line; they blend in until 30 m. Beyond 6 m a gentle rise of 0.12 per
// metre is added, so the road runs in a valley: at 30 m it amounts to 2.88.
float Height(float x, float z) {
  float d = std::abs(x - RoadX(z));
  float hills = 0.0f, amp = 16.0f, freq = 1.0f / 70.0f;
  for (int o = 0; o < 4; ++o) {
    // Each of the four layers is smaller and finer than the last, with amplitudes 16, 7.2, 3.24
    // and about 1.46. Taking off 0.45 lets the noise dig hollows as well as raise hills.
    hills += (ValueNoise(x * freq, z * freq, 11 + o) - 0.45f) * amp;
    amp *= 0.45f;
    freq *= 2.1f;
  }
  float w = Smoothstep(6.0f, 30.0f, d);
  return RoadY(z) - 0.25f + w * (hills + 0.12f * (d - 6.0f));
}

std::shared_ptr<Mesh> TerrainChunk(int chunkX, int chunkZ) {
  // A row of cells has one more corner than it has cells: 4 cells need 5 heights.
  int n = kChunkCells + 1;
  float x0 = chunkX * kChunkSize, z0 = chunkZ * kChunkSize;
  std::vector<float> heights(static_cast<size_t>(n) * n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      heights[static_cast<size_t>(z) * n + x] = Height(x0 + x * kCell, z0 + z * kCell);
  MeshData m = meshes::Heightfield(heights, n, n, kCell, [&](const Vec3& p, const Vec3& normal) {
    // The heightfield's points are local to the chunk, so the offset is added before sampling.
    // Without it each chunk would repeat the same colours and the verge would miss the road.
    float wx = p.x + x0, wz = p.z + z0;
    float patch = ValueNoise(wx * 0.08f, wz * 0.08f, 3);
    Color grass = LerpColor(Color(0.36f, 0.58f, 0.22f), Color(0.50f, 0.66f, 0.26f), patch);
    Color dirt(0.52f, 0.40f, 0.27f);
    // Zero on level ground. Dirt starts to show at 0.18, a slope of about 35 degrees, and has
    // replaced the grass at 0.45, about 57 degrees.
    float slope = 1.0f - normal.y;
    Color c = LerpColor(grass, dirt, Smoothstep(0.18f, 0.45f, slope));
    float d = std::abs(wx - RoadX(wz));
    c = LerpColor(Color(0.56f, 0.45f, 0.31f), c, Smoothstep(4.5f, 8.0f, d));  // the verge
    return c;
  });
  // Placed in the world so its bounds are right for culling; shared vertices keep the vertex work low
  // (the material draws the facets).
  for (auto& v : m.vertices) v.position += Vec3(x0, 0, z0);
  return std::make_shared<Mesh>(std::move(m), "terrain");
}

// Samples the road every 2 m in world coordinates. A 100 m piece gets 51 points, and its last
// point falls where the next piece begins, so the two join.
std::shared_ptr<Mesh> RoadMesh(float zFrom, float zTo) {
  std::vector<Vec3> path;
  // The extra 0.01 keeps rounding from dropping the last point.
  for (float z = zFrom; z <= zTo + 0.01f; z += 2.0f) path.push_back({RoadX(z), RoadY(z) + 0.02f, z});
  // Listed right to left so the surface faces up.
  std::vector<Vec2> profile = {{4.6f, -0.5f}, {3.6f, 0.0f}, {-3.6f, 0.0f}, {-4.6f, -0.5f}};
  // The profile's outer edges end 0.48 below the road line, under the ground at 0.25 below, so no
  // gap shows beside the road.
  MeshData road = meshes::Extrude(profile, path, false, Color(0.34f, 0.33f, 0.32f));
  // Dashed centre line, slightly above the surface.
  std::vector<Vec2> stripe = {{0.12f, 0.015f}, {-0.12f, 0.015f}};
  // Dashes of 3 m start every 8 m, and only those that fit whole are laid: a 100 m piece gets 13,
  // the last from 96 to 99. Three points along each let it follow bends and slopes.
  for (float z = zFrom; z + 3.0f <= zTo; z += 8.0f) {
    std::vector<Vec3> dash;
    for (float s = 0; s <= 3.0f; s += 1.5f) dash.push_back({RoadX(z + s), RoadY(z + s) + 0.02f, z + s});
    road.Append(meshes::Extrude(stripe, dash, false, Color(0.92f, 0.88f, 0.7f)));
  }
  return std::make_shared<Mesh>(std::move(road), "road");
}

MeshData Pine(const Color& needles) {
  MeshData m;
  m.Append(meshes::Cylinder(0.18f, 1.6f, 6, Color(0.40f, 0.27f, 0.16f), false),
           glm::translate(Mat4(1.0f), Vec3(0, 0.8f, 0)));
  // Three cones, each narrower and shorter than the one below. A tier starts at 55 percent of the
  // previous one's height, at 1.0, 2.21 and 3.24, so they overlap. The colour brightens towards
  // the top.
  float y = 1.0f, r = 1.5f, h = 2.2f;
  for (int i = 0; i < 3; ++i) {
    Color c = LerpColor(needles, Color(needles.r * 1.25f, needles.g * 1.2f, needles.b * 1.1f), i / 2.0f);
    m.Append(meshes::Cone(r, h, 7, c, false), glm::translate(Mat4(1.0f), Vec3(0, y, 0)));
    y += h * 0.55f;
    r *= 0.72f;
    h *= 0.85f;
  }
  return m;
}

MeshData LeafyTree(const Color& leaves) {
  MeshData m;
  m.Append(meshes::Cylinder(0.22f, 2.2f, 6, Color(0.43f, 0.30f, 0.18f), false),
           glm::translate(Mat4(1.0f), Vec3(0, 1.1f, 0)));
  m.Append(meshes::Sphere(1.5f, 4, 7, leaves), glm::translate(Mat4(1.0f), Vec3(0, 3.0f, 0)));
  // The smaller crown sits off the trunk's axis, so the random turn given by ScatterDecoration
  // makes the trees look different.
  m.Append(meshes::Sphere(1.0f, 4, 6, LerpColor(leaves, Color(0.7f, 0.8f, 0.3f), 0.25f)),
           glm::translate(Mat4(1.0f), Vec3(0.7f, 3.8f, 0.3f)));
  return m;
}

MeshData Rock(uint32_t seed) {
  MeshData m = meshes::Sphere(1.0f, 4, 7, Color(0.55f, 0.54f, 0.52f));
  // Poles and the seam share positions; jitter by position so the rock stays closed.
  for (auto& v : m.vertices) {
    Vec3 p = glm::round(v.position * 1000.0f);
    // The factor lies between 0.75 and 1.15. Hashing the position in rounded thousandths gives
    // vertices at the same place the same factor, whatever their index.
    float k =
        0.75f + 0.4f * Hash(static_cast<int>(p.x * 7 + p.y * 13), static_cast<int>(p.z * 17 + p.y), seed);
    v.position *= k;
  }
  // Cuts the underside flat at -0.3 and then squashes the height, which leaves the base at -0.21.
  for (auto& v : m.vertices) v.position.y = std::max(v.position.y, -0.3f) * 0.7f;
  return m;
}

MeshData PineFar(const Color& needles) {
  MeshData m;
  m.Append(meshes::Cylinder(0.2f, 1.2f, 3, Color(0.40f, 0.27f, 0.16f), false),
           glm::translate(Mat4(1.0f), Vec3(0, 0.6f, 0)));
  m.Append(
      meshes::Cone(1.45f, 4.6f, 5,
                   LerpColor(needles, Color(needles.r * 1.2f, needles.g * 1.15f, needles.b), 0.4f), false),
      glm::translate(Mat4(1.0f), Vec3(0, 1.0f, 0)));
  return m;
}

MeshData LeafyTreeFar(const Color& leaves) {
  MeshData m;
  m.Append(meshes::Cylinder(0.22f, 2.2f, 3, Color(0.43f, 0.30f, 0.18f), false),
           glm::translate(Mat4(1.0f), Vec3(0, 1.1f, 0)));
  // One larger ball, placed between the two crowns of the near tree to keep a similar outline.
  m.Append(meshes::Sphere(1.7f, 3, 5, leaves), glm::translate(Mat4(1.0f), Vec3(0.2f, 3.2f, 0.1f)));
  return m;
}

MeshData RockFar() {
  // The radius 0.95 is the middle of Rock's 0.75 to 1.15, and the flattening below is the same, so
  // the size holds without any jitter.
  MeshData m = meshes::Sphere(0.95f, 3, 4, Color(0.55f, 0.54f, 0.52f));
  for (auto& v : m.vertices) v.position.y = std::max(v.position.y, -0.3f) * 0.7f;
  return m;
}

// The same options give the same forest in the same build. All draws come from one generator in
// sequence, so an added draw or a changed tree count moves everything placed after it, the rocks
// included.
Scatter ScatterDecoration(const Options& o) {
  Scatter s;
  std::mt19937 rng(o.seed);
  std::uniform_real_distribution<float> ux(-o.chunksX * kChunkSize * 0.5f, o.chunksX * kChunkSize * 0.5f);
  std::uniform_real_distribution<float> uz(-kChunkSize, (o.chunksZ - 1) * kChunkSize);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // Draws points until one is far enough from the road. Where the patch noise is below 0.35, 70
  // percent are turned down as well, leaving clearings. The area must reach beyond minRoad from
  // the road, or the loop never ends.
  auto place = [&](float minRoad) {
    for (;;) {
      float x = ux(rng), z = uz(rng);
      if (std::abs(x - RoadX(z)) < minRoad) continue;
      // Forests gather in patches.
      if (ValueNoise(x * 0.02f, z * 0.02f, 5) < 0.35f && unit(rng) < 0.7f) continue;
      // Sunk by 0.1 so that the foot does not hover on a slope.
      return Vec3(x, Height(x, z) - 0.1f, z);
    }
  };
  for (int i = 0; i < o.trees; ++i) {
    // At 9 m even the widest crown, 1.7 times the largest scale of 1.5, or 2.55, stays clear of
    // the road's edge at 4.6. Rocks may come closer, to 6.5.
    Vec3 p = place(9.0f);
    float k = 0.8f + unit(rng) * 0.7f;
    Mat4 m = Pose(p, unit(rng) * 360.0f, Vec3(k, k * (0.9f + unit(rng) * 0.3f), k));
    // Shares out the trees as 40, 35 and 25 percent: of 2500, about 1000, 875 and 625.
    float pick = unit(rng);
    (pick < 0.4f ? s.pinesA : pick < 0.75f ? s.pinesB : s.leafy).push_back(m);
  }
  for (int i = 0; i < o.rocks; ++i) {
    Vec3 p = place(6.5f);
    // Multiplying two draws favours small rocks: sizes run from 0.4 to 2.4 but average 0.9.
    float k = 0.4f + unit(rng) * unit(rng) * 2.0f;
    s.rocks.push_back(Pose(p, unit(rng) * 360.0f, Vec3(k * (0.8f + unit(rng) * 0.6f), k, k)));
  }
  return s;
}

void ForestEnvironment(Environment& env) {
  env.sunDirection = glm::normalize(Vec3(0.55f, -0.62f, 0.55f));
  env.sunColor = Color(1.0f, 0.93f, 0.80f);
  env.sunIntensity = 1.05f;
  env.ambientSky = Color(0.50f, 0.58f, 0.70f);
  env.ambientGround = Color(0.30f, 0.27f, 0.22f);
  env.skyTop = Color(0.25f, 0.47f, 0.82f);
  env.skyHorizon = Color(0.74f, 0.83f, 0.90f);
  env.skyGround = Color(0.60f, 0.66f, 0.66f);
  env.fog = true;
  // Fog takes the horizon's colour, so distant ground fades into the sky. It is complete at 250,
  // where the cameras of Build and the showcase stop drawing, and this hides the cut.
  env.fogColor = env.skyHorizon;
  env.fogStart = 50.0f;
  env.fogEnd = 250.0f;
  env.sunDiscSize = 0.9993f;
}

// Adds to the world it is given and overwrites the environment fields set by ForestEnvironment.
// The triangle count covers terrain, road, decoration and props, not particles or trails.
Built Build(RenderWorld& world, const Options& o) {
  Built b;
  ForestEnvironment(world.environment);
  auto ground = std::make_shared<Material>("lit", "ground");
  ground->SetFloat("_Faceted", 1.0f);
  // One chunk row lies behind the start so the camera stands on ground. Chunks and road pieces are
  // packed row by row: neighbours in view are drawn together.
  std::vector<std::shared_ptr<Mesh>> terrain, roads;
  // The second bound is written so that odd widths keep their full count: 5 gives columns -2 to 2,
  // and 6 gives -3 to 2.
  for (int cz = -1; cz < o.chunksZ - 1; ++cz)
    for (int cx = -o.chunksX / 2; cx < o.chunksX - o.chunksX / 2; ++cx) {
      auto mesh = Stand(TerrainChunk(cx, cz), o.placeholderGeometry);
      // Terrain and road vertices are already in world coordinates, so the identity matrix is
      // right for both.
      world.AddObject(mesh, ground, Mat4(1.0f));
      b.triangles += static_cast<long>(mesh->TriangleCount());
      terrain.push_back(mesh);
    }
  Mesh::Pack(terrain);
  float zEnd = (o.chunksZ - 1) * kChunkSize;
  auto asphalt = std::make_shared<Material>("lit", "road");
  asphalt->SetFloat("_Glossiness", 0.15f);
  for (float z = -60.0f; z < zEnd; z += 100.0f) {
    auto road = Stand(RoadMesh(z, std::min(z + 100.0f, zEnd - 4.0f)), o.placeholderGeometry);
    world.AddObject(road, asphalt, Mat4(1.0f));
    b.triangles += static_cast<long>(road->TriangleCount());
    roads.push_back(road);
  }
  Mesh::Pack(roads);

  Scatter s = ScatterDecoration(o);
  auto foliage = std::make_shared<Material>("lit", "foliage");
  foliage->SetFloat("_Faceted", 1.0f);
  auto stone = std::make_shared<Material>("lit", "stone");
  stone->SetFloat("_Faceted", 1.0f);
  stone->SetFloat("_Glossiness", 0.1f);
  // Without detail levels the far mesh and the distances are left at their defaults. Rebuild
  // follows once the transforms are in.
  auto addSet = [&](MeshData data, MeshData far, std::vector<Mat4> poses,
                    const std::shared_ptr<Material>& mat, float cull) {
    auto set = std::make_shared<InstanceSet>();
    if (o.detailLevels) {
      set->cullDistance = cull;
      set->lodMesh = Stand(std::make_shared<Mesh>(std::move(far)), o.placeholderGeometry);
      set->lodDistance = kDecorationLodDistance;
    }
    set->mesh = Stand(std::make_shared<Mesh>(std::move(data)), o.placeholderGeometry);
    set->material = mat;
    set->transforms = std::move(poses);
    set->Rebuild();
    // Counts the near mesh for each instance, so the figure is the full-detail total, not what is
    // drawn after culling.
    b.triangles += static_cast<long>(set->mesh->TriangleCount() * set->transforms.size());
    world.AddInstances(set);
  };
  Color pineA(0.16f, 0.36f, 0.20f), pineB(0.22f, 0.42f, 0.18f), leaves(0.38f, 0.56f, 0.18f);
  addSet(Pine(pineA), PineFar(pineA), s.pinesA, foliage, 170.0f);
  addSet(Pine(pineB), PineFar(pineB), s.pinesB, foliage, 170.0f);
  addSet(LeafyTree(leaves), LeafyTreeFar(leaves), s.leafy, foliage, 170.0f);
  addSet(Rock(3), RockFar(), s.rocks, stone, 100.0f);

  // Road-side props: crates and posts, each its own object (the case batching groups).
  auto crate =
      Stand(std::make_shared<Mesh>(meshes::RoundedBox(Vec3(1.0f), 0.08f, 2, Color(0.72f, 0.52f, 0.30f))),
            o.placeholderGeometry);
  auto post = Stand(std::make_shared<Mesh>(meshes::Cylinder(0.08f, 1.1f, 6, Color(0.95f, 0.95f, 0.92f))),
                    o.placeholderGeometry);
  auto wood = std::make_shared<Material>("lit", "wood");
  auto paint = std::make_shared<Material>("lit", "paint");
  // A pair of posts every 12 m, just outside the road's edge. A post is 1.1 tall and centred 0.45
  // above the ground, so its lowest 0.1 is buried.
  for (float z = -40.0f; z < zEnd - 10.0f; z += 12.0f) {
    for (float side : {-1.0f, 1.0f}) {
      float x = RoadX(z) + side * 5.2f;
      world.AddObject(post, paint, glm::translate(Mat4(1.0f), Vec3(x, Height(x, z) + 0.45f, z)));
      b.triangles += static_cast<long>(post->TriangleCount());
    }
    // True at 8, 44, 80 and so on, every third pair. Remainders of negative numbers are not
    // positive in C++, so no crate stands behind the start.
    if (static_cast<int>(z) % 36 == 8) {
      float x = RoadX(z) + 7.0f;
      world.AddObject(crate, wood, Pose(Vec3(x, Height(x, z) + 0.45f, z), z * 7.0f, Vec3(1.0f)));
      b.triangles += static_cast<long>(crate->TriangleCount());
    }
  }

  // Effects along the road.
  const content::EffectLooks looks = content::LoadGameEffectLooks();
  // The order matters: the index modulo 6 also picks the direction and height below. Entries 1 and
  // 2 spray backwards, and 4 and 5 go off 5 m up.
  ParticleSettings kinds[] = {looks.Particles("smoke"),     looks.Particles("sand"),
                              looks.Particles("mud"),       looks.Particles("flames"),
                              looks.Particles("fireworks"), looks.Particles("explosion")};
  const TrailSettings skid = looks.Trail("skidMark"), streak = looks.Trail("streak");
  for (int i = 0; i < o.emitters; ++i) {
    // A copy, so the looping set here does not reach the table.
    ParticleSettings ps = kinds[i % 6];
    if (!ps.looping) {
      ps.looping = true;  // keep the bursts coming
      ps.duration = 1.5f + 0.25f * (i % 3);
    }
    // One emitter every 9 m from z = 10, even ones left of the centre line and odd ones right.
    float z = 10.0f + i * 9.0f;
    float x = RoadX(z) + ((i % 2) ? 2.5f : -2.5f);
    float y = RoadY(z) + ((i % 6) >= 4 ? 5.0f : 0.3f);
    auto e = std::make_shared<ParticleSystem>(ps, 100 + i);
    // Ground sprays go up and back along -Z; the rest straight up.
    Quat q =
        (i % 6 == 1 || i % 6 == 2) ? EulerDegrees(-35.0f, 180.0f, 0.0f) : EulerDegrees(-90.0f, 0.0f, 0.0f);
    e->SetPose(Vec3(x, y, z), q);
    e->Play();
    world.AddParticles(e);
    b.emitters.push_back(e);
  }
  // The first three are skid marks on the road surface; the others are streaks waving between 0.5
  // and 1.5 above it. Each is drawn in full here: trail 0 runs from z = 4 to 40, trail 1 from 14
  // to 54.
  for (int i = 0; i < o.trails; ++i) {
    auto t = std::make_shared<TrailRibbon>(i < 3 ? skid : streak);
    if (t->settings.time > 0) t->settings.time = 1e9f;  // drawn once, kept for the picture
    float offset = -1.2f + i * 0.8f;
    for (float z = 4.0f + i * 10.0f; z < 40.0f + i * 14.0f; z += 0.5f) {
      float x = RoadX(z) + offset + 0.8f * std::sin(z * 0.25f);
      float y = i < 3 ? RoadY(z) + 0.02f : RoadY(z) + 1.0f + 0.5f * std::sin(z * 0.3f);
      t->Follow(Vec3(x, y, z), z);
    }
    world.AddTrail(t);
    b.trails.push_back(t);
  }

  // Stands 3.2 above the road, 8 m behind z = 0, tilted 9 degrees down. It is only returned, so
  // the caller has to use it for drawing.
  b.camera.position = Vec3(RoadX(-8.0f), RoadY(-8.0f) + 3.2f, -8.0f);
  b.camera.rotation = EulerDegrees(9.0f, 0.0f, 0.0f);
  b.camera.fovDegrees = 60.0f;
  b.camera.nearClip = 0.3f;
  b.camera.farClip = 250.0f;
  return b;
}

}  // namespace ridgeline::sample_world
