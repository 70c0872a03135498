#pragma once
// The renderer as the game sees it: the RenderSystem (an engine system) and the render components on
// scene objects. Include this header; it brings meshes, materials, particles and trails with it.
//
//   auto window = Window::Create(settings);             // none when --headless
//   Engine engine;
//   RenderSystem render(engine, window.get());           // a null renderer without a window
//   engine.AddSystem(&render);                           // after input and physics, before the interface
//   each frame: input.PollPlatformEvents(); engine.Frame(dt); [window->SaveScreenshot(f)]; window->Present();
//   ... scene code:
//   auto* cam = obj->AddComponent<Camera>();  cam->farClipPlane = 250;
//   auto* mr = box->AddComponent<MeshRenderer>(mesh, material);
//   mr->GetMaterial()->SetColor("_Color", red);          // a copy for this object only
//   render.Settings().fogStart = 50;
//
// Render leaves the window's framebuffer bound with the full-window viewport, depth test, blending and
// face culling off, for the interface to draw on.

#include <memory>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/engine.h"

namespace ridgeline {

class Camera;
class TrailRenderer;

class RenderSystem : public EngineSystem {
 public:
  // Without a window (headless) the same components work and nothing is drawn. Add it to the engine
  // before scenes load: components register when they are enabled. The engine must outlive it (create
  // it after the engine); it removes itself from the engine when destroyed.
  RenderSystem(Engine& engine, Window* window);
  ~RenderSystem() override;

  // Stage 6: syncs moved objects, advances particles and trails, draws the main camera's view into
  // the window's framebuffer (the interface draws on top afterwards).
  void Render() override;
  void SceneUnloading(Scene& scene) override;

  bool Headless() const { return window_ == nullptr || renderer_->IsNull(); }
  // Suspended, the system keeps every camera, renderer and effect registered but builds and draws
  // nothing: a run drawn only at its end still finds its whole scene then.
  void SetSuspended(bool on) { suspended_ = on; }
  bool Suspended() const { return suspended_; }
  Window* GetWindow() const { return window_; }
  Renderer& GetRenderer() { return *renderer_; }
  RenderWorld& World() { return world_; }
  // Sun, ambient, sky and fog of the scene.
  Environment& Settings() { return world_.environment; }

  // Quality presets 0, 1, 2 (shadows, anti-aliasing, draw distance, effects); switchable at any time.
  void SetQuality(int level) { renderer_->SetQuality(level); }
  int Quality() const { return renderer_->Quality(); }
  // 3D resolution as a fraction of the window (the interface stays at full resolution).
  void SetRenderScale(float scale) { renderer_->SetRenderScale(scale); }
  float RenderScale() const { return renderer_->RenderScale(); }
  const FrameStats& LastFrameStats() const { return renderer_->Stats(); }

  // The screen as the game's settings see it: the window's size in pixels (without a window, the size
  // the game runs at), the display's refresh rate (60 when unknown), the frame-rate cap (0: none; a
  // headless run is never paced) and the 3D picture's resolution, which the window keeps while the
  // picture is scaled to it.
  int ScreenWidth() const;
  int ScreenHeight() const;
  void SetHeadlessScreenSize(int width, int height);
  int RefreshRate() const;
  void SetFrameCap(int framesPerSecond);
  int FrameCap() const { return frameCap_; }
  // Off: the cap is kept but never slows the window (runs that must go as fast as they can).
  void SetPaced(bool paced);
  void SetRenderResolution(int width, int height);
  int RenderWidth() const;
  int RenderHeight() const;

  // The enabled camera tagged "MainCamera", else the enabled one with the highest depth.
  Camera* MainCamera() const;

  // Registration by the components (they call these from OnEnable/OnDisable).
  void Register(Camera* c);
  void Unregister(Camera* c);
  void Register(class MeshRenderer* r);
  void Unregister(class MeshRenderer* r);
  void Register(class InstancedMeshRenderer* r);
  void Unregister(class InstancedMeshRenderer* r);
  void Register(class ParticleEmitter* e);
  void Unregister(class ParticleEmitter* e);
  void Register(TrailRenderer* t);
  void Unregister(TrailRenderer* t);
  void Register(class Light* l);
  void Unregister(class Light* l);
  void Register(class PostProcessVolume* v);
  void Unregister(class PostProcessVolume* v);
  // A detached trail's ribbon stays drawn until the scene unloads.
  void KeepTrail(std::shared_ptr<TrailRibbon> ribbon);

