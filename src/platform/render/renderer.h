#pragma once
// Draws a RenderWorld from a camera: shadows (at the higher presets), sky, opaque objects batched into
// instanced draws, particles and trails, post-processing, the image effect, then the scaled-up result
// into the window's framebuffer. The null renderer runs no GL and draws nothing (headless runs).

#include <memory>
#include <string>

#include "platform/render/render_world.h"

namespace ridgeline {

struct CameraParams {
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();  // looks along its +Z
  float fovDegrees = 60.0f;        // vertical
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool clearToSky = true;  // otherwise cleared to `background`
  Color background{0.2f, 0.2f, 0.25f};
  bool postProcessingLayer = false;  // post-processing runs only when this and the volume are on

  Mat4 View() const;
  Mat4 Projection(float aspect) const;
};

struct FrameStats {
  int drawCalls = 0;
  long triangles = 0;
  int visibleObjects = 0;  // objects and instances that passed culling
  int culledObjects = 0;
  int particles = 0;
  int sceneWidth = 0, sceneHeight = 0;  // the size the 3D scene was drawn at, before it was scaled up
  double cullMs = 0, sortMs = 0, buildMs = 0;
  double submitMs = 0;        // wall time issuing GL (with a software GL this includes its GPU work)
  double submitThreadMs = 0;  // CPU time of this thread in that phase (waits for the GPU excluded)
  double CpuMs() const { return cullMs + sortMs + buildMs + submitMs; }
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // The GL renderer needs a current OpenGL ES 3 context (a Window). nullptr and an error in the log
  // when its shaders fail to build.
  static std::unique_ptr<Renderer> CreateGl();
  static std::unique_ptr<Renderer> CreateNull();

  virtual bool IsNull() const = 0;
  // Draws into the current default framebuffer of size width × height.
  virtual void Render(const RenderWorld& world, const CameraParams& camera, int width, int height) = 0;
  // A frame without a camera: the window's framebuffer is cleared so the interface draws on black.
  virtual void ClearScreen(int width, int height, const Color& color) = 0;

  void SetQuality(int level);
  int Quality() const { return qualityLevel_; }
  const QualityPreset& Preset() const { return preset_; }
  // The 3D scene is drawn at this fraction of the window (0.25..1) and scaled up.
  void SetRenderScale(float scale);
  float RenderScale() const { return renderScale_; }
  // A further factor (0.1..1) on the render scale that the platform sets rather than the player: a
  // browser draws the 3D scene at the page's CSS-pixel size, not at the device's pixels.
  void SetSceneScaleLimit(float limit);
  float SceneScale() const { return renderScale_ * sceneScaleLimit_; }
  const FrameStats& Stats() const { return stats_; }

 protected:
  Renderer();
  QualityPreset preset_;
  int qualityLevel_ = 2;
  float renderScale_ = 1.0f;
  float sceneScaleLimit_ = 1.0f;
  FrameStats stats_;
};

}  // namespace ridgeline
