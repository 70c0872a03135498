#pragma once
// The CPU half of a frame, shared by both renderers so the null one keeps the same statistics:
// culling against the view (and the light's box for shadow casters), sort keys, batching runs of one
// mesh and material into instanced draws, and the billboard quads of particles and trails. It needs no
// GL, so it is tested on its own.

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

namespace ridgeline {

using FrameClock = std::chrono::steady_clock;
inline double MsSince(FrameClock::time_point t) {
  return std::chrono::duration<double, std::milli>(FrameClock::now() - t).count();
}

namespace frame {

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
// The six planes of a view-projection's box, normals inward.
Frustum FrustumFrom(const Mat4& vp);

// One draw: a mesh with a material over a range of the frame's instance matrices. Its index range
// can run on into the next meshes of a pack.
struct Batch {
  const Mesh* mesh;
  const Material* material;
  size_t firstInstance, instanceCount;
  size_t firstIndex, indexCount;
};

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

class FrameBuilder {
 public:
  std::vector<Mat4> instances;
  std::vector<Batch> opaque, transparent, casters;
  std::vector<BillboardVertex> billboards;
  std::vector<BillboardDraw> billboardDraws;
  Mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f}, lightViewProj{1.0f};
  // Shader name to program number: the high bits of the sort key after the render queue.
  std::unordered_map<std::string, uint8_t> shaderIds;

  void Build(const RenderWorld& world, const CameraParams& cam, float aspect, const QualityPreset& q,
             FrameStats& stats, bool buildShadowCasters);

  // An orthographic box around the part of the view near the camera, snapped to whole texels so the
  // shadow edges do not crawl as the camera moves.
  static Mat4 LightViewProj(const Environment& env, const CameraParams& cam, const QualityPreset& q);

  // Render queue, then shader, then material, then mesh: sorting by it groups what draws alike.
  uint64_t SortKey(const Material& mat, const Mesh& mesh) const;

 private:
  void AddBatch(std::vector<Batch>& list, const Batch& b);
  int AppendVisible(const InstanceSet& set, const Mesh& mesh, const InstanceSet::Chunk& chunk,
                    const Frustum& frustum);
  void AppendCasterChunks(const InstanceSet& set, const Mesh* mesh,
                          const std::vector<const InstanceSet::Chunk*>& chunks, const Frustum& lightFrustum);
  static uint32_t MeshKey(const Mesh* m) { return m->Id(); }
  void BuildBillboards(const RenderWorld& world, const CameraParams& cam, const QualityPreset& q,
                       const Frustum& frustum, FrameStats& stats);
  void AppendParticles(const ParticleSystem& ps, const Vec3& right, const Vec3& up, const QualityPreset& q,
                       BillboardLook look);
  void AppendTrail(const TrailRibbon& tr, const CameraParams& cam, BillboardLook look);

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

}  // namespace frame
}  // namespace ridgeline