 private:
  Engine& engine_;
  Window* window_;
  bool suspended_ = false;
  int headlessWidth_ = 1280, headlessHeight_ = 720;
  int frameCap_ = 0;
  bool paced_ = true;
  int renderWidth_ = 0, renderHeight_ = 0;  // 0: the screen's
  std::unique_ptr<Renderer> renderer_;
  RenderWorld world_;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<InstancedMeshRenderer*> instanced_;
  std::vector<ParticleEmitter*> emitters_;
  std::vector<TrailRenderer*> trails_;
  std::vector<Light*> lights_;
  std::vector<PostProcessVolume*> volumes_;
  std::vector<std::shared_ptr<TrailRibbon>> keptTrails_;
};

// --- Components -----------------------------------------------------------------------------------

// Base for components that register with the render system while active and enabled.
template <typename Self>
class RenderComponent : public Component {
 public:
  void OnEnable() override {
    system_ = GetEngine().template FindSystem<RenderSystem>();
    if (system_) system_->Register(static_cast<Self*>(this));
  }
  void OnDisable() override {
    if (system_) system_->Unregister(static_cast<Self*>(this));
    system_ = nullptr;
  }
  RenderSystem* System() const { return system_; }
  // The render system is going away before this component.
  void ForgetSystem() { system_ = nullptr; }

 protected:
  RenderSystem* system_ = nullptr;
};

class Camera : public RenderComponent<Camera> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool clearToSky = true;
  Color backgroundColor{0.2f, 0.2f, 0.25f};
  float depth = 0.0f;  // the highest depth wins when no camera is tagged "MainCamera"

  CameraParams Params() const;
  // World point → viewport (0..1 from the bottom left, z = distance along the view).
  Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;
};

// The camera's post-processing layer: the volume applies only while this is enabled too.
class PostProcessLayer : public Component {};

// The scene's post-processing volume (enabled flag and profile).
class PostProcessVolume : public RenderComponent<PostProcessVolume> {
 public:
  PostProfile profile = PostProfile::Medium();
};

// A full-screen pass with its own material after post-processing (speed lines, camera effects);
// drawn at quality 1 and above. Put it on the camera.
class ImageEffect : public Component {
 public:
  std::shared_ptr<Material> material;
};

// The sun: light travels along the object's forward (+Z).
class Light : public RenderComponent<Light> {
 public:
  Color color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
};

class MeshRenderer : public RenderComponent<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh_(std::move(mesh)), material_(std::move(material)) {}

  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh);
  // The material as shared with other renderers.
  const std::shared_ptr<Material>& SharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material: copied from the shared one on first use, then changes stay here.
  const std::shared_ptr<Material>& GetMaterial();

  void OnEnable() override;
  void OnDisable() override;
  // Called by the render system each frame.
  void Sync();

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  bool ownMaterial_ = false;
  RenderHandle handle_ = kNoRenderHandle;
  unsigned long poseVersion_ = ~0ul;
};

// Thousands of copies of one mesh (decoration) at poses relative to this object.
class InstancedMeshRenderer : public RenderComponent<InstancedMeshRenderer> {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  std::vector<Mat4> localTransforms;
  float cullDistance = 0.0f;      // 0: the camera's draw distance
  std::shared_ptr<Mesh> lodMesh;  // drawn beyond lodDistance when set
  float lodDistance = 0.0f;
  // Call after changing the fields above.
  void Refresh() { poseVersion_ = ~0ul; }

  void OnEnable() override;
  void OnDisable() override;
  void Sync();
  size_t Count() const { return localTransforms.size(); }

 private:
  std::shared_ptr<InstanceSet> set_;
  unsigned long poseVersion_ = ~0ul;
};

// A particle emitter at the object's pose (particles are simulated in world space).
class ParticleEmitter : public RenderComponent<ParticleEmitter> {
 public:
  explicit ParticleEmitter(ParticleSettings settings = {}, bool playOnAwake = true);
  ParticleSettings& Settings() { return particles_->settings; }
  void SetTexture(std::shared_ptr<Texture> t) { particles_->texture = std::move(t); }
  void Play() { particles_->Play(); }
  void Stop(bool clear = false) { particles_->Stop(clear); }
  bool IsPlaying() const { return particles_->IsPlaying(); }
  void Emit(int count);
  void Clear() { particles_->Clear(); }
  size_t ParticleCount() const { return particles_->Count(); }
  const std::shared_ptr<ParticleSystem>& Particles() const { return particles_; }
  bool playOnAwake;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Sync();

 private:
  std::shared_ptr<ParticleSystem> particles_;
};

// A fading ribbon behind the object.
class TrailRenderer : public RenderComponent<TrailRenderer> {
 public:
  explicit TrailRenderer(TrailSettings settings = {});
  TrailSettings& Settings() { return ribbon_->settings; }
  bool emitting = true;
  // Stops adding points and keeps what was drawn in the world, even after this object goes.
  void Detach();
  void Clear() { ribbon_->Clear(); }
  const std::shared_ptr<TrailRibbon>& Ribbon() const { return ribbon_; }
  // Surface normal for flat trails (skid marks); world up by default.
  Vec3 surfaceNormal{0.0f, 1.0f, 0.0f};

  void OnEnable() override;
  void OnDisable() override;
  void Sync(double now);

 private:
  std::shared_ptr<TrailRibbon> ribbon_;
};

}  // namespace ridgeline
