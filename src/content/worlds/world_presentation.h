#pragma once
// What makes an assembled world visible and solid: terrain colliders and meshes streamed by distance,
// the road ribbon, instanced decoration, the placements' models and trigger volumes, the camera, the
// sun, the sky and the fog.

#include <array>
#include <memory>
#include <vector>

#include "content/worlds/generated_world.h"
#include "platform/render/render.h"
#include "platform/scene/engine.h"

namespace ridgeline::content {

// Keeps only the terrain near the camera drawn, coarser with distance, and builds or frees the piece
// meshes as the camera moves, so the cost and the memory stay the same all along the road.
class TerrainStreamer : public Component {
 public:
  TerrainStreamer() { ReceiveHooks(kHookLateUpdate); }
  std::shared_ptr<const GeneratedWorld> world;
  std::shared_ptr<Material> material;
  std::vector<MeshRenderer*> ground;  // one per piece, in piece order
  std::vector<MeshRenderer*> road;
  std::vector<std::vector<InstancedMeshRenderer*>> decorations;  // per piece, one set per kind
  float fullDetailM = 70.0f;                                     // nearer than this: every sample
  float halfDetailM = 170.0f;  // nearer than this: every second sample, else every fourth
  float behindM = 24.0f;       // pieces further behind the camera than this are not drawn

  void LateUpdate() override;
  // Updates the drawn set for a viewer at `position` seeing `farClip` metres.
  void Stream(const Vec3& position, float farClip);
  size_t MeshesHeld() const;
  size_t TrianglesDrawn() const { return trianglesDrawn_; }

 private:
  struct Held {
    std::array<std::shared_ptr<Mesh>, 3> lod;
    std::shared_ptr<Mesh> road;
    int shown = -1;
  };
  std::vector<Held> held_;
  size_t trianglesDrawn_ = 0;
};

// Applies the world's sky, sun, fog and draw distance for the current quality level, re-applying when
// the level changes, and keeps the Earth (on the Moon) hanging in the sky around the camera.
class WorldAtmosphere : public Component {
 public:
  WorldAtmosphere() { ReceiveHooks(kHookLateUpdate); }
  WorldLook look;
  Ref<SceneObject> earth;
  float earthDistanceShare = 0.8f;  // of the far clip

  void Start() override { Apply(); }
  void LateUpdate() override;
  void Apply();

 private:
  int appliedQuality_ = -1;
};

// The coin materials by step of the value ladder, on the "Coins" parent: the coin changer switches a
// coin's renderer to the next one.
class CoinLooks : public Component {
 public:
  explicit CoinLooks(const std::vector<CoinStep>& ladder = {});
  std::vector<int32_t> values;  // the ladder's values, lowest first
  std::vector<std::shared_ptr<Material>> materials;
  // The look of the highest step not above `value` (the lowest step's below the ladder).
  const std::shared_ptr<Material>& ForValue(int32_t value) const;
};

// Adds the renderers, camera, sun and sky to an assembled world (see world_scene.h).
void PresentWorld(Engine& engine, SceneObject& root, const std::shared_ptr<const GeneratedWorld>& world);

// The decoration model of a kind, in its colour, about 1 unit tall at scale 1 (a mesa is larger).
MeshData DecorationModel(const std::string& kind, const RgbColor& color);

}  // namespace ridgeline::content
