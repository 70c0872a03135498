// The full-screen passes after the scene: bloom's bright pass, then one last pass into the window that
// grades the picture, adds the camera's image effect (speed lines) and scales the 3D image up.

#include <algorithm>

#include "platform/base/log.h"
#include "platform/render/gl_renderer.h"

namespace ridgeline::gl {

void GlRenderer::FullScreen() {
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void GlRenderer::BindSource(GLuint tex, int unit, GLenum target) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(target, tex);
  glActiveTexture(GL_TEXTURE0);
}
// The scene as the input of a full-screen pass; a multisampled one also tells the pass its sample count.
void GlRenderer::BindScene(const Program& p, const Target& scene) {
  glUniform1i(p.Loc("_MainTex"), 0);
  if (scene.samples > 0) {
    BindSource(scene.color, 0, GL_TEXTURE_2D_MULTISAMPLE);
    glUniform1i(p.Loc("uSamples"), scene.samples);
  } else {
    BindSource(scene.color, 0);
  }
}
Program& GlRenderer::SceneReader(ProgramId id, const Target& scene) {
  return programs_[scene.samples > 0 ? Multisampled(id) : id];
}

// Bright parts of the scene at a quarter size; returns the texture. The last pass blurs it as it reads
// it: a pass of its own costs the software driver more than the taps.
GLuint GlRenderer::RenderBloom(const PostProfile& pr, const Target& source) {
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
void GlRenderer::PostAndPresent(const RenderWorld& world, const CameraParams& cam, const Target& scene,
                                int width, int height) {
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
  // The look is the material's (content gives every parameter); one it leaves out reads 0, never the
  // value another material left in the program.
  glUniform4f(p->Loc("_SpeedLinesColor"), 0, 0, 0, 0);
  for (const char* name : {"_SpeedLinesRemap", "_SpeedLinesRadialScale", "_SpeedLinesTiling",
                           "_SpeedLinesAnimation", "_SpeedLinesPower"})
    glUniform1f(p->Loc(name), 0.0f);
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

}  // namespace ridgeline::gl
