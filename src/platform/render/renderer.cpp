/*
 * Supplies the camera matrices, the clamped quality and scale settings shared by renderers, and a
 * null renderer that runs the frame builder for its statistics without drawing.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/base/transform.h"
#include "platform/render/frame_builder.h"

namespace ridgeline {

Mat4 CameraParams::View() const {
  // Rotation applies first, then translation; the inverse takes world points into the camera's
  // frame.
  Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::inverse(world);
}

Mat4 CameraParams::Projection(float aspect) const {
  // View space keeps the world's convention (+Z forward): a left-handed projection maps it to depth.
  return glm::perspectiveLH_NO(fovDegrees * kDeg2Rad, aspect, nearClip, farClip);
}

Renderer::Renderer() { preset_ = QualityPresetFor(qualityLevel_); }

void Renderer::SetQuality(int level) {
  // Clamped here too so that Quality() reports the level whose preset is in use.
  qualityLevel_ = std::clamp(level, 0, 2);
  preset_ = QualityPresetFor(qualityLevel_);
}

void Renderer::SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }

void Renderer::SetSceneScaleLimit(float limit) { sceneScaleLimit_ = std::clamp(limit, 0.1f, 1.0f); }

namespace {

// The CPU work and statistics, no GL.
class NullRenderer final : public Renderer {
 public:
  bool IsNull() const override { return true; }
  void Render(const RenderWorld& world, const CameraParams& camera, int width, int height) override {
    stats_ = {};
    // A window of zero height would divide by zero, so it falls back to a square aspect.
    float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
    // Statistics are reset above, so they describe this frame alone.
    builder_.Build(world, camera, aspect, preset_, stats_, preset_.shadows);
  }
  void ClearScreen(int, int, const Color&) override { stats_ = {}; }

 private:
  frame::FrameBuilder builder_;
};

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateNull() { return std::make_unique<NullRenderer>(); }

}  // namespace ridgeline
