/*
 * Turns a RenderWorld and a camera into flat draw lists for one frame: opaque, transparent and
 * shadow caster batches, and billboard quads. Build culls and gathers references, sorts them, then
 * writes batches that name their transforms by position in the shared instances array, so that
 * array must stay as written until the draws are issued. Instance sets append their transforms
 * already while culling, ahead of the single objects. The lists and scratch vectors are members
 * cleared on each call, so one builder holds one frame at a time.
 */
#include "platform/render/frame_builder.h"

#include <algorithm>
#include <cmath>

namespace ridgeline::frame {

namespace {

Batch MakeBatch(const Mesh* mesh, const Material* material, size_t firstInstance, size_t instanceCount) {
  return {mesh, material, firstInstance, instanceCount, mesh->PackFirstIndex(), mesh->TriangleCount() * 3};
}

}  // namespace

Frustum FrustumFrom(const Mat4& vp) {
  Frustum f;
  // After the transpose m[i] is row i of the matrix. A point is inside when -w <= x <= w in clip
  // space, so row 3 plus row 0 gives the left plane and row 3 minus row 0 the right, with the
  // positive side inside; y and z work alike.
  glm::mat4 m = glm::transpose(vp);
  Vec4 rows[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(rows[i]));
    // Dividing by the normal's length turns a plane's value into a distance, which sphere tests
    // can compare with a radius.
    f.planes[i] = {Vec3(rows[i]) / len, rows[i].w / len};
  }
  return f;
}

