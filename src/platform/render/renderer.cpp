#include "platform/render/renderer.h"

#include <GLES3/gl31.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <set>
#include <unordered_map>

#include "platform/base/log.h"
#include "platform/render/gl_program.h"
#include "platform/render/shaders.h"

namespace ridgeline {

// --- Shared CPU parts -------------------------------------------------------------------------------

Mat4 CameraParams::View() const {
  Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::inverse(world);
}

Mat4 CameraParams::Projection(float aspect) const {
  // View space keeps the world's convention (+Z forward): a left-handed projection maps it to depth.
  return glm::perspectiveLH_NO(fovDegrees * kDeg2Rad, aspect, nearClip, farClip);
}

Renderer::Renderer() { preset_ = QualityPresetFor(qualityLevel_); }

void Renderer::SetQuality(int level) {
  qualityLevel_ = std::clamp(level, 0, 2);
  preset_ = QualityPresetFor(qualityLevel_);
}

void Renderer::SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }

struct Mesh::GpuState {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  std::shared_ptr<GpuState> pack;  // a packed mesh draws from its pack's buffers
  ~GpuState() {
    if (pack) return;
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
  }
};

struct Texture::GpuState {
  GLuint id = 0;
  ~GpuState() {
    if (id) glDeleteTextures(1, &id);
  }
};

namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Plane {
  Vec3 n;
  float d;
};
struct Frustum {
  Plane planes[6];
  bool Sphere(const Vec3& c, float r) const {
    for (auto& p : planes)
      if (glm::dot(p.n, c) + p.d < -r) return false;
    return true;
  }
  bool ContainsSphere(const Vec3& c, float r) const {
    for (auto& p : planes)
      if (glm::dot(p.n, c) + p.d < r) return false;
    return true;
  }
};
Frustum FrustumFrom(const Mat4& vp) {
  Frustum f;
  glm::mat4 m = glm::transpose(vp);
  Vec4 rows[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(rows[i]));
    f.planes[i] = {Vec3(rows[i]) / len, rows[i].w / len};
  }
  return f;
}

// One draw: a mesh with a material over a range of the frame's instance matrices. Its index range
// can run on into the next meshes of a pack.
struct Batch {
  const Mesh* mesh;
  const Material* material;
  size_t firstInstance, instanceCount;
  size_t firstIndex, indexCount;
};

Batch MakeBatch(const Mesh* mesh, const Material* material, size_t firstInstance, size_t instanceCount) {
  return {mesh, material, firstInstance, instanceCount, mesh->PackFirstIndex(), mesh->TriangleCount() * 3};
}

struct DrawRef {
  uint64_t key;
  uint32_t index;  // object index
  float distance;
};

struct SetRange {
  const InstanceSet* set;
  const Mesh* mesh;  // the set's mesh or its distant version
  size_t first, count;
};

// How a billboard is shaded, per vertex so that emitters and trails of different looks share a draw.
enum BillboardShape : uint8_t { kSoftSpot, kRibbon, kTextured };
struct BillboardLook {
  uint8_t shape, additive, unused[2];
};

struct BillboardVertex {
  Vec3 position;
  uint32_t color;
  Vec2 uv;
  BillboardLook look;
};

// Neighbours in far-to-near order share a draw while their texture is the same: blending is
// premultiplied, so alpha and additive billboards need no state change between them.
struct BillboardDraw {
  const Texture* texture;
  size_t firstQuad, quadCount;
};

