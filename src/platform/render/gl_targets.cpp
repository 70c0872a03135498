/*
 * Builds and frees the framebuffers that are drawn into before the window's. Both Ensure methods
 * compare the wanted shape with the fields kept from the last build and return at once on a match;
 * otherwise they release the old GL objects, create new ones and record the new shape. A rebuild
 * leaves the new framebuffer bound while an early return changes no binding, so callers can't rely
 * on what is bound afterwards.
 */
#include "platform/render/gl_targets.h"

#include "platform/base/log.h"

namespace ridgeline::gl {

void Target::Release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  // `color` holds a texture name or a renderbuffer name, which GL numbers separately, so
  // `colorTexture` picks the matching delete call and must still describe the old buffer here.
  if (colorTexture) {
    if (color) glDeleteTextures(1, &color);
  } else if (color) {
    glDeleteRenderbuffers(1, &color);
  }
  if (depth) glDeleteRenderbuffers(1, &depth);
  *this = Target{};
}

bool Target::Ensure(int w, int h, bool withDepth, int msaa, bool msaaTexture) {
  // Without multisampling the colour is a texture whatever `msaaTexture` says; msaa 4 with it
  // false gives a renderbuffer.
  bool texture = msaa == 0 || msaaTexture;
  if (fbo && width == w && height == h && samples == msaa && (depth != 0) == withDepth &&
      colorTexture == texture)
    return true;
  // Release puts the fields back to their defaults, so the new shape is stored after it.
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
#ifndef __EMSCRIPTEN__
    // WebGL 2 has no multisampled textures; the renderer asks for one only from GLES 3.1 up.
    glTexStorage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, msaa, GL_RGBA8, w, h, GL_TRUE);
#endif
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
    // GL's default minifying filter reads mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  }
  if (withDepth) {
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Depth needs the same sample count as colour, or the framebuffer is incomplete.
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

void ShadowMap::Release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (depth) glDeleteTextures(1, &depth);
  *this = ShadowMap{};
}

void ShadowMap::Ensure(int wanted) {
  if (depth && size == wanted) return;
  Release();
  glGenTextures(1, &depth);
  glBindTexture(GL_TEXTURE_2D, depth);
  // 16 bits resolve a millimetre over the shadow range and halve what is cleared each frame.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, wanted, wanted, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A lookup now yields the result of reference <= stored depth instead of the depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  // Draw buffers are state of the bound framebuffer, so this has to follow the bind.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  size = wanted;
}

}  // namespace ridgeline::gl
