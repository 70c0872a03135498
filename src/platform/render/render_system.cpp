/*
 * Keeps lists of the enabled render components and turns them once a frame into a RenderWorld that
 * the renderer draws. Components find the system in OnEnable, register, and add their mesh,
 * instances, particles or ribbon to the world; OnDisable takes both back. Render copies sun
 * settings, lets each drawable component push its pose, advances particles and trails, picks a
 * camera and hands everything to the renderer. The lists hold raw pointers, so a component must
 * unregister before it dies, while the world's particle systems, ribbons and instance sets are
 * shared pointers.
 */
#include <algorithm>

#include "platform/base/frame_loop.h"
#include "platform/base/log.h"
#include "platform/render/render.h"

namespace ridgeline {

namespace {
template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
  // A second entry would make Render sync the component twice a frame, so a repeated registration
  // is ignored.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <typename T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  // Keeps the order of the rest, which matters: the front light and front volume are the ones
  // used. An item not in the list changes nothing.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

int RenderSystem::ScreenWidth() const { return window_ ? window_->Width() : headlessWidth_; }
int RenderSystem::ScreenHeight() const { return window_ ? window_->Height() : headlessHeight_; }

void RenderSystem::SetHeadlessScreenSize(int width, int height) {
  headlessWidth_ = std::max(1, width);
  headlessHeight_ = std::max(1, height);
}

int RenderSystem::RefreshRate() const { return window_ ? window_->RefreshRate() : 60; }

// Negative caps become 0, no cap. The stored value survives while pacing is off: with a cap of 60
// and paced_ false the window gets 0, yet FrameCap() still reports 60.
void RenderSystem::SetFrameCap(int framesPerSecond) {
  frameCap_ = std::max(0, framesPerSecond);
  if (window_) window_->SetFrameCap(paced_ ? frameCap_ : 0);
}

void RenderSystem::SetPaced(bool paced) {
  paced_ = paced;
  // Sends the stored cap again so the window follows the new pacing at once.
  SetFrameCap(frameCap_);
}

// Only the width sets the scale; the height is just remembered for RenderHeight. On a 1920-wide
// screen, 1280 gives 1280 / 1920, about 0.67. A width at or above the screen's gives scale 1 and
// stores 0 for both sizes, so the getters then follow the screen even if it is resized.
void RenderSystem::SetRenderResolution(int width, int height) {
  int w = std::max(1, ScreenWidth());
  float scale = std::clamp(static_cast<float>(width) / static_cast<float>(w), 0.1f, 1.0f);
  renderer_->SetRenderScale(scale);
  bool full = width >= w;
  renderWidth_ = full ? 0 : width;
  renderHeight_ = full ? 0 : height;
}

int RenderSystem::RenderWidth() const { return renderWidth_ ? renderWidth_ : ScreenWidth(); }
int RenderSystem::RenderHeight() const { return renderHeight_ ? renderHeight_ : ScreenHeight(); }

RenderSystem::RenderSystem(Engine& engine, Window* window) : engine_(engine), window_(window) {
  if (window_) {
    // The GL context has to be current on this thread before the renderer makes any GL call.
    window_->MakeCurrent();
    renderer_ = Renderer::CreateGl();
    if (!renderer_) log::Error("the GL renderer failed to start; nothing will be drawn");
  }
  // Covers both a headless run and a failed GL start, so the other methods use renderer_ without a
  // null check.
  if (!renderer_) renderer_ = Renderer::CreateNull();
  // A page starts on the lightest preset: until the settings choose, the first screens must not wait
  // on shadows and anti-aliasing that a phone's browser (or a software GPU) cannot draw in time.
  if (RunsInBrowser()) renderer_->SetQuality(0);
}

// Components may outlive the system. Clearing their pointer makes their later OnDisable skip both
// Unregister and the world, which are gone by then.
RenderSystem::~RenderSystem() {
  engine_.RemoveSystem(this);
  for (auto* c : cameras_) c->ForgetSystem();
  for (auto* c : meshRenderers_) c->ForgetSystem();
  for (auto* c : instanced_) c->ForgetSystem();
  for (auto* c : emitters_) c->ForgetSystem();
  for (auto* c : trails_) c->ForgetSystem();
  for (auto* c : lights_) c->ForgetSystem();
  for (auto* c : volumes_) c->ForgetSystem();
}

// The first registered camera with the tag wins whatever its depth. Otherwise the comparison is
// strict, so equal depths keep the earlier one: depths 0, 2, 2 select the second camera.
Camera* RenderSystem::MainCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_) {
    if (c->Object().CompareTag("MainCamera")) return c;
    if (!best || c->depth > best->depth) best = c;
  }
  return best;
}