// The CPU half of a frame: culling, sorting and building; shared by both renderers so the null one
// keeps the same statistics.
class FrameBuilder {
 public:
  std::vector<Mat4> instances;
  std::vector<Batch> opaque, transparent, casters;
  std::vector<BillboardVertex> billboards;
  std::vector<BillboardDraw> billboardDraws;
  Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f}, lightViewProj{1.0f};
  std::unordered_map<std::string, uint8_t> shaderIds;

  void Build(const RenderWorld& world, const CameraParams& cam, float aspect, const QualityPreset& q,
             FrameStats& stats, bool buildShadowCasters) {
    auto t0 = Clock::now();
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
        bool far = lod && dist - chunk.radius > set->lodDistance;
        if (buildShadowCasters && lightFrustum.Sphere(chunk.center, chunk.radius))
          (far ? casterFarChunks_ : casterChunks_).push_back(&chunk);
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
      AppendCasterChunks(*set, set->mesh.get(), casterChunks_, lightFrustum);
      AppendCasterChunks(*set, set->lodMesh.get(), casterFarChunks_, lightFrustum);
    }
    stats.cullMs = MsSince(t0);

    auto t1 = Clock::now();
    std::sort(refs_.begin(), refs_.end(), [](const DrawRef& a, const DrawRef& b) { return a.key < b.key; });
    std::sort(transparentRefs_.begin(), transparentRefs_.end(),
              [](const DrawRef& a, const DrawRef& b) { return a.distance > b.distance; });
    std::sort(casterRefs_.begin(), casterRefs_.end(),
              [](const DrawRef& a, const DrawRef& b) { return a.key < b.key; });
    stats.sortMs = MsSince(t1);

    auto t2 = Clock::now();
    // Runs of one mesh and material become one instanced draw.
    for (size_t i = 0; i < refs_.size();) {
      const auto& first = objects[refs_[i].index];
      size_t start = instances.size();
      size_t j = i;
      while (j < refs_.size() && objects[refs_[j].index].mesh == first.mesh &&
             objects[refs_[j].index].material == first.material) {
        instances.push_back(objects[refs_[j].index].transform);
        ++j;
      }
      AddBatch(opaque, MakeBatch(first.mesh.get(), first.material.get(), start, j - i));
      i = j;
    }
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
  static Mat4 LightViewProj(const Environment& env, const CameraParams& cam, const QualityPreset& q) {
    float r = q.shadowDistance * 0.6f;
    Vec3 center = cam.position + (cam.rotation * Vec3(0, 0, 1)) * (q.shadowDistance * 0.4f);
    Vec3 dir = glm::normalize(env.sunDirection);
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAtLH(Vec3(0.0f), dir, up);
    Vec3 c = Vec3(lightView * Vec4(center, 1.0f));
    float texel = 2.0f * r / static_cast<float>(q.shadowMapSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    Mat4 ortho = glm::orthoLH_NO(c.x - r, c.x + r, c.y - r, c.y + r, c.z - 4.0f * r, c.z + 4.0f * r);
    return ortho * lightView;
  }

 private:
  // A single copy that continues the previous batch's range in the same pack, with the same material and
  // pose, extends that draw instead of starting one (visible neighbours of packed terrain).
  void AddBatch(std::vector<Batch>& list, const Batch& b) {
    if (b.instanceCount == 1 && !list.empty()) {
      Batch& last = list.back();
      const auto& pack = b.mesh->PackedIn();
      if (pack && last.instanceCount == 1 && last.material == b.material && last.mesh->PackedIn() == pack &&
          last.firstIndex + last.indexCount == b.firstIndex &&
          last.firstInstance + 1 == b.firstInstance && instances[last.firstInstance] == instances[b.firstInstance]) {
        last.indexCount += b.indexCount;
        instances.pop_back();
        return;
      }
    }
    list.push_back(b);
  }

  // A chunk on the frustum's edge is culled per instance: the software driver pays for every vertex it
  // is given, seen or not. Returns how many were culled.
  int AppendVisible(const InstanceSet& set, const Mesh& mesh, const InstanceSet::Chunk& chunk,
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
      float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
      if (frustum.Sphere(Vec3(m * localCenter), localRadius * scale))
        instances.push_back(m);
      else
        ++culled;
    }
    return culled;
  }

  // Chunks on the edge of the light's box, like those on the view's, cast only the copies inside it.
  void AppendCasterChunks(const InstanceSet& set, const Mesh* mesh,
                          const std::vector<const InstanceSet::Chunk*>& chunks, const Frustum& lightFrustum) {
    if (chunks.empty()) return;
    size_t first = instances.size();
    for (const auto* chunk : chunks) AppendVisible(set, *mesh, *chunk, lightFrustum);
    if (instances.size() > first) casterSetRanges_.push_back({&set, mesh, first, instances.size() - first});
  }

  static uint32_t MeshKey(const Mesh* m) { return m->Id(); }
  uint64_t SortKey(const Material& mat, const Mesh& mesh) {
    auto it = shaderIds.find(mat.Shader());
    uint64_t shader = it == shaderIds.end() ? 0 : it->second;
    uint64_t queue = static_cast<uint64_t>(std::clamp(mat.renderQueue + 128, 0, 255));
    return (queue << 56) | (shader << 48) | (static_cast<uint64_t>(mat.Id() & 0xffffffu) << 24) |
           (MeshKey(&mesh) & 0xffffffu);
  }

  void BuildBillboards(const RenderWorld& world, const CameraParams& cam, const QualityPreset& q,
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
      if (!billboardDraws.empty() && billboardDraws.back().texture == texture) {
        billboardDraws.back().quadCount += quads;
        continue;
      }
      billboardDraws.push_back({texture, first, quads});
    }
    stats.particles = particleCount;
  }

  void AppendParticles(const ParticleSystem& ps, const Vec3& right, const Vec3& up, const QualityPreset& q,
                       BillboardLook look) {
    const auto& s = ps.settings;
    size_t count = ps.Count();
    size_t draw = std::max<size_t>(1, static_cast<size_t>(std::ceil(count * q.particleBudget)));
    size_t stride = std::max<size_t>(1, count / draw);
    for (size_t i = 0; i < count; i += stride) {
      const Particle& p = ps.Particles()[i];
      float t = p.age / p.lifetime;
      Color col = p.color * EvaluateGradient(s.colorOverLife, t);
      float half = 0.5f * p.size * EvaluateCurve(s.sizeOverLife, t);
      float cr = std::cos(p.rotation) * half, sr = std::sin(p.rotation) * half;
      Vec3 ax = right * cr + up * sr, ay = up * cr - right * sr;
      uint32_t packed = col.ToRgba8();
      billboards.push_back({p.position - ax - ay, packed, {0, 0}, look});
      billboards.push_back({p.position + ax - ay, packed, {1, 0}, look});
      billboards.push_back({p.position + ax + ay, packed, {1, 1}, look});
      billboards.push_back({p.position - ax + ay, packed, {0, 1}, look});
    }
  }

  void AppendTrail(const TrailRibbon& tr, const CameraParams& cam, BillboardLook look) {
    const auto& pts = tr.Points();
    const auto& s = tr.settings;
    double newest = pts.back().time, oldest = pts.front().time;
    double span = s.time > 0 ? s.time : std::max(newest - oldest, 1e-6);
    auto edge = [&](size_t i, Vec3& offset, uint32_t& color) {
      Vec3 dir =
          i + 1 < pts.size() ? pts[i + 1].position - pts[i].position : pts[i].position - pts[i - 1].position;
      if (glm::length(dir) < 1e-6f) dir = Vec3(0, 0, 1);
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
      float v1 = v0 + glm::length(b - a) / std::max(s.width, 1e-3f);
      billboards.push_back({a - o0, c0, {v0, 0}, look});
      billboards.push_back({b - o1, c1, {v1, 0}, look});
      billboards.push_back({b + o1, c1, {v1, 1}, look});
      billboards.push_back({a + o0, c0, {v0, 1}, look});
      o0 = o1;
      c0 = c1;
      v0 = v1;
    }
  }

  struct Source {
    const ParticleSystem* particles;
    const TrailRibbon* trail;
    float distance;
  };
  std::vector<Source> sources_;

  std::vector<DrawRef> refs_, transparentRefs_, casterRefs_;
  std::vector<SetRange> setRanges_, casterSetRanges_;
  std::vector<const InstanceSet::Chunk*> casterChunks_, casterFarChunks_;
  std::vector<const InstanceSet::Chunk*> farChunks_;
};