void FrameBuilder::Build(const RenderWorld& world, const CameraParams& cam, float aspect,
                         const QualityPreset& q, FrameStats& stats, bool buildShadowCasters) {
  auto t0 = FrameClock::now();
  instances.clear();
  opaque.clear();
  transparent.clear();
  casters.clear();
  billboards.clear();
  billboardDraws.clear();
  view = cam.View();
  proj = cam.Projection(aspect);
  viewProj = proj * view;
  Frustum frustum = FrustumFrom(viewProj);
  float drawDistance = cam.farClip * q.drawDistance;
  float shadowDistance = q.shadowDistance;
  // Only what lands in the shadow map casts: anything outside the light's box costs a draw for nothing.
  Frustum lightFrustum{};
  if (buildShadowCasters) {
    lightViewProj = LightViewProj(world.environment, cam, q);
    lightFrustum = FrustumFrom(lightViewProj);
  }

  refs_.clear();
  transparentRefs_.clear();
  casterRefs_.clear();
  const auto& objects = world.Objects();
  int culled = 0;
  for (uint32_t i = 0; i < objects.size(); ++i) {
    const auto& o = objects[i];
    if (!o.alive || !o.visible || !o.mesh || !o.material) continue;
    float dist = glm::length(o.center - cam.position);
    // Casters are chosen before the view test, since an object behind the camera can throw its
    // shadow into view. Subtracting the radius measures to the near side of the sphere: at
    // distance 105 with radius 10, an object still counts for a shadow distance of 100.
    if (buildShadowCasters && dist - o.radius < shadowDistance && o.material->blend == BlendMode::Opaque &&
        lightFrustum.Sphere(o.center, o.radius))
      casterRefs_.push_back({MeshKey(o.mesh.get()), i, dist});
    if (dist - o.radius > drawDistance || !frustum.Sphere(o.center, o.radius)) {
      ++culled;
      continue;
    }
    if (o.material->blend == BlendMode::Opaque)
      refs_.push_back({SortKey(*o.material, *o.mesh), i, dist});
    else
      transparentRefs_.push_back({0, i, dist});
  }
  // Instance sets cull per chunk and append their visible ranges.
  std::vector<SetRange>& setRanges = setRanges_;
  setRanges.clear();
  casterSetRanges_.clear();
  int visibleInstances = 0;
  for (const auto& set : world.InstanceSets()) {
    if (!set->visible || !set->mesh || !set->material) continue;
    float setDistance =
        set->cullDistance > 0 ? std::min(drawDistance, set->cullDistance * q.drawDistance) : drawDistance;
    bool lod = set->lodMesh && set->lodDistance > 0;
    farChunks_.clear();
    casterChunks_.clear();
    casterFarChunks_.clear();
    size_t first = instances.size();
    for (const auto& chunk : set->chunks) {
      float dist = glm::length(chunk.center - cam.position);
      if (dist - chunk.radius > setDistance || !frustum.Sphere(chunk.center, chunk.radius)) {
        culled += static_cast<int>(chunk.end - chunk.begin);
        continue;
      }
      // The near side of the chunk decides, and the whole chunk uses one mesh. With lodDistance 80
      // and radius 15, a chunk at 90 keeps set->mesh and one at 100 takes lodMesh.
      bool far = lod && dist - chunk.radius > set->lodDistance;
      if (buildShadowCasters && lightFrustum.Sphere(chunk.center, chunk.radius))
        (far ? casterFarChunks_ : casterChunks_).push_back(&chunk);
      // Far chunks wait until the near ones are written, because a range must be contiguous and
      // covers one mesh.
      if (far) {
        farChunks_.push_back(&chunk);
        continue;
      }
      culled += AppendVisible(*set, *set->mesh, chunk, frustum);
    }
    size_t count = instances.size() - first;
    visibleInstances += static_cast<int>(count);
    if (count) setRanges.push_back({set.get(), set->mesh.get(), first, count});
    if (!farChunks_.empty()) {
      size_t farFirst = instances.size();
      for (const auto* chunk : farChunks_) culled += AppendVisible(*set, *set->lodMesh, *chunk, frustum);
      visibleInstances += static_cast<int>(instances.size() - farFirst);
      setRanges.push_back({set.get(), set->lodMesh.get(), farFirst, instances.size() - farFirst});
    }
    // Caster copies get ranges of their own, as the light's box keeps a different selection than
    // the view. lodMesh may be null here, but then casterFarChunks_ is empty and the call returns
    // before using it.
    AppendCasterChunks(*set, set->mesh.get(), casterChunks_, lightFrustum);
    AppendCasterChunks(*set, set->lodMesh.get(), casterFarChunks_, lightFrustum);
  }
  stats.cullMs = MsSince(t0);

  auto t1 = FrameClock::now();
  std::sort(refs_.begin(), refs_.end(), [](const DrawRef& a, const DrawRef& b) { return a.key < b.key; });
  std::sort(transparentRefs_.begin(), transparentRefs_.end(),
            [](const DrawRef& a, const DrawRef& b) { return a.distance > b.distance; });
  std::sort(casterRefs_.begin(), casterRefs_.end(),
            [](const DrawRef& a, const DrawRef& b) { return a.key < b.key; });
  stats.sortMs = MsSince(t1);

  auto t2 = FrameClock::now();
  // Runs of one mesh and material become one instanced draw.
  for (size_t i = 0; i < refs_.size();) {
    const auto& first = objects[refs_[i].index];
    size_t start = instances.size();
    size_t j = i;
    // Pointers are compared instead of keys, because SortKey keeps just part of each id and two
    // meshes or materials could share a key.
    while (j < refs_.size() && objects[refs_[j].index].mesh == first.mesh &&
           objects[refs_[j].index].material == first.material) {
      instances.push_back(objects[refs_[j].index].transform);
      ++j;
    }
    AddBatch(opaque, MakeBatch(first.mesh.get(), first.material.get(), start, j - i));
    i = j;
  }
  // These skip AddBatch, which may drop the last transform in instances; for a set's range that
  // could belong to another draw.
  for (auto& r : setRanges) opaque.push_back(MakeBatch(r.mesh, r.set->material.get(), r.first, r.count));
  for (auto& r : transparentRefs_) {
    const auto& o = objects[r.index];
    transparent.push_back(MakeBatch(o.mesh.get(), o.material.get(), instances.size(), 1));
    instances.push_back(o.transform);
  }
  if (buildShadowCasters) {
    for (size_t i = 0; i < casterRefs_.size();) {
      const Mesh* mesh = objects[casterRefs_[i].index].mesh.get();
      size_t start = instances.size(), j = i;
      // Caster batches carry no material, so a run needs only the same mesh, and objects of
      // different materials share a draw.
      while (j < casterRefs_.size() && objects[casterRefs_[j].index].mesh.get() == mesh) {
        instances.push_back(objects[casterRefs_[j].index].transform);
        ++j;
      }
      AddBatch(casters, MakeBatch(mesh, nullptr, start, j - i));
      i = j;
    }
    // Decoration in view and inside the light's box casts too.
    for (auto& r : casterSetRanges_) casters.push_back(MakeBatch(r.mesh, nullptr, r.first, r.count));
  }
  BuildBillboards(world, cam, q, frustum, stats);
  stats.buildMs = MsSince(t2);

  stats.visibleObjects = static_cast<int>(refs_.size() + transparentRefs_.size()) + visibleInstances;
  stats.culledObjects = culled;
  stats.triangles = 0;
  for (auto& b : opaque) stats.triangles += static_cast<long>(b.indexCount / 3 * b.instanceCount);
  for (auto& b : transparent) stats.triangles += static_cast<long>(b.indexCount / 3 * b.instanceCount);
  for (auto& d : billboardDraws) stats.triangles += static_cast<long>(d.quadCount * 2);
  stats.drawCalls = static_cast<int>(opaque.size() + transparent.size() + billboardDraws.size());
}