void RenderSystem::Render() {
  // Poses are not synced either; the components' saved pose versions stay behind, so the first
  // Render after resuming picks up all the movement.
  if (suspended_) return;
  // The sun and the post-processing come from the scene's components.
  if (!lights_.empty()) {
    // Only the first registered light counts. When none is left, the last values stay in the
    // environment until the scene unloads.
    Light* sun = lights_.front();
    world_.environment.sunDirection = sun->Object().Forward();
    world_.environment.sunColor = sun->color;
    world_.environment.sunIntensity = sun->intensity;
  }
  // Poses go in before Simulate, so particles and trails advance from where their objects are this
  // frame. All this runs before the camera check, so effects keep ageing even while there is no
  // camera.
  for (auto* r : meshRenderers_) r->Sync();
  for (auto* r : instanced_) r->Sync();
  for (auto* e : emitters_) e->Sync();
  const Time& time = engine_.GetTime();
  for (auto* t : trails_) t->Sync(time.time);
  world_.Simulate(time.deltaTime, time.time);
  for (auto& kept : keptTrails_) kept->Update(time.time);
  // Kept trails that have faded away entirely are dropped.
  std::erase_if(keptTrails_, [&](const std::shared_ptr<TrailRibbon>& t) {
    // Tested after Update, which is what ages the points. The world holds its own reference from
    // KeepTrail, so the ribbon must leave both places.
    if (!t->Points().empty()) return false;
    world_.RemoveTrail(t);
    return true;
  });

  int w = window_ ? window_->Width() : 1280, h = window_ ? window_->Height() : 720;
  Camera* cam = MainCamera();
  if (!cam) {
    renderer_->ClearScreen(w, h, Color(0, 0, 0));
    return;
  }
  // A page shares one thread with the browser and often has a software GPU: there the 3D scene's full
  // resolution is the page's CSS pixels, scaled up to the device's (the interface keeps them all).
  if (window_ && RunsInBrowser()) renderer_->SetSceneScaleLimit(1.0f / window_->PixelRatio());
  CameraParams params = cam->Params();
  // Volumes register only while active and enabled.
  PostProcessVolume* volume = volumes_.empty() ? nullptr : volumes_.front();
  // The profile is copied each frame, so edits to the component show in the next one. Without a
  // volume the old profile stays but is switched off; the camera's PostProcessLayer must be
  // enabled as well.
  world_.post.enabled = volume != nullptr;
  if (volume) world_.post.profile = volume->profile;
  auto* effect = cam->Object().GetComponent<ImageEffect>();
  world_.imageEffect = effect && effect->IsActiveAndEnabled() ? effect->material : nullptr;
  renderer_->Render(world_, params, w, h);
}

void RenderSystem::SceneUnloading(Scene&) {
  // The world must let go of the ribbons before the list that names them is cleared.
  for (auto& kept : keptTrails_) world_.RemoveTrail(kept);
  keptTrails_.clear();
  // Sun, sky and fog belong to a scene, as its render settings do.
  world_.environment = Environment{};
}

void RenderSystem::KeepTrail(std::shared_ptr<TrailRibbon> ribbon) {
  if (!ribbon) return;
  // The world takes its copy first, because the move below leaves the parameter empty.
  world_.AddTrail(ribbon);
  keptTrails_.push_back(std::move(ribbon));
}