// --- Null renderer: the CPU work and statistics, no GL --------------------------------------------

class NullRenderer final : public Renderer {
 public:
  bool IsNull() const override { return true; }
  void Render(const RenderWorld& world, const CameraParams& camera, int width, int height) override {
    stats_ = {};
    float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
    builder_.Build(world, camera, aspect, preset_, stats_, preset_.shadows);
  }
  void ClearScreen(int, int, const Color&) override { stats_ = {}; }

 private:
  FrameBuilder builder_;
};

// --- GL renderer ------------------------------------------------------------------------------------

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  long frameSet = -1;  // frame whose shared uniforms were last sent
  GLint Loc(const std::string& name) const {
    auto it = uniforms.find(name);
    return it == uniforms.end() ? -1 : it->second;
  }
};

bool LinkProgram(Program& p, const std::string& vs, const std::string& fs, const char* name) {
  std::string error;
  p.id = LinkGlProgram(vs.c_str(), fs.c_str(), &error);
  if (!p.id) {
    log::Error("shader ", name, ": ", error);
    return false;
  }
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char uname[128];
    GLint size;
    GLenum type;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof uname, nullptr, &size, &type, uname);
    p.uniforms[uname] = glGetUniformLocation(p.id, uname);
  }
  return true;
}

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  bool colorTexture = true;  // a multisampled colour buffer can be a texture too (GLES 3.1)
  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorTexture) {
      if (color) glDeleteTextures(1, &color);
    } else if (color) {
      glDeleteRenderbuffers(1, &color);
    }
    if (depth) glDeleteRenderbuffers(1, &depth);
    *this = Target{};
  }
  // A colour texture (multisampled with `msaa` > 0 and `msaaTexture`, otherwise a multisampled
  // renderbuffer) and optionally a depth renderbuffer.
  bool Ensure(int w, int h, bool withDepth, int msaa, bool msaaTexture = false) {
    bool texture = msaa == 0 || msaaTexture;
    if (fbo && width == w && height == h && samples == msaa && (depth != 0) == withDepth &&
        colorTexture == texture)
      return true;
    Release();
    width = w;
    height = h;
    samples = msaa;
    colorTexture = texture;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (msaa > 0 && texture) {
      glGenTextures(1, &color);
      glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color);
      glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, msaa, GL_RGBA8, w, h, GL_TRUE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, color, 0);
    } else if (msaa > 0) {
      glGenRenderbuffers(1, &color);
      glBindRenderbuffer(GL_RENDERBUFFER, color);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    } else {
      glGenTextures(1, &color);
      glBindTexture(GL_TEXTURE_2D, color);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    }
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      if (msaa > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_DEPTH_COMPONENT24, w, h);
      else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) log::Error("render target ", w, "x", h, " (", msaa, "x) is incomplete");
    return ok;
  }
};