// An orthographic box around the part of the view near the camera, snapped to whole texels so the
// shadow edges do not crawl as the camera moves.
Mat4 FrameBuilder::LightViewProj(const Environment& env, const CameraParams& cam, const QualityPreset& q) {
  float r = q.shadowDistance * 0.6f;
  // The box is centred 0.4 of the shadow distance ahead with a half size of 0.6: for 100 units it
  // reaches from 20 behind the camera to 100 in front, when the light falls across the view
  // direction.
  Vec3 center = cam.position + (cam.rotation * Vec3(0, 0, 1)) * (q.shadowDistance * 0.4f);
  Vec3 dir = glm::normalize(env.sunDirection);
  // lookAt takes a cross product of direction and up, which vanishes when they are parallel, so a
  // nearly vertical sun uses z as up.
  Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // The eye stays at the origin, so this view only rotates and the texel grid is fixed in the
  // world for a given sun direction.
  Mat4 lightView = glm::lookAtLH(Vec3(0.0f), dir, up);
  Vec3 c = Vec3(lightView * Vec4(center, 1.0f));
  float texel = 2.0f * r / static_cast<float>(q.shadowMapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Depth reaches 4r both ways, 240 units for r = 60, so things high above the box towards the sun
  // still cast into it.
  Mat4 ortho = glm::orthoLH_NO(c.x - r, c.x + r, c.y - r, c.y + r, c.z - 4.0f * r, c.z + 4.0f * r);
  return ortho * lightView;
}

// A single copy that continues the previous batch's range in the same pack, with the same material and
// pose, extends that draw instead of starting one (visible neighbours of packed terrain).
void FrameBuilder::AddBatch(std::vector<Batch>& list, const Batch& b) {
  if (b.instanceCount == 1 && !list.empty()) {
    Batch& last = list.back();
    const auto& pack = b.mesh->PackedIn();
    // The index ranges must join up, as 300 to 599 followed by 600, and the new transform must
    // directly follow the old one and equal it. It must also be the last in instances, because it
    // is dropped; the next object then lands in the same slot and can extend the draw in turn.
    if (pack && last.instanceCount == 1 && last.material == b.material && last.mesh->PackedIn() == pack &&
        last.firstIndex + last.indexCount == b.firstIndex && last.firstInstance + 1 == b.firstInstance &&
        instances[last.firstInstance] == instances[b.firstInstance]) {
      last.indexCount += b.indexCount;
      instances.pop_back();
      return;
    }
  }
  list.push_back(b);
}

// A chunk on the frustum's edge is culled per instance: the software driver pays for every vertex it
// is given, seen or not. Returns how many were culled.
int FrameBuilder::AppendVisible(const InstanceSet& set, const Mesh& mesh, const InstanceSet::Chunk& chunk,
                                const Frustum& frustum) {
  auto begin = set.transforms.begin() + static_cast<std::ptrdiff_t>(chunk.begin);
  auto end = set.transforms.begin() + static_cast<std::ptrdiff_t>(chunk.end);
  if (frustum.ContainsSphere(chunk.center, chunk.radius)) {
    instances.insert(instances.end(), begin, end);
    return 0;
  }
  const Bounds& b = mesh.LocalBounds();
  Vec4 localCenter(b.Center(), 1.0f);
  float localRadius = glm::length(b.Extents());
  int culled = 0;
  for (auto it = begin; it != end; ++it) {
    const Mat4& m = *it;
    // The longest axis scale gives a sphere that still encloses a stretched copy: scales 1, 3, 1
    // with radius 2 give 6.
    float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    if (frustum.Sphere(Vec3(m * localCenter), localRadius * scale))
      instances.push_back(m);
    else
      ++culled;
  }
  return culled;
}

// Chunks on the edge of the light's box, like those on the view's, cast only the copies inside it.
void FrameBuilder::AppendCasterChunks(const InstanceSet& set, const Mesh* mesh,
                                      const std::vector<const InstanceSet::Chunk*>& chunks,
                                      const Frustum& lightFrustum) {
  if (chunks.empty()) return;
  size_t first = instances.size();
  for (const auto* chunk : chunks) AppendVisible(set, *mesh, *chunk, lightFrustum);
  if (instances.size() > first) casterSetRanges_.push_back({&set, mesh, first, instances.size() - first});
}

uint64_t FrameBuilder::SortKey(const Material& mat, const Mesh& mesh) const {
  auto it = shaderIds.find(mat.Shader());
  uint64_t shader = it == shaderIds.end() ? 0 : it->second;
  // From high to low the key holds queue, shader, material and mesh in 8, 8, 24 and 24 bits, so
  // the queue decides first. The clamp maps queues -128 to 127 onto 0 to 255 and pins those
  // beyond. A shader number must stay below 256 to fit; shaders not in the map use 0.
  uint64_t queue = static_cast<uint64_t>(std::clamp(mat.renderQueue + 128, 0, 255));
  return (queue << 56) | (shader << 48) | (static_cast<uint64_t>(mat.Id() & 0xffffffu) << 24) |
         (MeshKey(&mesh) & 0xffffffu);
}

void FrameBuilder::BuildBillboards(const RenderWorld& world, const CameraParams& cam, const QualityPreset& q,
                                   const Frustum& frustum, FrameStats& stats) {
  // Far to near over all emitters and trails; neighbours in that order that draw alike share a draw.
  sources_.clear();
  for (const auto& ps : world.ParticleSystems()) {
    if (ps->Count() == 0) continue;
    Bounds b = ps->WorldBounds();
    if (!frustum.Sphere(b.Center(), glm::length(b.Extents()))) continue;
    sources_.push_back({ps.get(), nullptr, glm::length(b.Center() - cam.position)});
  }
  for (const auto& tr : world.Trails()) {
    // AppendTrail needs two points: it takes the direction at the last one from the point before
    // it.
    if (tr->Points().size() < 2) continue;
    Bounds b = tr->WorldBounds();
    if (!frustum.Sphere(b.Center(), glm::length(b.Extents()))) continue;
    sources_.push_back({nullptr, tr.get(), glm::length(b.Center() - cam.position)});
  }
  std::sort(sources_.begin(), sources_.end(),
            [](const Source& a, const Source& b) { return a.distance > b.distance; });
  Vec3 right = cam.rotation * Vec3(1, 0, 0), up = cam.rotation * Vec3(0, 1, 0);
  int particleCount = 0;
  for (const Source& src : sources_) {
    size_t first = billboards.size() / 4;
    const Texture* texture = nullptr;
    if (src.particles) {
      const ParticleSystem& ps = *src.particles;
      texture = ps.texture.get();
      BillboardLook look{texture ? kTextured : kSoftSpot, ps.settings.blend == BlendMode::Additive, {}};
      AppendParticles(ps, right, up, q, look);
      particleCount += static_cast<int>(billboards.size() / 4 - first);
    } else {
      BillboardLook look{kRibbon, src.trail->settings.blend == BlendMode::Additive, {}};
      AppendTrail(*src.trail, cam, look);
    }
    size_t quads = billboards.size() / 4 - first;
    if (quads == 0) continue;
    // Blend and look travel in each vertex, so only a change of texture starts a new draw. Sources
    // follow one another in billboards, so adding to quadCount is enough.
    if (!billboardDraws.empty() && billboardDraws.back().texture == texture) {
      billboardDraws.back().quadCount += quads;
      continue;
    }
    billboardDraws.push_back({texture, first, quads});
  }
  stats.particles = particleCount;
}

void FrameBuilder::AppendParticles(const ParticleSystem& ps, const Vec3& right, const Vec3& up,
                                   const QualityPreset& q, BillboardLook look) {
  const auto& s = ps.settings;
  size_t count = ps.Count();
  // At least one particle is drawn, which also keeps count / draw from dividing by zero. Ten
  // particles at a budget of 0.25 give draw 3 and stride 3, so indices 0, 3, 6 and 9 are drawn.
  size_t draw = std::max<size_t>(1, static_cast<size_t>(std::ceil(count * q.particleBudget)));
  size_t stride = std::max<size_t>(1, count / draw);
  for (size_t i = 0; i < count; i += stride) {
    const Particle& p = ps.Particles()[i];
    float t = p.age / p.lifetime;
    Color col = p.color * EvaluateGradient(s.colorOverLife, t);
    float half = 0.5f * p.size * EvaluateCurve(s.sizeOverLife, t);
    // The camera's right and up axes are turned by the particle's rotation and scaled to half its
    // size, so the quad spins while facing the camera.
    float cr = std::cos(p.rotation) * half, sr = std::sin(p.rotation) * half;
    Vec3 ax = right * cr + up * sr, ay = up * cr - right * sr;
    uint32_t packed = col.ToRgba8();
    billboards.push_back({p.position - ax - ay, packed, {0, 0}, look});
    billboards.push_back({p.position + ax - ay, packed, {1, 0}, look});
    billboards.push_back({p.position + ax + ay, packed, {1, 1}, look});
    billboards.push_back({p.position - ax + ay, packed, {0, 1}, look});
  }
}

void FrameBuilder::AppendTrail(const TrailRibbon& tr, const CameraParams& cam, BillboardLook look) {
  const auto& pts = tr.Points();
  const auto& s = tr.settings;
  double newest = pts.back().time, oldest = pts.front().time;
  double span = s.time > 0 ? s.time : std::max(newest - oldest, 1e-6);
  auto edge = [&](size_t i, Vec3& offset, uint32_t& color) {
    Vec3 dir =
        i + 1 < pts.size() ? pts[i + 1].position - pts[i].position : pts[i].position - pts[i - 1].position;
    if (glm::length(dir) < 1e-6f) dir = Vec3(0, 0, 1);
    // A flat ribbon spreads at right angles to the surface normal, others at right angles to the
    // line from the camera, so they show their width. If the trail runs along that line the cross
    // product vanishes and the x axis stands in.
    Vec3 side = s.alignment == TrailAlignment::Flat ? glm::cross(pts[i].normal, dir)
                                                    : glm::cross(pts[i].position - cam.position, dir);
    float len = glm::length(side);
    offset = len > 1e-6f ? side / len * (0.5f * s.width) : Vec3(0.5f * s.width, 0, 0);
    float age = static_cast<float>((newest - pts[i].time) / span);
    color = LerpColor(s.startColor, s.endColor, age).ToRgba8();
  };
  // Flat trails float a little above the ground so they do not fight its depth.
  auto lift = [&](size_t i) {
    return s.alignment == TrailAlignment::Flat ? pts[i].normal * 0.02f : Vec3(0.0f);
  };
  Vec3 o0, o1;
  uint32_t c0, c1;
  edge(0, o0, c0);
  float v0 = 0.0f;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    edge(i + 1, o1, c1);
    Vec3 a = pts[i].position + lift(i), b = pts[i + 1].position + lift(i + 1);
    // The coordinate along the ribbon counts trail widths, so a pattern keeps its proportions:
    // 0.56 units at width 0.28 add 2.
    float v1 = v0 + glm::length(b - a) / std::max(s.width, 1e-3f);
    billboards.push_back({a - o0, c0, {v0, 0}, look});
    billboards.push_back({b - o1, c1, {v1, 0}, look});
    billboards.push_back({b + o1, c1, {v1, 1}, look});
    billboards.push_back({a + o0, c0, {v0, 1}, look});
    // The next segment reuses this edge, so neighbours share corners and no gap opens at bends.
    o0 = o1;
    c0 = c1;
    v0 = v1;
  }
}

}  // namespace ridgeline::frame