void RenderSystem::Register(Camera* c) { AddOnce(cameras_, c); }
void RenderSystem::Unregister(Camera* c) { RemoveFrom(cameras_, c); }
void RenderSystem::Register(MeshRenderer* r) { AddOnce(meshRenderers_, r); }
void RenderSystem::Unregister(MeshRenderer* r) { RemoveFrom(meshRenderers_, r); }
void RenderSystem::Register(InstancedMeshRenderer* r) { AddOnce(instanced_, r); }
void RenderSystem::Unregister(InstancedMeshRenderer* r) { RemoveFrom(instanced_, r); }
void RenderSystem::Register(ParticleEmitter* e) { AddOnce(emitters_, e); }
void RenderSystem::Unregister(ParticleEmitter* e) { RemoveFrom(emitters_, e); }
void RenderSystem::Register(TrailRenderer* t) { AddOnce(trails_, t); }
void RenderSystem::Unregister(TrailRenderer* t) { RemoveFrom(trails_, t); }
void RenderSystem::Register(PostProcessVolume* v) { AddOnce(volumes_, v); }
void RenderSystem::Unregister(PostProcessVolume* v) { RemoveFrom(volumes_, v); }
void RenderSystem::Register(Light* l) { AddOnce(lights_, l); }
void RenderSystem::Unregister(Light* l) { RemoveFrom(lights_, l); }

// --- Camera ---------------------------------------------------------------------------------------

CameraParams Camera::Params() const {
  CameraParams p;
  p.position = Object().Position();
  p.rotation = Object().Rotation();
  p.fovDegrees = fieldOfView;
  p.nearClip = nearClipPlane;
  p.farClip = farClipPlane;
  p.clearToSky = clearToSky;
  p.background = backgroundColor;
  auto* layer = Object().GetComponent<PostProcessLayer>();
  // A camera without the layer component counts as having post-processing off.
  p.postProcessingLayer = layer && layer->Enabled();
  return p;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world, float aspect) const {
  CameraParams p = Params();
  Vec4 clip = p.Projection(aspect) * p.View() * Vec4(world, 1.0f);
  Vec3 view = Vec3(p.View() * Vec4(world, 1.0f));
  // A point in the camera's own plane has w near 0 and cannot be divided, so it reports the middle
  // of the viewport. Otherwise x / w from -1..1 maps to 0..1: x = 2 with w = 4 gives 0.75.
  if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, view.z};
  return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z};
}

// --- MeshRenderer ---------------------------------------------------------------------------------

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  // While disabled there is no handle, so the mesh is only stored and OnEnable passes it on.
  if (system_ && handle_ != kNoRenderHandle) system_->World().SetMesh(handle_, mesh_);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  // The next GetMaterial call copies again, so edits do not reach the newly shared material.
  ownMaterial_ = false;
  if (system_ && handle_ != kNoRenderHandle) system_->World().SetMaterial(handle_, material_);
}

// The world is given the clone at once, or it would go on drawing the shared material. The result
// refers to the member itself, so a later SetSharedMaterial changes what it shows.
const std::shared_ptr<Material>& MeshRenderer::GetMaterial() {
  if (!ownMaterial_) {
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    ownMaterial_ = true;
    if (system_ && handle_ != kNoRenderHandle) system_->World().SetMaterial(handle_, material_);
  }
  return material_;
}

void MeshRenderer::OnEnable() {
  RenderComponent::OnEnable();
  if (!system_) return;
  handle_ = system_->World().AddObject(mesh_, material_, Object().LocalToWorld());
  // The object was added with this pose, so the first Sync has nothing to resend.
  poseVersion_ = Object().PoseVersion();
}

void MeshRenderer::OnDisable() {
  // Must come before the base OnDisable, which clears system_.
  if (system_ && handle_ != kNoRenderHandle) system_->World().RemoveObject(handle_);
  handle_ = kNoRenderHandle;
  RenderComponent::OnDisable();
}

void MeshRenderer::Sync() {
  unsigned long v = Object().PoseVersion();
  if (v == poseVersion_ || handle_ == kNoRenderHandle) return;
  poseVersion_ = v;
  system_->World().SetTransform(handle_, Object().LocalToWorld());
}