enum ProgramId : uint8_t {
  kLit,
  kUnlit,
  kBillboard,
  kSpeedLines,
  kImageCopy,
  kDepth,
  kSky,
  kBright,
  kComposite,         // post-processing on its own (the graded copy)
  kSpeedLinesGraded,  // post-processing and the speed lines in one pass
  // The passes that read the scene, reading it multisampled: the scene needs no separate resolve.
  kSpeedLinesMs,
  kImageCopyMs,
  kBrightMs,
  kCompositeMs,
  kSpeedLinesGradedMs,
  kProgramCount
};
ProgramId Multisampled(ProgramId id) {
  switch (id) {
    case kSpeedLines: return kSpeedLinesMs;
    case kImageCopy: return kImageCopyMs;
    case kBright: return kBrightMs;
    case kComposite: return kCompositeMs;
    case kSpeedLinesGraded: return kSpeedLinesGradedMs;
    default: return id;
  }
}

class GlRenderer final : public Renderer {
 public:
  ~GlRenderer() override {
    for (auto& p : programs_)
      if (p.id) glDeleteProgram(p.id);
    scene_.Release();
    msaa_.Release();
    bloomA_.Release();
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    GLuint buffers[] = {instanceVbo_, billboardVbo_, quadEbo_};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {billboardVao_, emptyVao_};
    glDeleteVertexArrays(2, vaos);
  }