// --- InstancedMeshRenderer ------------------------------------------------------------------------

void InstancedMeshRenderer::OnEnable() {
  RenderComponent::OnEnable();
  if (!system_) return;
  set_ = std::make_shared<InstanceSet>();
  // The new set is empty, so the saved version is made one that forces Sync to fill it before the
  // world receives it.
  poseVersion_ = ~0ul;
  Sync();
  system_->World().AddInstances(set_);
}

void InstancedMeshRenderer::OnDisable() {
  if (system_ && set_) system_->World().RemoveInstances(set_);
  set_.reset();
  RenderComponent::OnDisable();
}

void InstancedMeshRenderer::Sync() {
  if (!set_) return;
  unsigned long v = Object().PoseVersion();
  // The public fields are copied only past this check, so changing them on an object that stands
  // still needs Refresh().
  if (v == poseVersion_) return;
  poseVersion_ = v;
  Mat4 m = Object().LocalToWorld();
  set_->mesh = mesh;
  set_->material = material;
  set_->cullDistance = cullDistance;
  set_->lodMesh = lodMesh;
  set_->lodDistance = lodDistance;
  set_->transforms.resize(localTransforms.size());
  // The local pose applies first, then the object's: with the object at x = 10, unrotated and
  // unscaled, a copy at x = 2 lands at x = 12.
  for (size_t i = 0; i < localTransforms.size(); ++i) set_->transforms[i] = m * localTransforms[i];
  set_->Rebuild();
}

// --- ParticleEmitter ------------------------------------------------------------------------------

ParticleEmitter::ParticleEmitter(ParticleSettings settings, bool playOnAwake_)
    : playOnAwake(playOnAwake_), particles_(std::make_shared<ParticleSystem>(std::move(settings))) {}

void ParticleEmitter::Awake() {
  particles_->SetPose(Object().Position(), Object().Rotation());
  if (playOnAwake) particles_->Play();
}

void ParticleEmitter::Emit(int count) {
  // Sync last set the pose during Render, so an object moved since then would otherwise emit from
  // its old place.
  particles_->SetPose(Object().Position(), Object().Rotation());
  particles_->Emit(count);
}

void ParticleEmitter::OnEnable() {
  RenderComponent::OnEnable();
  if (system_) system_->World().AddParticles(particles_);
}

void ParticleEmitter::OnDisable() {
  if (system_) system_->World().RemoveParticles(particles_);
  RenderComponent::OnDisable();
}

void ParticleEmitter::Sync() { particles_->SetPose(Object().Position(), Object().Rotation()); }

// --- TrailRenderer --------------------------------------------------------------------------------

TrailRenderer::TrailRenderer(TrailSettings settings) : ribbon_(std::make_shared<TrailRibbon>(settings)) {}

void TrailRenderer::Detach() {
  emitting = false;
  // Set directly because Sync passes the flag on only to the current ribbon, and this one is about
  // to be replaced.
  ribbon_->emitting = false;
  if (system_) {
    // Ownership moves from this component to the system's kept list, so a later OnDisable removes
    // only the fresh ribbon and the old one stays drawn.
    system_->World().RemoveTrail(ribbon_);
    system_->KeepTrail(ribbon_);
  }
  // Later drawing (if emitting is switched on again) starts a fresh ribbon.
  auto settings = ribbon_->settings;
  ribbon_ = std::make_shared<TrailRibbon>(settings);
  if (system_) system_->World().AddTrail(ribbon_);
}

void TrailRenderer::OnEnable() {
  RenderComponent::OnEnable();
  if (system_) system_->World().AddTrail(ribbon_);
}

void TrailRenderer::OnDisable() {
  if (system_) system_->World().RemoveTrail(ribbon_);
  RenderComponent::OnDisable();
}

void TrailRenderer::Sync(double now) {
  // The flag is copied before Follow so that switching emission on or off takes effect with this
  // frame's position.
  ribbon_->emitting = emitting;
  ribbon_->Follow(Object().Position(), now, surfaceNormal);
}

}  // namespace ridgeline