  bool Init() {
    std::string head = "#version 300 es\nprecision highp float;\n";
    std::string fog = shaders::kFogFunction;
    std::string screen = head + shaders::kSceneFunction + shaders::kSourceFunction;
    std::string graded = head + "#define GRADED\n" + shaders::kSceneFunction + shaders::kSourceFunction;
    bool ok =
        LinkProgram(programs_[kLit], shaders::kMeshVertex, head + fog + shaders::kLitFragment, "lit") &&
        LinkProgram(programs_[kUnlit], shaders::kMeshVertex, head + fog + shaders::kUnlitFragment, "unlit") &&
        LinkProgram(programs_[kBillboard], shaders::kBillboardVertex,
                    head + fog + shaders::kBillboardFragment, "particle") &&
        LinkProgram(programs_[kSpeedLines], shaders::kScreenVertex, screen + shaders::kSpeedLinesFragment,
                    "speed_lines") &&
        LinkProgram(programs_[kSpeedLinesGraded], shaders::kScreenVertex,
                    graded + shaders::kSpeedLinesFragment, "speed_lines graded") &&
        LinkProgram(programs_[kImageCopy], shaders::kScreenVertex, screen + shaders::kCopyFragment,
                    "image_copy") &&
        LinkProgram(programs_[kDepth], shaders::kDepthVertex, shaders::kDepthFragment, "depth") &&
        LinkProgram(programs_[kSky], shaders::kScreenVertex, shaders::kSkyFragment, "sky") &&
        LinkProgram(programs_[kBright], shaders::kScreenVertex, head + shaders::kSceneFunction + shaders::kBrightFragment,
                    "bloom") &&
        LinkProgram(programs_[kComposite], shaders::kScreenVertex, graded + shaders::kCopyFragment,
                    "composite");
    if (!ok) return false;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major > 3 || (major == 3 && minor >= 1)) {
      std::string msHead = "#version 310 es\nprecision highp float;\n#define MULTISAMPLED\n";
      std::string vs = std::string("#version 310 es\n") + (shaders::kScreenVertex + std::strlen("#version 300 es\n"));
      std::string msScreen = msHead + shaders::kSceneFunction + shaders::kSourceFunction;
      std::string msGraded = msHead + "#define GRADED\n" + shaders::kSceneFunction + shaders::kSourceFunction;
      multisampledSource_ =
          LinkProgram(programs_[kSpeedLinesMs], vs, msScreen + shaders::kSpeedLinesFragment, "speed_lines ms") &&
          LinkProgram(programs_[kSpeedLinesGradedMs], vs, msGraded + shaders::kSpeedLinesFragment,
                      "speed_lines graded ms") &&
          LinkProgram(programs_[kImageCopyMs], vs, msScreen + shaders::kCopyFragment, "image_copy ms") &&
          LinkProgram(programs_[kBrightMs], vs, msHead + shaders::kSceneFunction + shaders::kBrightFragment, "bloom ms") &&
          LinkProgram(programs_[kCompositeMs], vs, msGraded + shaders::kCopyFragment, "composite ms");
      if (!multisampledSource_) log::Warning("anti-aliasing resolves the scene in a separate pass");
    }
    builder_.shaderIds = {{"lit", kLit}, {"unlit", kUnlit}, {"particle", kBillboard}, {"trail", kBillboard}};
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &billboardVbo_);
    glGenBuffers(1, &quadEbo_);
    glGenVertexArrays(1, &billboardVao_);
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(billboardVao_);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BillboardVertex),
                          reinterpret_cast<void*>(offsetof(BillboardVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                          reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(BillboardVertex),
                          reinterpret_cast<void*>(offsetof(BillboardVertex, look)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
    glBindVertexArray(0);
    uint32_t white = 0xffffffffu;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    return true;
  }

  bool IsNull() const override { return false; }

  void ClearScreen(int width, int height, const Color& c) override {
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  void Render(const RenderWorld& world, const CameraParams& cam, int width, int height) override {
    stats_ = {};
    ++frame_;
    if (width <= 0 || height <= 0) return;
    int sw = std::max(1, static_cast<int>(std::lround(width * renderScale_)));
    int sh = std::max(1, static_cast<int>(std::lround(height * renderScale_)));
    bool shadows = preset_.shadows;
    builder_.Build(world, cam, static_cast<float>(sw) / sh, preset_, stats_, shadows);

    auto t0 = Clock::now();
    double cpu0 = ThreadCpuMs();
    const Environment& env = world.environment;
    env_ = &env;
    cam_ = &cam;
    glBindVertexArray(0);
    UploadDynamic();
    if (shadows) RenderShadows();

    int samples = std::min(preset_.msaaSamples, static_cast<int>(maxSamples_));
    // At full scale the passes after the scene read its samples themselves; scaled up, the picture
    // needs filtering, so it is resolved first.
    bool readSamples = samples > 0 && multisampledSource_ && sw == width && sh == height;
    if (readSamples) {
      scene_.Release();
      msaa_.Ensure(sw, sh, true, samples, true);
    } else {
      scene_.Ensure(sw, sh, samples == 0, 0);
      if (samples > 0) msaa_.Ensure(sw, sh, true, samples);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, samples > 0 ? msaa_.fbo : scene_.fbo);
    glViewport(0, 0, sw, sh);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cam.clearToSky) DrawSky(cam, env, static_cast<float>(sw) / sh);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    currentProgram_ = nullptr;
    lastMaterial_ = nullptr;
    lastMaterialProgram_ = nullptr;
    cullState_ = blendState_ = -1;
    boundVao_ = 0;
    // The shadow map keeps unit 1 for the whole scene pass; materials use 0 and 2 onwards.
    if (shadows && shadowTex_) BindSource(shadowTex_, 1);
    for (const auto& b : builder_.opaque) DrawBatch(b, shadows);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const auto& b : builder_.transparent) DrawBatch(b, shadows);
    DrawBillboards();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    if (samples > 0 && !readSamples) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.fbo);
      glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    const Target& source = readSamples ? msaa_ : scene_;
    PostAndPresent(world, cam, source, width, height);
    glBindVertexArray(0);
    glUseProgram(0);
    stats_.submitMs = MsSince(t0);
    stats_.submitThreadMs = ThreadCpuMs() - cpu0;
  }

 private:
  // Grows a stream buffer by doubling and refills it in place: re-allocating every frame costs the
  // software driver fresh pages each time.
  static void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
      capacity = std::max(bytes, capacity * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  }

  void UploadDynamic() {
    const auto& inst = builder_.instances;
    Stream(instanceVbo_, instanceCapacity_, inst.data(), inst.size() * sizeof(Mat4));
    const auto& bb = builder_.billboards;
    if (!bb.empty()) {
      Stream(billboardVbo_, billboardCapacity_, bb.data(), bb.size() * sizeof(BillboardVertex));
      size_t quads = bb.size() / 4;
      if (quads > quadCapacity_) {
        quadCapacity_ = std::max(quads, quadCapacity_ * 2);
        std::vector<uint32_t> idx;
        idx.reserve(quadCapacity_ * 6);
        for (uint32_t q = 0; q < quadCapacity_; ++q) {
          uint32_t b = q * 4;
          // Clockwise from the front, like the meshes.
          idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
        }
        glBindVertexArray(billboardVao_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
      }
    }
  }

  Mesh::GpuState* Upload(const Mesh& cmesh) {
    auto& mesh = const_cast<Mesh&>(cmesh);
    if (mesh.gpu) return mesh.gpu.get();
    if (const auto& pack = mesh.PackedIn()) {
      if (!pack->gpu) {
        pack->gpu = UploadData(pack->data);
        pack->data = MeshData{};
      }
      auto g = std::make_shared<Mesh::GpuState>();
      g->vao = pack->gpu->vao;
      g->indexCount = static_cast<GLsizei>(mesh.TriangleCount() * 3);
      g->pack = pack->gpu;
      mesh.gpu = g;
      return g.get();
    }
    mesh.gpu = UploadData(mesh.Data());
    mesh.ReleaseCpuData();
    return mesh.gpu.get();
  }

  static std::shared_ptr<Mesh::GpuState> UploadData(const MeshData& d) {
    auto g = std::make_shared<Mesh::GpuState>();
    glGenVertexArrays(1, &g->vao);
    glGenBuffers(1, &g->vbo);
    glGenBuffers(1, &g->ebo);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)),
                 d.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    for (GLuint k = 0; k < 4; ++k) {
      glEnableVertexAttribArray(4 + k);
      glVertexAttribDivisor(4 + k, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 4), d.indices.data(),
                 GL_STATIC_DRAW);
    g->indexCount = static_cast<GLsizei>(d.indices.size());
    glBindVertexArray(0);
    return g;
  }

  GLuint TextureId(const Texture* ct) {
    if (!ct) return white_;
    auto& t = const_cast<Texture&>(*ct);
    if (t.gpu) return t.gpu->id;
    auto g = std::make_shared<Texture::GpuState>();
    glGenTextures(1, &g->id);
    glBindTexture(GL_TEXTURE_2D, g->id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.Pixels().data());
    GLint wrap = t.Repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (t.Mipmaps()) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    t.gpu = g;
    return g->id;
  }

  Program& ProgramFor(const std::string& shader) {
    auto it = builder_.shaderIds.find(shader);
    if (it != builder_.shaderIds.end()) return programs_[it->second];
    if (unknownShaders_.insert(shader).second)
      log::Error("unknown shader \"", shader, "\"; drawing it as \"lit\"");
    return programs_[kLit];
  }

  // Binds a program and sends the frame's shared values once per frame.
  void Use(Program& p, bool shadows) {
    if (currentProgram_ != &p) {
      glUseProgram(p.id);
      currentProgram_ = &p;
    }
    if (p.frameSet == frame_) return;
    p.frameSet = frame_;
    const Environment& env = *env_;
    glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, &builder_.viewProj[0][0]);
    glUniform3fv(p.Loc("uCameraPos"), 1, &cam_->position[0]);
    glUniform3f(p.Loc("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform3f(p.Loc("uFogParams"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    Vec3 sun = glm::normalize(env.sunDirection);
    glUniform3fv(p.Loc("uSunDir"), 1, &sun[0]);
    Color sc = env.sunColor * env.sunIntensity;
    glUniform3f(p.Loc("uSunColor"), sc.r, sc.g, sc.b);
    glUniform3f(p.Loc("uAmbientSky"), env.ambientSky.r, env.ambientSky.g, env.ambientSky.b);
    glUniform3f(p.Loc("uAmbientGround"), env.ambientGround.r, env.ambientGround.g, env.ambientGround.b);
    glUniform1i(p.Loc("_MainTex"), 0);
    glUniform1i(p.Loc("uShadowMap"), 1);
    glUniformMatrix4fv(p.Loc("uLightViewProj"), 1, GL_FALSE, &lightViewProj_[0][0]);
    glUniform1f(p.Loc("uShadowOn"), shadows && shadowTex_ ? 1.0f : 0.0f);
  }

  void ApplyMaterial(Program& p, const Material* m) {
    glUniform4f(p.Loc("_Color"), 1, 1, 1, 1);
    glUniform1f(p.Loc("_Glossiness"), 0.0f);
    glUniform1f(p.Loc("_Faceted"), 0.0f);
    glUniform4f(p.Loc("_EmissionColor"), 0, 0, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white_);
    if (!m) return;
    for (const auto& [name, c] : m->Colors())
      if (GLint loc = p.Loc(name); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
    for (const auto& [name, v] : m->Floats())
      if (GLint loc = p.Loc(name); loc >= 0) glUniform1f(loc, v);
    int unit = 2;
    for (const auto& [name, t] : m->Textures()) {
      GLint loc = p.Loc(name);
      if (loc < 0) continue;
      if (name == "_MainTex") {
        glActiveTexture(GL_TEXTURE0);
      } else {
        glActiveTexture(GL_TEXTURE0 + unit);
        glUniform1i(loc, unit++);
      }
      glBindTexture(GL_TEXTURE_2D, TextureId(t.get()));
    }
    glActiveTexture(GL_TEXTURE0);
  }

  void BindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint k = 0; k < 4; ++k)
      glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                            reinterpret_cast<void*>(first * sizeof(Mat4) + k * sizeof(Vec4)));
  }

  // Batches arrive sorted by program, material and mesh: only what changes from the previous one is sent.
  void DrawBatch(const Batch& b, bool shadows) {
    Program& p = ProgramFor(b.material->Shader());
    Use(p, shadows);
    if (lastMaterial_ != b.material || lastMaterialProgram_ != &p) {
      ApplyMaterial(p, b.material);
      lastMaterial_ = b.material;
      lastMaterialProgram_ = &p;
    }
    int cull = b.material->doubleSided ? 0 : 1;
    if (cull != cullState_) {
      if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
      } else {
        glDisable(GL_CULL_FACE);
      }
      cullState_ = cull;
    }
    int blend = static_cast<int>(b.material->blend);
    if (blend != blendState_) {
      SetBlend(b.material->blend);
      blendState_ = blend;
    }
    Mesh::GpuState* g = Upload(*b.mesh);
    if (g->vao != boundVao_) {
      glBindVertexArray(g->vao);
      boundVao_ = g->vao;
    }
    BindInstances(b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.instanceCount));
  }

  void SetBlend(BlendMode mode) {
    if (mode == BlendMode::Additive)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }

  void DrawBillboards() {
    if (builder_.billboardDraws.empty()) return;
    Program& p = programs_[kBillboard];
    Use(p, false);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(billboardVao_);
    glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
    ApplyMaterial(p, nullptr);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& d : builder_.billboardDraws) {
      glBindTexture(GL_TEXTURE_2D, TextureId(d.texture));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.quadCount * 6), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(d.firstQuad * 6 * sizeof(uint32_t)));
    }
  }

  void DrawSky(const CameraParams& cam, const Environment& env, float aspect) {
    Program& p = programs_[kSky];
    glUseProgram(p.id);
    currentProgram_ = &p;
    Mat4 vp = cam.Projection(aspect) * glm::mat4_cast(glm::inverse(cam.rotation));
    Mat4 inv = glm::inverse(vp);
    glUniformMatrix4fv(p.Loc("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniform3f(p.Loc("uSkyTop"), env.skyTop.r, env.skyTop.g, env.skyTop.b);
    glUniform3f(p.Loc("uSkyHorizon"), env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b);
    glUniform3f(p.Loc("uSkyGround"), env.skyGround.r, env.skyGround.g, env.skyGround.b);
    Vec3 sun = glm::normalize(env.sunDirection);
    glUniform3fv(p.Loc("uSunDir"), 1, &sun[0]);
    Color sc = env.sunColor * env.sunIntensity;
    glUniform3f(p.Loc("uSunColor"), sc.r, sc.g, sc.b);
    glUniform1f(p.Loc("uSunDisc"), env.sunDiscSize);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
  }

  void RenderShadows() {
    int size = preset_.shadowMapSize;
    if (!shadowTex_ || shadowSize_ != size) {
      if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
      if (shadowTex_) glDeleteTextures(1, &shadowTex_);
      glGenTextures(1, &shadowTex_);
      glBindTexture(GL_TEXTURE_2D, shadowTex_);
      // 16 bits resolve a millimetre over the shadow range and halve what is cleared each frame.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glGenFramebuffers(1, &shadowFbo_);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
      GLenum none = GL_NONE;
      glDrawBuffers(1, &none);
      shadowSize_ = size;
    }
    lightViewProj_ = builder_.lightViewProj;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    Program& p = programs_[kDepth];
    glUseProgram(p.id);
    currentProgram_ = &p;
    glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, &lightViewProj_[0][0]);
    for (const auto& b : builder_.casters) {
      Mesh::GpuState* g = Upload(*b.mesh);
      glBindVertexArray(g->vao);
      BindInstances(b.firstInstance);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)),
                              static_cast<GLsizei>(b.instanceCount));
      ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
  }

  void FullScreen() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
  }

  void BindSource(GLuint tex, int unit = 0, GLenum target = GL_TEXTURE_2D) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, tex);
    glActiveTexture(GL_TEXTURE0);
  }
  // The scene as the input of a full-screen pass; a multisampled one also tells the pass its sample count.
  void BindScene(const Program& p, const Target& scene) {
    glUniform1i(p.Loc("_MainTex"), 0);
    if (scene.samples > 0) {
      BindSource(scene.color, 0, GL_TEXTURE_2D_MULTISAMPLE);
      glUniform1i(p.Loc("uSamples"), scene.samples);
    } else {
      BindSource(scene.color, 0);
    }
  }
  Program& SceneReader(ProgramId id, const Target& scene) {
    return programs_[scene.samples > 0 ? Multisampled(id) : id];
  }

  // Bright parts of the scene at a quarter size; returns the texture. The last pass blurs it as it reads
  // it: a pass of its own costs the software driver more than the taps.
  GLuint RenderBloom(const PostProfile& pr, const Target& source) {
    int sw = source.width, sh = source.height;
    int bw = std::max(1, sw / 4), bh = std::max(1, sh / 4);
    // Without bloom any texture will do: the last pass weighs it by zero.
    if (pr.bloomIntensity <= 0) return white_;
    bloomA_.Ensure(bw, bh, false, 0);
    glViewport(0, 0, bw, bh);
    Program& bright = SceneReader(kBright, source);
    glUseProgram(bright.id);
    glBindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
    BindScene(bright, source);
    glUniform2f(bright.Loc("uTexel"), 1.0f / sw, 1.0f / sh);
    glUniform1f(bright.Loc("uThreshold"), pr.bloomThreshold);
    FullScreen();
    return bloomA_.color;
  }

  // The last pass, into the window at full size (scaling the 3D image up): post-processing and the
  // image effect share it, so the scene is read once.
  void PostAndPresent(const RenderWorld& world, const CameraParams& cam, const Target& scene, int width,
                      int height) {
    int sw = scene.width, sh = scene.height;
    bool post = world.post.enabled && cam.postProcessingLayer;
    const Material* effect = world.imageEffect && preset_.imageEffects ? world.imageEffect.get() : nullptr;
    const PostProfile& pr = world.post.profile;
    GLuint bloom = post ? RenderBloom(pr, scene) : 0;

    Program* p = &SceneReader(post ? kComposite : kImageCopy, scene);
    if (effect) {
      const std::string& shader = effect->Shader();
      if (shader == "speed_lines")
        p = &SceneReader(post ? kSpeedLinesGraded : kSpeedLines, scene);
      else if (shader != "image_copy" && unknownShaders_.insert(shader).second)
        log::Error("unknown image effect shader \"", shader, "\"; copying the image instead");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glUseProgram(p->id);
    currentProgram_ = p;
    // Parameter defaults, so an effect material only needs to set what it changes.
    glUniform4f(p->Loc("_SpeedLinesColor"), 1, 1, 1, 0.55f);
    glUniform1f(p->Loc("_SpeedLinesRemap"), 1.0f);
    glUniform1f(p->Loc("_SpeedLinesRadialScale"), 0.7f);
    glUniform1f(p->Loc("_SpeedLinesTiling"), 200.0f);
    glUniform1f(p->Loc("_SpeedLinesAnimation"), 3.0f);
    glUniform1f(p->Loc("_SpeedLinesPower"), 1.0f);
    ApplyMaterial(*p, effect);
    BindScene(*p, scene);
    if (post) {
      glUniform1i(p->Loc("uBloom"), 1);
      BindSource(bloom, 1);
      glUniform1f(p->Loc("uBloomIntensity"), pr.bloomIntensity);
      glUniform2f(p->Loc("uBloomTexel"), 1.0f / std::max(1, sw / 4), 1.0f / std::max(1, sh / 4));
      glUniform1f(p->Loc("uExposure"), pr.exposure);
      glUniform1f(p->Loc("uContrast"), pr.contrast);
      glUniform1f(p->Loc("uSaturation"), pr.saturation);
      glUniform3f(p->Loc("uColorFilter"), pr.colorFilter.r, pr.colorFilter.g, pr.colorFilter.b);
      glUniform1f(p->Loc("uVignette"), pr.vignette);
      glUniform2f(p->Loc("uAspect"), static_cast<float>(sw) / sh, 1.0f);
    }
    glUniform1f(p->Loc("uTime"), static_cast<float>(frame_) / 60.0f);
    glUniform2f(p->Loc("uLinesAspect"), static_cast<float>(sw) / sh, 1.0f);
    FullScreen();
  }

  FrameBuilder builder_;
  Program programs_[kProgramCount];
  Program* currentProgram_ = nullptr;
  const Material* lastMaterial_ = nullptr;
  const Program* lastMaterialProgram_ = nullptr;
  int cullState_ = -1, blendState_ = -1;
  GLuint boundVao_ = 0;
  const Environment* env_ = nullptr;
  const CameraParams* cam_ = nullptr;
  Target scene_, msaa_, bloomA_;
  GLuint instanceVbo_ = 0, billboardVbo_ = 0, quadEbo_ = 0, billboardVao_ = 0, emptyVao_ = 0, white_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  GLint maxSamples_ = 0;
  bool multisampledSource_ = false;
  size_t quadCapacity_ = 0, instanceCapacity_ = 0, billboardCapacity_ = 0;
  Mat4 lightViewProj_{1.0f};
  long frame_ = 0;
  std::set<std::string> unknownShaders_;
};

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateGl() {
  auto r = std::make_unique<GlRenderer>();
  if (!r->Init()) return nullptr;
  return r;
}

std::unique_ptr<Renderer> Renderer::CreateNull() { return std::make_unique<NullRenderer>(); }

}  // namespace ridgeline
